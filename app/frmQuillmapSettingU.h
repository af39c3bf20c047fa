#pragma once
// The settings dialog: the project's root files, search paths, unit scope
// names and link option, and three program options. It reads the main
// window's two configurations when it opens and writes them back only when
// it was confirmed with a change.

#include <memory>

#include "app/MSBuildFiles.h"
#include "foundation/Forward.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace app {

class TfrmQuillmapSetting : public TForm, public IProjectLists, public ILoadErrorResponder {
  QM_CLASS(TfrmQuillmapSetting, TForm)
 public:
  explicit TfrmQuillmapSetting(TComponent* owner);
  ~TfrmQuillmapSetting() override;

  // Both borrowed for the call. True when confirmed with a change; then the
  // values are written to them.
  bool Execute(foundation::ITarvixFlatXMLConfiguration* Settings,
               foundation::ITarvixFlatXMLConfiguration* ProjectSettings);
  // Whether the confirmed change touched a project value (root files,
  // search paths, scope names, the link option): only that makes the
  // project modified.
  bool ProjectModified() const { return FProjectModified; }

  void LoadFromSettings();
  void SaveToSettings();
  void SetIdle(bool Idle);
  bool AddRootFile(const String& FileName) override;
  void AddSearchPath(const String& Folder) override;
  // Shows each IDE's item of the "Add Search Paths" menu exactly when that
  // IDE is installed.
  void UpdateDelphiMenu();
  // Enables or disables the control and every windowed control inside it.
  static void SetControlsEnabled(TControl* Control, bool Enabled);

  void FormCreate(TObject* Sender);
  void btnOKClick(TObject* Sender);
  void btnCancelClick(TObject* Sender);
  void btnAddFileClick(TObject* Sender);
  void btnAddPathClick(TObject* Sender);
  void btnScanForProjectsClick(TObject* Sender);
  void miWindowsPathsClick(TObject* Sender);
  void miDelphiXE3Click(TObject* Sender);
  void OnSettingChange(TObject* Sender);

  bool Busy() const { return FBusy; }
  // Whether a running addition was told to stop; kept in the reader, which
  // the error box's Cancel sets as well.
  bool Cancelled() const { return FReader->FCancelled; }

  // All owned by the form.
  TPageControl* pcSettings = nullptr;
  TButton* btnAddFile = nullptr;
  TCheckBox* chkIncludeProjectSearchPaths = nullptr;
  TButton* btnScanForProjects = nullptr;
  TMemo* memRootFiles = nullptr;
  TButton* btnAddPath = nullptr;
  TPopupMenu* popDelphiPaths = nullptr;
  TMenuItem* miWindowsPaths = nullptr;
  TCheckBox* chkRecursive = nullptr;
  TMemo* memSearchPaths = nullptr;
  TMemo* memUnitScopeNames = nullptr;
  TCheckBox* chkLinkUnits = nullptr;
  TCheckBox* chkRunScanOnLoad = nullptr;
  TCheckBox* chkLoadLastProject = nullptr;
  TLabel* lblStatus = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;

  String FSearchPathBrowseDir;
  String FProjectScanBrowseDir;

 private:
  TLoadErrorAnswer AskLoadError(const String& Message) override;
  void AddSearchPathStep(const String& Folder);

  foundation::ITarvixFlatXMLConfiguration* FSettings = nullptr;         // borrowed during Execute
  foundation::ITarvixFlatXMLConfiguration* FProjectSettings = nullptr;  // borrowed during Execute
  std::unique_ptr<TMSBuildReader> FReader;
  bool FModified = false;
  bool FProjectModified = false;
  bool FBusy = false;
};

}  // namespace app
