#pragma once
// Filling a project from the IDE's files: the projects of a project group
// (.groupproj) become root files, the unit search path of a project
// (.dproj) and an IDE's library path become search paths. The lists are
// the settings dialog's: these readers reach them through IProjectLists,
// and ask what to do about a file they cannot read through
// ILoadErrorResponder, which the dialog answers with its error box.

#include <cstdint>

#include "app/Forward.h"
#include "platform/rtl/Forward.h"
#include "platform/rtl/Types.h"

namespace app {

// The settings dialog's root files and search paths.
struct IProjectLists {
  virtual ~IProjectLists() = default;
  // Adds the file (a group's projects in turn) and, when the dialog asks
  // for it, its project's search paths; whether a file was added.
  virtual bool AddRootFile(const String& FileName) = 0;
  // Adds the folder when it exists and is not listed (with its subfolders
  // when the dialog says so).
  virtual void AddSearchPath(const String& Folder) = 0;
};

// The answers of the error box "An error occurred loading "%s".".
enum class TLoadErrorAnswer : uint8_t { Cancel, Ignore, All };

struct ILoadErrorResponder {
  virtual ~ILoadErrorResponder() = default;
  virtual TLoadErrorAnswer AskLoadError(const String& Message) = 0;
};

class TMSBuildReader {
 public:
  // Both borrowed; they outlive the reader.
  TMSBuildReader(IProjectLists& Lists, ILoadErrorResponder& Responder);

  // Adds each project of the group's first "ItemGroup" as its ".dpr" (an
  // "Include" is taken against the group's folder unless it is absolute);
  // true when at least one file was added. A file that cannot be read asks
  // the responder unless all errors are ignored, and answers false.
  bool AddGroupProject(const String& FileName);
  // Adds each piece of every "DCC_UnitSearchPath" of the project, taken
  // against the project's folder unless absolute and made canonical.
  void AddProjectSearchPaths(const String& FileName);
  // For a ".dpr": the search paths of the ".dproj" beside it, when there is
  // one; a program without a project file is no error.
  void AddDprProjectSearchPaths(const String& DprFileName);
  // Adds every existing library path of the IDE that `Lines` does not hold
  // yet, inside one update of `Lines` (the dialog's search paths).
  void AddDelphiLibraryPaths(TStrings* Lines, Integer Version);

  // The dialog's flags: Cancel in the error box sets FCancelled, which
  // stops the readers (and the dialog's running addition) at their next
  // step; All sets FIgnoreAllErrors. The dialog clears both when idle.
  bool FCancelled = false;
  bool FIgnoreAllErrors = false;

 private:
  void LoadError(const String& FileName);

  IProjectLists& FLists;
  ILoadErrorResponder& FResponder;
};

}  // namespace app
