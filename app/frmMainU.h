#pragma once
// The main window: the action manager with its bars and the tree's menu,
// the tree and list pages over the statistics panel, the status bar, the
// settings file it reads at start and writes at the end, the caption, the
// busy state and the enabling of every action. The controls are made in
// code, under the names the window's handlers use.

#include <functional>
#include <memory>
#include <vector>

#include "app/Forward.h"
#include "app/UnitRename.h"
#include "foundation/Forward.h"
#include "platform/rtl/Interfaces.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/Forms.h"
#include "platform/win/WinMessages.h"
#include "tree/Forward.h"

class TActionManager;
class TActionMainMenuBar;
class TActionToolBar;
class TPopupMenu;
class TPanel;
class TPageControl;
class TTabSheet;
class TSplitter;
class TStatusBar;
class TTimer;
class TLabel;
class TOpenDialog;
class TSaveDialog;
namespace kit {
class TwkImageList;
}
namespace ui {
class TTarvixLazyTree;
class TLazyLogTree;
class TSearchBox;
}
namespace editor {
class TSrcEdit;
class TSrcPasLex;
}
namespace tree {
class TBaseLazyTree;
enum TLTImageKind : uint8_t;
enum TVSTTextType : uint8_t;
enum TItemEraseAction : uint8_t;
}

namespace app {

class TfrmMain : public TForm, public IRenameHost {
  QM_CLASS(TfrmMain, TForm)
 public:
  explicit TfrmMain(TComponent* owner);
  ~TfrmMain() override;

  // Event handlers, by the names the window gives them.
  void FormCreate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);
  void tmrLoadedTimer(TObject* Sender);
  void actStartScanExecute(TObject* Sender);
  void actStopScanExecute(TObject* Sender);
  void treeUnitsFreeNode(tree::TBaseLazyTree* Sender, tree::PLazyNode Node);
  void treeStatsGetText(tree::TBaseLazyTree* Sender, tree::PLazyNode Node, Integer Column,
                        tree::TVSTTextType TextType, String& CellText);
  void tmrCloseTimer(TObject* Sender);
  void ActionManager1Update(TBasicAction* Action, bool& Handled);
  void treeUnitsGetImageIndex(tree::TBaseLazyTree* Sender, tree::PLazyNode Node, tree::TLTImageKind Kind,
                              Integer Column, bool& Ghosted, Integer& ImageIndex);

  // --- The result views (frmMainViews.cpp)
  void treeUnitsGetText(tree::TBaseLazyTree* Sender, tree::PLazyNode Node, Integer Column, tree::TVSTTextType TextType,
                        String& CellText);
  void treeUnitsCompareNodes(tree::TBaseLazyTree* Sender, tree::PLazyNode Node1, tree::PLazyNode Node2, Integer Column,
                             Integer& Result);
  void treeUnitsDblClick(TObject* Sender);
  void treeUnitsFocusChanged(tree::TBaseLazyTree* Sender, tree::PLazyNode Node, Integer Column);
  void treeUnitsListGetText(tree::TBaseLazyTree* Sender, tree::PLazyNode Node, Integer Column,
                            tree::TVSTTextType TextType, String& CellText);
  void treeUnitsListPaintText(tree::TBaseLazyTree* Sender, TCanvas* TargetCanvas, tree::PLazyNode Node, Integer Column,
                              tree::TVSTTextType TextType);
  void treeUnitsListCompareNodes(tree::TBaseLazyTree* Sender, tree::PLazyNode Node1, tree::PLazyNode Node2,
                                 Integer Column, Integer& Result);
  void treeUnitsListDblClick(TObject* Sender);
  void treeUnitsListFocusChanged(tree::TBaseLazyTree* Sender, tree::PLazyNode Node, Integer Column);
  void treeStatsPaintText(tree::TBaseLazyTree* Sender, TCanvas* TargetCanvas, tree::PLazyNode Node, Integer Column,
                          tree::TVSTTextType TextType);
  void edtListSearchEditChange(TObject* Sender);
  void edtSearchUsedByListEditChange(TObject* Sender);
  void edtSearchUsesListEditChange(TObject* Sender);
  void actShowUnitsNotInPathExecute(TObject* Sender);
  // The declared names from the top level down to the node, " -> " between.
  String GetNodePath(tree::PLazyNode Node);
  // The node's path in the status bar and the source pages for it.
  void ShowNodeSource(tree::PLazyNode Node);
  // The list pages for the unit list's focused row, hidden without one; the
  // used-by and uses lists are filtered for it.
  void ShowListSelection(tree::PLazyNode Node);
  // Hides the top-level rows of `Tree` whose unit name lacks `Text` (any
  // case); the others follow the path filter.
  void FilterUnitList(ui::TTarvixLazyTree* Tree, const String& Text);
  // Shows the rows of `Tree` that use the unit list's focused unit
  // (UsedBy) or that it uses, by `Text` and the path filter as above.
  void FilterUsageList(ui::TTarvixLazyTree* Tree, const String& Text, bool UsedBy);
  // A uses entry of File's unit names UnitName (ASCII letters in any case).
  static bool UsesUnit(const String& UnitName, const TDelphiFile* File);
  // The path filter for one node or row.
  void SetUnitNodeVisible(ui::TTarvixLazyTree* Tree, tree::PLazyNode Node, const TDelphiFile* File);
  // The path filter over the dependency tree and the unit list.
  void ApplyNotInPathFilter();
  void ExpandAllAndFit();
  void edtSearchEditChange(TObject* Sender);
  void edtSearchEditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void edtSearchEditKeyPress(TObject* Sender, Char& Key);
  void edtSearchSearchClick(TObject* Sender);
  void treeUnitsBeforeItemErase(tree::TBaseLazyTree* Sender, TCanvas* TargetCanvas, tree::PLazyNode Node,
                                const TRect& ItemRect, TColor& ItemColor, tree::TItemEraseAction& EraseAction);
  void treeUnitsPaintText(tree::TBaseLazyTree* Sender, TCanvas* TargetCanvas, tree::PLazyNode Node, Integer Column,
                          tree::TVSTTextType TextType);
  // Selects the first visible node whose unit name holds `Text` (any case):
  // from the top, or after the focused node, wrapping, when not FromStart.
  void SearchUnitTree(const String& Text, bool FromStart);
  // The node's unit name holds FSearchText; never for an empty one.
  bool IsSearchHit(tree::PLazyNode Node);
  // The lower-cased text of the tree's search box, which the hits are
  // drawn by.
  String FSearchText;

  // "{LocalUserDir}/Delphi Quillmap/config.xml", the macro expanded.
  static String GetSettingsFileName();
  void LoadSettings();
  void SaveSettings();
  void UpdateCaption();
  void SetModified(bool Value);
  // False, after telling the user so, while a scan runs.
  bool CheckNotBusy();
  // Enables and disables the actions by the window's state. Named apart from
  // the form's own UpdateActions, which runs the action lists' updates and so
  // reaches this through ActionManager1Update.
  void UpdateActionStates();
  // Switches between the scanning layout (the log panel fills the window)
  // and the browsing one.
  void SetBusyLayout(bool Busy);
  // Forgets the project and the results.
  void ClearAll();

  // The source panes (frmMainSource.cpp). The pages of pcSource follow a
  // node of treeUnits: "Parent File" with the node's uses entry selected,
  // "Selected File" with the node's own file; pcSource hides without a node.
  void ShowNodeSourceFiles(tree::PLazyNode Node);
  // The page "Source" of pcList shows the file of a row of treeUnitsList,
  // or keeps what it showed when the row's unit has none.
  void ShowListSourceFile(tree::PLazyNode Node);
  // Empties the panes of the page "Tree", as a scan starts.
  void ClearSourcePanes();
  void memParentFileChange(TObject* Sender);
  void memSelectedFileChange(TObject* Sender);
  void memListFileChange(TObject* Sender);

  // Settings..., Rename and Search and Replace (frmMainTools.cpp).
  void actSettingsExecute(TObject* Sender);
  void actRenameExecute(TObject* Sender);
  void actSearchAndReplaceExecute(TObject* Sender);
  void RenameOrReplaceFocused(TRenameCommand Command);
  // The window's part of a rename run.
  TDelphiFile* FocusedUnit() override;
  void ClearLog() override;
  void ShowTreePage() override;
  void ShowPreviousNameColumn() override;
  void RefreshViews() override;
  // The column "Previous Unit Name" of treeUnits.
  void SetPreviousNameColumnVisible(bool Visible);

  // The project commands and their dialogs (frmMainProject.cpp).
  // Without a file name Save As; true once saved.
  bool SaveProject();
  // True when the dialog was confirmed and the project saved under the name.
  bool SaveProjectAs();
  // True when the project is not modified, was saved, or is not to be;
  // Cancel aborts the command that asked, silently.
  bool AskSaveModified();
  void actNewProjectExecute(TObject* Sender);
  void actLoadProjectExecute(TObject* Sender);
  void actSaveProjectExecute(TObject* Sender);
  void actSaveProjectAsExecute(TObject* Sender);
  void actCloseProjectExecute(TObject* Sender);
  TOpenDialog* OpenDialog1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;

  // The about box (frmMainAbout.cpp).
  void actAboutExecute(TObject* Sender);
  TAboutBox* AboutBox1 = nullptr;  // owned by the form

  // Settings and project state.
  Ref<foundation::ITarvixFlatXMLConfiguration> FSettings;
  std::unique_ptr<TQuillmapProject> FProject;
  // The scan's log lines into treeLog; before the engine, so that it goes
  // after it.
  std::unique_ptr<TLogTreeSink> FLogSink;
  // The scan builds its tree in FScanStore on a worker; at its end the tree
  // moves into FNodeStore, the dependency tree's own.
  std::unique_ptr<TLazyTreeNodeStore> FNodeStore;
  std::unique_ptr<TMemoryNodeStore> FScanStore;
  std::unique_ptr<TUnitFileIndex> FFiles;
  std::unique_ptr<TUnitModel> FModel;
  std::unique_ptr<TScanEngine> FEngine;
  TThread* FScanThread = nullptr;  // owned while a scan runs
  // The statistics rows ("Caption=Value") the table shows.
  std::vector<String> FStatRows;
  // Called on the worker before each file is parsed: tests slow it down.
  std::function<void(const String& FileName)> OnBeforeParse;
  bool FLoadLastProject = true;
  bool FClosing = false;
  bool FBusy = false;
  bool FLinkUnits = true;
  Integer FpnlLogHeight = 0;

  // Components, owned by the form.
  TActionManager* ActionManager1 = nullptr;
  TAction* actStartScan = nullptr;
  TAction* actStopScan = nullptr;
  TAction* actNewProject = nullptr;
  TAction* actLoadProject = nullptr;
  TAction* actSaveProject = nullptr;
  TAction* actSaveProjectAs = nullptr;
  TAction* actCloseProject = nullptr;
  TAction* actSettings = nullptr;
  TAction* actExit = nullptr;
  TAction* actRename = nullptr;
  TAction* actSearchAndReplace = nullptr;
  TAction* actShowUnitsNotInPath = nullptr;
  TAction* actExpandAll = nullptr;
  TAction* actCollapseAll = nullptr;
  TAction* actExpand = nullptr;
  TAction* actCollapse = nullptr;
  TAction* actAbout = nullptr;
  TActionMainMenuBar* ActionMainMenuBar1 = nullptr;
  TActionToolBar* ActionToolBar1 = nullptr;
  TPopupMenu* popTree = nullptr;
  kit::TwkImageList* wkImageList1 = nullptr;
  kit::TwkImageList* wkImageList2 = nullptr;
  TPanel* pnlBackground = nullptr;
  TPanel* pnlMain = nullptr;
  TPageControl* pcView = nullptr;
  TTabSheet* tabTree = nullptr;
  TTabSheet* tabList = nullptr;
  TPanel* pnlTree = nullptr;
  ui::TTarvixLazyTree* treeUnits = nullptr;
  TLabel* lblSelectFile = nullptr;
  TPageControl* pcSource = nullptr;
  TTabSheet* tabParentFile = nullptr;
  TTabSheet* tabSelectedFile = nullptr;
  TPanel* pnlList = nullptr;
  ui::TTarvixLazyTree* treeUnitsList = nullptr;
  ui::TSearchBox* edtSearch = nullptr;
  ui::TSearchBox* edtListSearch = nullptr;
  TPageControl* pcList = nullptr;
  TTabSheet* tabUsedBy = nullptr;
  TTabSheet* tabUses = nullptr;
  TTabSheet* tabListSource = nullptr;
  ui::TTarvixLazyTree* treeUsedUnits = nullptr;
  ui::TTarvixLazyTree* treeUsesUnits = nullptr;
  ui::TSearchBox* edtSearchUsedByList = nullptr;
  ui::TSearchBox* edtSearchUsesList = nullptr;
  TSplitter* Splitter1 = nullptr;
  TPanel* pnlLog = nullptr;
  ui::TTarvixLazyTree* treeStats = nullptr;
  ui::TLazyLogTree* treeLog = nullptr;
  TStatusBar* StatusBar1 = nullptr;
  TTimer* tmrLoaded = nullptr;
  TTimer* tmrClose = nullptr;
  // The source panes and the highlighter they share.
  editor::TSrcPasLex* SrcPasLex1 = nullptr;
  editor::TSrcEdit* memParentFile = nullptr;
  editor::TSrcEdit* memSelectedFile = nullptr;
  editor::TSrcEdit* memListFile = nullptr;

 private:
  void CreateActions();
  void CreateBars();
  void CreateViews();
  void CreateImages();
  void CreateSourcePanes();
  void CreateTools();
  void CreateProjectCommands();
  void CreateAboutBox();
  // The views' handlers and the controls only they use (frmMainViews.cpp).
  void CreateViewHandlers();
  // The unit a row of one of the unit lists stands for; nil without one.
  const TDelphiFile* ListUnit(tree::TBaseLazyTree* List, tree::PLazyNode Node) const;
  // The unit is in the search path or "Show Units not in Path" is checked.
  bool InPathOrShown(const TDelphiFile* File) const;
  // On the GUI thread once the worker's scan is over: the results move into
  // the views.
  void ScanFinished();
  // The focused row of the tree or list that has the keyboard focus names a
  // unit in the search path.
  bool FocusedUnitInSearchPath();
  void actExitExecute(TObject* Sender);
  void actExpandAllExecute(TObject* Sender);
  void actCollapseAllExecute(TObject* Sender);
  void actExpandExecute(TObject* Sender);
  void actCollapseExecute(TObject* Sender);
};

}  // namespace app
