/*
 * Holds a project's values in memory and carries them to and from its XML configuration.
 * LoadProject reads into temporary lists and replaces the members once all reads have succeeded;
 * SaveProjectSettings writes the members back under the same keys. Both clear the modified mark
 * through SetModified when a file is named.
 */
#include "app/Project.h"

#include "app/AppStrings.h"
#include "foundation/config/ConfigurationXML.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Objects.h"

namespace app {

TQuillmapProject::TQuillmapProject()
    : FRootFiles(NewObject<TStringList>()),
      FSearchPaths(NewObject<TStringList>()),
      FUnitScopeNames(NewObject<TStringList>()),
      FProjectSettings(NewObject<foundation::TTarvixThreadSafeXMLConfiguration>()) {
  FUnitScopeNames->SetSorted(true);
  FUnitScopeNames->Add(SDefaultUnitScopeName);
}

TQuillmapProject::~TQuillmapProject() {
  FreeObject(FUnitScopeNames);
  FreeObject(FSearchPaths);
  FreeObject(FRootFiles);
}

// An empty FileName skips the file and reads the values again from the configuration in memory;
// the file name and the modified mark then stay, and no scan starts.
bool TQuillmapProject::LoadProject(const String& FileName, bool StartScan) {
  if (!FileName.empty() && !FileExists(FileName)) return false;
  // Everything is read before anything is replaced: a value that cannot be
  // read (a bad "Count") leaves the lists, the option and the configuration
  // as they were.
  const String before = FProjectSettings->ToString();
  TOwned<TStringList> roots = MakeOwned<TStringList>();
  TOwned<TStringList> paths = MakeOwned<TStringList>();
  TOwned<TStringList> scopes = MakeOwned<TStringList>();
  scopes->SetSorted(true);
  bool link = FLinkUnits;
  try {
    if (!FileName.empty()) FProjectSettings->LoadFromFile(FileName);
    FProjectSettings->ReadStringList(SKeyRootFiles, roots.get());
    FProjectSettings->ReadStringList(SKeySearchPaths, paths.get());
    FProjectSettings->ReadStringList(SKeyUnitScopeNames, scopes.get());
    link = FProjectSettings->ReadBoolean(SKeyLinkUnits, FLinkUnits);
  } catch (...) {
    // Loading the file is what replaced the configuration, so its old text is put back only in
    // that case. The member lists have not been touched yet.
    if (!FileName.empty()) FProjectSettings->FromString(before);
    throw;
  }
  FRootFiles->Assign(roots.get());
  FSearchPaths->Assign(paths.get());
  FUnitScopeNames->Assign(scopes.get());
  FLinkUnits = link;
  if (!FileName.empty()) {
    FProjectFilename = FileName;
    SetModified(false);
  }
  // Comes last, so that the callback finds the new lists, file name and mark in place.
  if (!FileName.empty() && StartScan && FRunScanOnLoad && FRootFiles->Count() > 0 && OnStartScan) OnStartScan();
  return true;
}

void TQuillmapProject::SaveProjectSettings(const String& FileName) {
  FProjectSettings->WriteStringList(SKeyRootFiles, FRootFiles);
  FProjectSettings->WriteStringList(SKeySearchPaths, FSearchPaths);
  FProjectSettings->WriteStringList(SKeyUnitScopeNames, FUnitScopeNames);
  FProjectSettings->WriteBoolean(SKeyLinkUnits, FLinkUnits);
  if (!FileName.empty()) {
    FProjectSettings->SaveToFile(FileName);
    // Reached only when saving did not raise, so a failed save keeps the mark.
    SetModified(false);
  }
}

// Leaves the configuration and the modified mark alone.
void TQuillmapProject::ClearProject() {
  FProjectFilename.clear();
  FRootFiles->Clear();
  FSearchPaths->Clear();
  FUnitScopeNames->Clear();
  FLinkUnits = true;
}

void TQuillmapProject::SetModified(bool value) {
  // Set before the callback, which runs on each call, even when the value is unchanged.
  FModified = value;
  if (OnModifiedChanged) OnModifiedChanged();
}

}  // namespace app
