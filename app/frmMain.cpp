// The main window's controls, made in code in the order a form text would
// make them: actions, images, bars, then the panels from the outside in.
#include "app/frmMainU.h"

#include "app/LazyTreeNodeStore.h"
#include "app/LogTreeSink.h"
#include "app/NodeStore.h"
#include "app/Project.h"
#include "app/ScanEngine.h"
#include "app/UnitFileIndex.h"
#include "app/UnitModel.h"
#include "foundation/config/ConfigurationXML.h"
#include "kit/graphics/GraphicsImageList.h"
#include "platform/vcl/ActnCtrls.h"
#include "platform/vcl/ActnMan.h"
#include "platform/vcl/ActnMenus.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "tree/LazyStringTree.h"
#include "ui/SearchBox.h"
#include "ui/trees/LazyTrees.h"
#include "ui/trees/LogTree.h"

// Builds the main window in code and connects its events to handlers on the form. The constructor
// runs the creation steps in a fixed order because later steps use pointers that earlier ones
// stored: image lists go to the action manager and the trees, actions to the menu, the tool bar
// and the pop-up menu, and the pop-up menu to the dependency tree. Small helpers do the naming,
// parenting and aligning that the controls share. Events reach the form through lambdas that
// capture it, so they are valid only while the form lives.
QM_CLASS_IMPL(app::TfrmMain)

namespace app {

namespace {

// The owner frees the control, the parent shows it, and the two often differ: the form owns
// controls that sit deep inside panels. The cast makes the name lookup start in TComponent,
// whatever T declares under SetName.
template <class T>
T* Placed(TComponent* owner, TWinControl* parent, const char16_t* name, TAlign align) {
  T* c = NewObject<T>(owner);
  static_cast<TComponent*>(c)->SetName(name);
  c->SetParent(parent);
  c->SetAlign(align);
  return c;
}

// SetPageControl appends the page, so the tabs stand in the order of the calls.
TTabSheet* NewPage(TComponent* owner, TPageControl* pages, const char16_t* name, const char16_t* caption) {
  TTabSheet* page = NewObject<TTabSheet>(owner);
  static_cast<TComponent*>(page)->SetName(name);
  page->SetPageControl(pages);
  page->SetCaption(caption);
  return page;
}

// A bare container for layout. The caption is switched off because a panel would otherwise draw
// its text behind its children.
TPanel* NewPanel(TComponent* owner, TWinControl* parent, const char16_t* name, TAlign align) {
  TPanel* p = Placed<TPanel>(owner, parent, name, align);
  p->SetBevelOuter(bvNone);
  p->SetShowCaption(false);
  return p;
}

// Columns are appended, so a column's place in the list is the index that the tree's OnGetText
// handler receives. The header is made visible at the end; a tree that wants none must take
// hoVisible out again after this call.
void AddColumns(ui::TTarvixLazyTree* tree, std::initializer_list<std::pair<const char16_t*, Integer>> columns) {
  for (const auto& [caption, width] : columns) {
    auto* column = tree->Header()->Columns()->Add();
    column->SetText(caption);
    column->SetWidth(width);
  }
  tree->Header()->SetOptions(tree->Header()->Options() + tree::hoVisible);
}

}  // namespace

// CreateImages must precede CreateActions, which hands wkImageList2 to the manager; CreateActions
// must precede CreateBars, which links the actions; CreateBars must precede CreateViews, which
// gives popTree to the dependency tree. The project and about steps set handlers on actions, so
// they too need CreateActions first.
TfrmMain::TfrmMain(TComponent* owner) : TForm(owner) {
  SetName(u"frmMain");
  SetCaption(u"Delphi Quillmap");
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 1280, 860);
  CreateImages();
  CreateActions();
  CreateBars();
  CreateViews();
  CreateViewHandlers();
  CreateSourcePanes();
  CreateTools();
  CreateProjectCommands();
  CreateAboutBox();

  // Left enabled, as a timer is by default, so it ticks as soon as the message loop runs after
  // construction.
  tmrLoaded = NewObject<TTimer>(this);
  tmrLoaded->SetName(u"tmrLoaded");
  tmrLoaded->SetInterval(1);
  tmrLoaded->OnTimer = [this](TObject* s) { tmrLoadedTimer(s); };
  tmrClose = NewObject<TTimer>(this);
  tmrClose->SetName(u"tmrClose");
  // Switched off before it gets its interval and handler: it must not tick until other code
  // enables it.
  tmrClose->SetEnabled(false);
  tmrClose->SetInterval(20);
  tmrClose->OnTimer = [this](TObject* s) { tmrCloseTimer(s); };

  // Assigned last, when the creation steps above have made the controls these handlers may touch.
  OnCreate = [this](TObject* s) { FormCreate(s); };
  OnCloseQuery = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
  OnDestroy = [this](TObject* s) { FormDestroy(s); };
}

// The dependency tree's nodes are freed while the form still is one: their
// objects go through the form's handler.
TfrmMain::~TfrmMain() { treeUnits->Clear(); }

void TfrmMain::CreateActions() {
  ActionManager1 = NewObject<TActionManager>(this);
  ActionManager1->SetName(u"ActionManager1");
  ActionManager1->SetImages(wkImageList2);
  // One handler serves every action: it recomputes all the states together instead of one action
  // at a time.
  ActionManager1->OnUpdate = [this](TBasicAction* a, bool& handled) { ActionManager1Update(a, handled); };
  // The defaults mean no shortcut and no image. The image number is an index into wkImageList2 and
  // follows the order in which CreateImages loads the resources: 3 on Stop is the fourth, QMSTOP.
  // Reordering that list changes the icons here.
  auto make = [this](const char16_t* name, const char16_t* caption, TShortCut shortCut = scNone,
                     Integer image = -1) {
    TAction* a = NewObject<TAction>(this);
    a->SetName(name);
    a->SetActionList(ActionManager1);
    a->SetCaption(caption);
    a->SetShortCut(shortCut);
    a->SetImageIndex(image);
    return a;
  };
  actStartScan = make(u"actStartScan", u"Scan", VK_F9, 0);
  actStopScan = make(u"actStopScan", u"Stop", scCtrl | VK_F2, 3);
  actNewProject = make(u"actNewProject", u"New");
  actLoadProject = make(u"actLoadProject", u"Open Project...");
  actSaveProject = make(u"actSaveProject", u"Save Project", scNone, 1);
  actSaveProjectAs = make(u"actSaveProjectAs", u"Save Project As...");
  actCloseProject = make(u"actCloseProject", u"Close");
  actSettings = make(u"actSettings", u"Settings...");
  actExit = make(u"actExit", u"Exit");
  actRename = make(u"actRename", u"Rename", VK_F2, 2);
  actSearchAndReplace = make(u"actSearchAndReplace", u"Search and Replace", scCtrl | 'R', 4);
  actShowUnitsNotInPath = make(u"actShowUnitsNotInPath", u"Show Units not in Path");
  actExpandAll = make(u"actExpandAll", u"Expand All");
  actCollapseAll = make(u"actCollapseAll", u"Collapse All");
  actExpand = make(u"actExpand", u"Expand");
  actCollapse = make(u"actCollapse", u"Collapse");
  actAbout = make(u"actAbout", u"About");

  // Stop is enabled by the scan that it stops.
  actStopScan->SetEnabled(false);
  // With auto-check, executing the action flips its mark without any code here; it starts out
  // checked.
  actShowUnitsNotInPath->SetAutoCheck(true);
  actShowUnitsNotInPath->SetChecked(true);

  // Open, Save, Save As and Close get their handlers in CreateProjectCommands, and About in
  // CreateAboutBox.
  actStartScan->SetOnExecute([this](TObject* s) { actStartScanExecute(s); });
  actStopScan->SetOnExecute([this](TObject* s) { actStopScanExecute(s); });
  actNewProject->SetOnExecute([this](TObject* s) { actNewProjectExecute(s); });
  actExit->SetOnExecute([this](TObject* s) { actExitExecute(s); });
  actExpandAll->SetOnExecute([this](TObject* s) { actExpandAllExecute(s); });
  actCollapseAll->SetOnExecute([this](TObject* s) { actCollapseAllExecute(s); });
  actExpand->SetOnExecute([this](TObject* s) { actExpandExecute(s); });
  actCollapse->SetOnExecute([this](TObject* s) { actCollapseExecute(s); });
}

void TfrmMain::CreateBars() {
  ActionMainMenuBar1 = Placed<TActionMainMenuBar>(this, this, u"ActionMainMenuBar1", alTop);
  ActionToolBar1 = Placed<TActionToolBar>(this, this, u"ActionToolBar1", alTop);

  TActionBarItem* menuItem = ActionManager1->ActionBars()->Add();
  // Each call adds one top-level entry and, below it, one item per action. The items are linked to
  // the actions, so captions, shortcuts and enabled states follow them and are not set twice.
  auto menu = [menuItem](const char16_t* caption, std::initializer_list<TAction*> actions) {
    TActionClientItem* top = menuItem->Items()->Add();
    top->SetCaption(caption);
    for (TAction* a : actions) top->Items()->Add()->SetAction(a);
  };
  menu(u"&File", {actNewProject, actLoadProject, actSaveProject, actSaveProjectAs, actSettings, actCloseProject,
                  actExit});
  menu(u"&Edit", {actRename});
  menu(u"&Scan", {actStartScan, actStopScan});
  menu(u"&View", {actShowUnitsNotInPath, actExpandAll, actCollapseAll});
  menu(u"&Help", {actAbout});
  // The bar is attached only once its items are complete; the tool bar below does the same.
  menuItem->SetActionBar(ActionMainMenuBar1);

  // Scan and Stop share the first place: the scan shows one of them.
  TActionBarItem* toolItem = ActionManager1->ActionBars()->Add();
  for (TAction* a : {actStartScan, actStopScan, actSearchAndReplace, actRename, actExpandAll, actCollapseAll,
                     actShowUnitsNotInPath, actSettings})
    toolItem->Items()->Add()->SetAction(a);
  // Visibility belongs to the action, so this hides Stop in the Scan menu as well.
  // actStartScanExecute and ScanFinished swap the pair.
  actStopScan->SetVisible(false);
  toolItem->SetActionBar(ActionToolBar1);
  // The menu above the tool bar, now that both have their heights.
  ActionToolBar1->SetTop(ActionMainMenuBar1->Top() + ActionMainMenuBar1->Height());

  popTree = NewObject<TPopupMenu>(this);
  popTree->SetName(u"popTree");
  for (TAction* a : {actRename, actSearchAndReplace, actExpand, actCollapse, actExpandAll, actCollapseAll,
                     actShowUnitsNotInPath}) {
    // Owned by the menu rather than the form, so the items are freed with popTree.
    TMenuItem* item = NewObject<TMenuItem>(popTree);
    item->SetAction(a);
    popTree->Items()->Add(item);
  }
}

// Works from the outside in, since a control needs its parent first. Of the controls with the same
// parent, those aligned to an edge take their strip and the alClient one gets what remains.
void TfrmMain::CreateViews() {
  StatusBar1 = Placed<TStatusBar>(this, this, u"StatusBar1", alBottom);
  StatusBar1->Panels()->Add()->SetWidth(400);

  // Made without NewPanel because its caption is meant to be read: it shows while pnlMain is
  // hidden.
  pnlBackground = Placed<TPanel>(this, this, u"pnlBackground", alClient);
  pnlBackground->SetCaption(u"Click Scan to begin the Unit Dependecy Seach");
  pnlBackground->SetBevelOuter(bvNone);
  pnlMain = NewPanel(this, pnlBackground, u"pnlMain", alClient);
  // Starting a scan shows this panel over the caption, and ClearAll hides it again.
  pnlMain->SetVisible(false);

  pnlLog = NewPanel(this, pnlMain, u"pnlLog", alBottom);
  pnlLog->SetHeight(200);
  Splitter1 = Placed<TSplitter>(this, pnlMain, u"Splitter1", alBottom);
  Splitter1->SetHeight(3);
  // Bottom-aligned controls are stacked by their Top, so one pixel less than the log's puts the
  // splitter above the log. SetBusyLayout repeats this when it restores the height.
  Splitter1->SetTop(pnlLog->Top() - 1);
  treeStats = Placed<ui::TTarvixLazyTree>(this, pnlLog, u"treeStats", alLeft);
  treeStats->SetWidth(264);
  AddColumns(treeStats, {{u"", 175}, {u"", 80}});
  // Undoes the visible header that AddColumns has just set. The two columns hold the parts of a
  // "name=value" row: "Units=12" gives "Units" and "12".
  treeStats->Header()->SetOptions(treeStats->Header()->Options() - tree::hoVisible);
  treeStats->OnGetText = [this](tree::TBaseLazyTree* s, tree::PLazyNode n, tree::TColumnIndex c,
                                tree::TVSTTextType t, String& text) { treeStatsGetText(s, n, c, t, text); };
  treeLog = Placed<ui::TLazyLogTree>(this, pnlLog, u"treeLog", alClient);
  // Made in code, the view sets up its columns and menu as a read form
  // would have it do, then takes the window's widths.
  static_cast<TComponent*>(treeLog)->Loaded();
  treeLog->Header()->Columns()->Items(0)->SetWidth(170);
  treeLog->Header()->Columns()->Items(1)->SetWidth(953);

  pcView = Placed<TPageControl>(this, pnlMain, u"pcView", alClient);
  tabTree = NewPage(this, pcView, u"tabTree", u"Tree");
  tabList = NewPage(this, pcView, u"tabList", u"List");

  pnlTree = NewPanel(this, tabTree, u"pnlTree", alLeft);
  pnlTree->SetWidth(497);
  edtSearch = Placed<ui::TSearchBox>(this, pnlTree, u"edtSearch", alTop);
  edtSearch->SetTextHint(u"Search");
  edtSearch->SetVisibleSearchItems(ui::TVisibleSearchItems{ui::vsiClear, ui::vsiSearch});
  treeUnits = Placed<ui::TTarvixLazyTree>(this, pnlTree, u"treeUnits", alClient);
  treeUnits->SetImages(wkImageList1);
  treeUnits->SetPopupMenu(popTree);
  treeUnits->OnGetText = [this](tree::TBaseLazyTree* s, tree::PLazyNode n, tree::TColumnIndex c,
                                tree::TVSTTextType t, String& text) { treeUnitsGetText(s, n, c, t, text); };
  // Frees the TNodeObject of each node. Without this handler the objects would outlive their
  // nodes, so it must stay assigned until the tree is cleared.
  treeUnits->OnFreeNode = [this](tree::TBaseLazyTree* s, tree::PLazyNode n) { treeUnitsFreeNode(s, n); };
  // The node's data is one pointer, its TNodeObject.
  treeUnits->OnGetNodeDataSize = [](tree::TBaseLazyTree*, Integer& size) { size = sizeof(void*); };
  treeUnits->OnGetImageIndex = [this](tree::TBaseLazyTree* s, tree::PLazyNode n, tree::TLTImageKind k,
                                      tree::TColumnIndex c, bool& g, Integer& i) {
    treeUnitsGetImageIndex(s, n, k, c, g, i);
  };
  // treeUnitsGetText gets these positions as its column index, from 0 for Unit to 9 for Filename.
  // A column inserted in the middle shifts the index of all that follow.
  AddColumns(treeUnits, {{u"Unit", 350},
                         {u"Previous Unit Name", 50},
                         {u"File Type", 70},
                         {u"Lines", 80},
                         {u"Used By Units", 80},
                         {u"Used Units", 80},
                         {u"Section", 80},
                         {u"Circular", 50},
                         {u"Link", 30},
                         {u"Filename", 400}});
  lblSelectFile = Placed<TLabel>(this, tabTree, u"lblSelectFile", alClient);
  lblSelectFile->SetCaption(u"Select a file to display it's contents here.");
  lblSelectFile->SetAlignment(taCenter);
  lblSelectFile->SetLayout(tlCenter);
  // Shares the client area with lblSelectFile and covers it when visible; hiding it, as ClearAll
  // does, brings the label back.
  pcSource = Placed<TPageControl>(this, tabTree, u"pcSource", alClient);
  tabParentFile = NewPage(this, pcSource, u"tabParentFile", u"Parent File");
  tabSelectedFile = NewPage(this, pcSource, u"tabSelectedFile", u"Selected File");

  pnlList = NewPanel(this, tabList, u"pnlList", alLeft);
  pnlList->SetWidth(497);
  edtListSearch = Placed<ui::TSearchBox>(this, pnlList, u"edtListSearch", alTop);
  edtListSearch->SetTextHint(u"Search Unit List");
  edtListSearch->SetVisibleSearchItems(ui::TVisibleSearchItems{ui::vsiClear});
  edtListSearch->OnEditChange = [this](TObject* sender) { edtListSearchEditChange(sender); };
  treeUnitsList = Placed<ui::TTarvixLazyTree>(this, pnlList, u"treeUnitsList", alClient);
  pcList = Placed<TPageControl>(this, tabList, u"pcList", alClient);
  tabUsedBy = NewPage(this, pcList, u"tabUsedBy", u"Used By Units");
  tabUses = NewPage(this, pcList, u"tabUses", u"Uses Units");
  tabListSource = NewPage(this, pcList, u"tabListSource", u"Source");
  treeUsedUnits = Placed<ui::TTarvixLazyTree>(this, tabUsedBy, u"treeUsedUnits", alClient);
  treeUsesUnits = Placed<ui::TTarvixLazyTree>(this, tabUses, u"treeUsesUnits", alClient);
  // The three lists share one text handler, so their columns must stay the same and in the same
  // order. The indexes differ from those of treeUnits: File Type is 1 here and 2 there.
  for (ui::TTarvixLazyTree* list : {treeUnitsList, treeUsedUnits, treeUsesUnits}) {
    list->SetImages(wkImageList1);
    list->OnGetText = [this](tree::TBaseLazyTree* s, tree::PLazyNode n, tree::TColumnIndex c, tree::TVSTTextType t,
                             String& text) { treeUnitsListGetText(s, n, c, t, text); };
    AddColumns(list, {{u"Unit", 350},
                      {u"File Type", 70},
                      {u"Lines", 80},
                      {u"Used By Units", 80},
                      {u"Used Units", 80},
                      {u"Filename", 400}});
  }
}

}  // namespace app
