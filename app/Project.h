#pragma once
// A project: the root files, search paths, unit scope names and the option
// "Link Units that are found multiple times", kept in an XML configuration
// file whose values all lie in the section "Config".

#include <functional>

#include "app/Forward.h"
#include "foundation/Forward.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/StringLists.h"

namespace app {

class TQuillmapProject {
 public:
  TQuillmapProject();
  ~TQuillmapProject();
  TQuillmapProject(const TQuillmapProject&) = delete;
  TQuillmapProject& operator=(const TQuillmapProject&) = delete;

  // False, and nothing changed, when FileName names no file. Otherwise the
  // file (when named) replaces the configuration and the four values are
  // read from it: all of them first, so that a bad value leaves the project
  // as it was. A named file is the project's file from here on and its
  // modified mark is cleared. With StartScan, a named file, RunScanOnLoad
  // and at least one root, OnStartScan runs before this returns.
  bool LoadProject(const String& FileName, bool StartScan);
  // Writes the four values into the configuration and, when FileName is
  // named, saves it there and clears the modified mark.
  void SaveProjectSettings(const String& FileName);
  // Forgets the file name and the lists; LinkUnits goes back on.
  void ClearProject();
  void SetModified(bool value);

  TStringList* FRootFiles;       // owned
  TStringList* FSearchPaths;     // owned
  TStringList* FUnitScopeNames;  // owned, sorted; holds "Windows" until a project is loaded
  bool FLinkUnits = true;
  String FProjectFilename;
  bool FModified = false;
  // The settings' "Start the scan when a project is loaded".
  bool FRunScanOnLoad = true;
  Ref<foundation::ITarvixFlatXMLConfiguration> FProjectSettings;

  std::function<void()> OnStartScan;
  std::function<void()> OnModifiedChanged;
};

}  // namespace app
