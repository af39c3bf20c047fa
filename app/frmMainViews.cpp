// The result views: the cells, colours, fonts and order of the dependency
// tree and the unit lists, the tree's search box, the path filter, the
// jumps between tree and lists, and the used-by and uses lists that follow
// the unit list.
#include "app/frmMainU.h"

#include "app/LazyTreeNodeStore.h"
#include "app/UnitModel.h"
#include "foundation/Utils.h"
#include "foundation/parser/PascalUnits.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/ActnList.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Graphics.h"
#include "ui/SearchBox.h"
#include "ui/trees/LazyTrees.h"

namespace app {

namespace {
constexpr const Char* kYes = u"Yes";
constexpr const Char* kNo = u"No";
// A cell with nothing to show displays this dash. Both text handlers set it first and overwrite it
// where the column has a value.
constexpr const Char* kNone = u"-";
// The background of a search hit, a light yellow.
constexpr TColor kSearchHitColor = static_cast<TColor>(0x8CFFFF);
// A linked unit outside the search path: a pale blue.
constexpr TColor kLinkNotInPathColor = static_cast<TColor>(0xFEC9B1);
// The key-down event reports Enter as this key code; the key-press event reports the same stroke
// as the character '\r', which is why the search box handles both.
constexpr Word kEnter = 13;

// The model names the window's nodes by the store's handle, which is the
// tree's node.
tree::PLazyNode ToLazyNode(PUnitNode node) { return reinterpret_cast<tree::PLazyNode>(node); }
// The way back from ToLazyNode. Both casts leave the pointer as it is, so a null node stays null.
PUnitNode ToUnitNode(tree::PLazyNode node) { return reinterpret_cast<PUnitNode>(node); }

// Gives the file only if its unit information exists, and accepts null data. Callers need one null
// check and may then use FUnitInfo without testing it again.
const TDelphiFile* UnitOf(const TNodeObject* data) {
  return data && data->FDelphiFile && data->FDelphiFile->FUnitInfo ? data->FDelphiFile : nullptr;
}

// The uses entry of the parent's unit that a node below the top level
// stands for: its user index, set when the node was added, is the entry's
// place in the parent's clause, whatever order the tree shows them in.
foundation::IUsedUnitInfo* UsesEntryOf(ui::TTarvixLazyTree* tree, tree::PLazyNode node) {
  // If the parent carries no unit there is no uses clause to look in, so such a node has no entry.
  const TDelphiFile* parent = UnitOf(TLazyTreeNodeStore::NodeObject(tree, tree->NodeParent(node)));
  if (!parent) return nullptr;
  foundation::TUsedUnitList* used = parent->FUnitInfo->UsedUnits();
  const Integer entry = tree->GetUserIndex(node);
  // The index is checked against the clause as it stands now: with three entries, 0 to 2 give an
  // entry, while -1 or 3 gives null.
  return entry >= 0 && entry < used->Count() ? used->Items(entry).Get() : nullptr;
}
}  // namespace

// Connects the trees, the search boxes and the path action to the form's methods, and creates the
// two search boxes of the usage lists. The trees, edtSearch and the action must exist before this
// runs, because it dereferences them and asks the lists for their parents.
void TfrmMain::CreateViewHandlers() {
  using tree::PLazyNode;
  using tree::TBaseLazyTree;
  using tree::TColumnIndex;
  // The unit that stands under another name in its parent's uses clause
  // says so beside its name.
  treeUnits->TreeOptions()->SetStringOptions(treeUnits->TreeOptions()->StringOptions() + tree::toShowStaticText);
  // Shown by a rename, until the results go.
  SetPreviousNameColumnVisible(false);
  treeUnits->OnBeforeItemErase = [this](TBaseLazyTree* s, TCanvas* c, PLazyNode n, const TRect& r, TColor& color,
                                        tree::TItemEraseAction& action) {
    treeUnitsBeforeItemErase(s, c, n, r, color, action);
  };
  treeUnits->OnPaintText = [this](TBaseLazyTree* s, TCanvas* c, PLazyNode n, TColumnIndex column,
                                  tree::TVSTTextType t) { treeUnitsPaintText(s, c, n, column, t); };
  treeUnits->OnCompareNodes = [this](TBaseLazyTree* s, PLazyNode a, PLazyNode b, TColumnIndex column, Integer& result) {
    treeUnitsCompareNodes(s, a, b, column, result);
  };
  treeUnits->OnDblClick = [this](TObject* s) { treeUnitsDblClick(s); };
  treeUnits->OnFocusChanged = [this](TBaseLazyTree* s, PLazyNode n, TColumnIndex column) {
    treeUnitsFocusChanged(s, n, column);
  };
  // The three lists show the same columns, so they share one set of handlers. Each handler
  // receives the list that raised the event and must read rows from that one, not from a fixed
  // member.
  for (ui::TTarvixLazyTree* list : {treeUnitsList, treeUsedUnits, treeUsesUnits}) {
    list->OnPaintText = [this](TBaseLazyTree* s, TCanvas* c, PLazyNode n, TColumnIndex column, tree::TVSTTextType t) {
      treeUnitsListPaintText(s, c, n, column, t);
    };
    list->OnCompareNodes = [this](TBaseLazyTree* s, PLazyNode a, PLazyNode b, TColumnIndex column, Integer& result) {
      treeUnitsListCompareNodes(s, a, b, column, result);
    };
    list->OnDblClick = [this](TObject* s) { treeUnitsListDblClick(s); };
  }
  treeStats->OnPaintText = [this](TBaseLazyTree* s, TCanvas* c, PLazyNode n, TColumnIndex column,
                                  tree::TVSTTextType t) { treeStatsPaintText(s, c, n, column, t); };
  // Only the unit list gets a focus handler of this kind. The used-by and uses lists are filtered
  // by its focused unit, so moving the focus inside them must not change what they show.
  treeUnitsList->OnFocusChanged = [this](TBaseLazyTree* s, PLazyNode n, TColumnIndex column) {
    treeUnitsListFocusChanged(s, n, column);
  };

  edtSearch->OnEditChange = [this](TObject* s) { edtSearchEditChange(s); };
  edtSearch->OnEditKeyDown = [this](TObject* s, Word& key, TShiftState shift) { edtSearchEditKeyDown(s, key, shift); };
  edtSearch->OnEditKeyPress = [this](TObject* s, Char& key) { edtSearchEditKeyPress(s, key); };
  edtSearch->OnSearchClick = [this](TObject* s) { edtSearchSearchClick(s); };
  // The used-by and uses lists' boxes, above their lists on their pages.
  auto box = [this](ui::TTarvixLazyTree* list, const char16_t* name, const char16_t* hint) {
    // The form owns the box and so frees it; the parent is merely the page it is placed on, which
    // it shares with its list.
    auto* b = NewObject<ui::TSearchBox>(this);
    static_cast<TComponent*>(b)->SetName(name);
    b->SetParent(list->Parent());
    b->SetAlign(alTop);
    b->SetTextHint(hint);
    b->SetVisibleSearchItems(ui::TVisibleSearchItems{ui::vsiClear});
    return b;
  };
  edtSearchUsedByList = box(treeUsedUnits, u"edtSearchUsedByList", u"Search Used By Units List");
  edtSearchUsedByList->OnEditChange = [this](TObject* s) { edtSearchUsedByListEditChange(s); };
  edtSearchUsesList = box(treeUsesUnits, u"edtSearchUsesList", u"Search Uses List");
  edtSearchUsesList->OnEditChange = [this](TObject* s) { edtSearchUsesListEditChange(s); };
  actShowUnitsNotInPath->SetOnExecute([this](TObject* s) { actShowUnitsNotInPathExecute(s); });
}

// ---------------------------------------------------------------------------
// The dependency tree's cells

void TfrmMain::treeUnitsGetText(tree::TBaseLazyTree*, tree::PLazyNode Node, Integer Column, tree::TVSTTextType TextType,
                                String& CellText) {
  const TNodeObject* data = TLazyTreeNodeStore::NodeObject(treeUnits, Node);
  const TDelphiFile* file = UnitOf(data);
  // The tree asks for the static text apart from the normal text. It has to be answered here in
  // full, since falling through would put the column's value, or the dash, beside the cell a
  // second time.
  if (TextType == tree::ttStatic) {
    // The name as written where it differs from the declared one, say
    // "Forms" for Vcl.Forms reached through a unit scope name.
    CellText.clear();
    // Only the name column carries static text. A node whose parent has no unit yields no entry,
    // and its text stays empty.
    foundation::IUsedUnitInfo* entry = Column == 0 && file ? UsesEntryOf(treeUnits, Node) : nullptr;
    // SameText ignores case, so a clause that says "system.classes" for System.Classes adds
    // nothing, while "Classes" shows as "(Classes)".
    if (entry && !SameText(entry->DelphiUnitName(), file->FUnitInfo->DelphiUnitName()))
      CellText = u"(" + entry->DelphiUnitName() + u")";
    return;
  }
  CellText = kNone;
  // A node without unit information shows the dash in all its columns.
  if (!file) return;
  foundation::IUnitInfo* info = file->FUnitInfo.Get();
  switch (Column) {
    case 0: CellText = info->DelphiUnitName(); break;
    case 1: CellText = info->PreviousUnitName(); break;
    case 2:
      // The type is given only for a file in the search path; otherwise the dash stays.
      if (file->FInSearchPath) CellText = foundation::DelphiFileTypeNames[info->DelphiFileType()];
      break;
    case 3:
      // A count of zero stays a dash in the tree, here and for the used units below. The unit
      // lists print the 0 instead.
      if (info->LineCount() > 0) CellText = IntToStr(info->LineCount());
      break;
    case 4: CellText = IntToStr(file->FUsedCount); break;
    case 5:
      if (info->UsedUnits()->Count() > 0) CellText = IntToStr(info->UsedUnits()->Count());
      break;
    case 6:
      // The kind of use belongs to the parent's uses entry and not to the unit, so one unit can
      // show different values under different parents. Without an entry, or outside the search
      // path, the dash stays.
      if (foundation::IUsedUnitInfo* entry = file->FInSearchPath ? UsesEntryOf(treeUnits, Node) : nullptr)
        CellText = foundation::UsedUnitTypeNames[entry->UsesType()];
      break;
    // Columns 7 and 8 describe the node rather than the file: they read TNodeObject, so two nodes
    // of the same file may differ.
    case 7: CellText = data->FCircularReference ? kYes : kNo; break;
    case 8: CellText = data->FLink ? kYes : kNo; break;
    case 9: CellText = info->Filename(); break;
    default: break;
  }
}

void TfrmMain::treeUnitsPaintText(tree::TBaseLazyTree* Sender, TCanvas* TargetCanvas, tree::PLazyNode Node,
                                  Integer Column, tree::TVSTTextType TextType) {
  const TNodeObject* data = TLazyTreeNodeStore::NodeObject(treeUnits, Node);
  const TDelphiFile* file = UnitOf(data);
  if (!file) return;
  // A selected row keeps the tree's selection colours.
  const bool selected = Sender->Selected(Node);
  TFont* font = TargetCanvas->Font();
  // Static text is dealt with first and leaves early, so the underline and bold given to the name
  // below do not reach the text in brackets.
  if (TextType == tree::ttStatic) {
    if (!selected) font->SetColor(clGray);
    return;
  }
  if (!selected) {
    // Being outside the search path is tested first and wins: such a unit is gray even if its type
    // is unknown, and red is left for unknown types inside the path.
    if (!file->FInSearchPath)
      font->SetColor(clGray);
    else if (file->FUnitInfo->DelphiFileType() == foundation::ftUnknown)
      font->SetColor(clRed);
  }
  if (Column != 0) return;
  // The link colours replace the gray or red set above, but in the name column alone. An
  // unselected link outside the path has a pale blue name and gray values in its other columns.
  if (data->FLink) {
    // Styles are added to those already set, so a name can be underlined as a link and bold as the
    // focused hit at once.
    font->SetStyle(font->Style() + fsUnderline);
    if (!selected) font->SetColor(file->FInSearchPath ? clBlue : kLinkNotInPathColor);
  }
  // Bold marks the current hit among all highlighted ones. It does not depend on the selection: a
  // selected row gets no hit background, so there this is what still shows the match.
  if (Node == Sender->FocusedNode() && IsSearchHit(Node)) font->SetStyle(font->Style() + fsBold);
}

void TfrmMain::treeUnitsCompareNodes(tree::TBaseLazyTree*, tree::PLazyNode Node1, tree::PLazyNode Node2, Integer Column,
                                     Integer& Result) {
  const TNodeObject* data1 = TLazyTreeNodeStore::NodeObject(treeUnits, Node1);
  const TNodeObject* data2 = TLazyTreeNodeStore::NodeObject(treeUnits, Node2);
  const TDelphiFile* file1 = UnitOf(data1);
  const TDelphiFile* file2 = UnitOf(data2);
  // If either node lacks a unit, Result keeps the value the caller gave it.
  if (!file1 || !file2) return;
  foundation::IUnitInfo* a = file1->FUnitInfo.Get();
  foundation::IUnitInfo* b = file2->FUnitInfo.Get();
  switch (Column) {
    // CompareStr heeds case, so upper-case letters sort before lower-case ones: "Zip" comes before
    // "abc".
    case 0: Result = CompareStr(a->DelphiUnitName(), b->DelphiUnitName()); break;
    case 1: Result = CompareStr(a->PreviousUnitName(), b->PreviousUnitName()); break;
    case 2:
      // Types sort by their displayed names and not by their enum values, so the order follows the
      // alphabet the user sees.
      Result = CompareStr(foundation::DelphiFileTypeNames[a->DelphiFileType()],
                          foundation::DelphiFileTypeNames[b->DelphiFileType()]);
      break;
    // Numbers are compared as numbers. As text, 100 would sort before 20.
    case 3: Result = foundation::CompareInteger(a->LineCount(), b->LineCount()); break;
    case 4: Result = foundation::CompareInteger(file1->FUsedCount, file2->FUsedCount); break;
    case 5: Result = foundation::CompareInteger(a->UsedUnits()->Count(), b->UsedUnits()->Count()); break;
    case 6: Result = 0; break;
    case 7: Result = foundation::CompareBoolean(data1->FCircularReference, data2->FCircularReference); break;
    // Only whether a link exists counts, not which node it leads to, so all linked nodes tie with
    // one another.
    case 8: Result = foundation::CompareBoolean(data1->FLink != nullptr, data2->FLink != nullptr); break;
    case 9: Result = CompareStr(a->Filename(), b->Filename()); break;
    default: break;
  }
}

void TfrmMain::treeUnitsBeforeItemErase(tree::TBaseLazyTree* Sender, TCanvas*, tree::PLazyNode Node, const TRect&,
                                        TColor& ItemColor, tree::TItemEraseAction& EraseAction) {
  // A selected row keeps its selection background, and a row that is no hit keeps the default one,
  // because the erase action is left as it came.
  if (Sender->Selected(Node) || !IsSearchHit(Node)) return;
  ItemColor = kSearchHitColor;
  // The colour takes effect through this action, which tells the tree to fill the row with
  // ItemColor.
  EraseAction = tree::eaColor;
}

// ---------------------------------------------------------------------------
// The unit lists' cells: the three lists share these handlers

const TDelphiFile* TfrmMain::ListUnit(tree::TBaseLazyTree* List, tree::PLazyNode Node) const {
  // A row stores nothing but a place in the model's file list, so sorting the rows does not
  // disturb the link to their files. The cast relies on the sender being one of the three lists,
  // all of which are TTarvixLazyTree.
  const Integer index = static_cast<ui::TTarvixLazyTree*>(List)->GetUserIndex(Node);
  // An index outside the file list gives null and the handlers then leave the row alone. With ten
  // files, 0 to 9 are valid and 10 is not.
  if (index < 0 || index >= FModel->FDelphiFileList->Count()) return nullptr;
  const TDelphiFile* file = FModel->FDelphiFileList->Items(index);
  // As with UnitOf, a file without unit information counts as no unit, so callers may use
  // FUnitInfo once the result is not null.
  return file->FUnitInfo ? file : nullptr;
}

void TfrmMain::treeUnitsListGetText(tree::TBaseLazyTree* Sender, tree::PLazyNode Node, Integer Column,
                                    tree::TVSTTextType TextType, String& CellText) {
  CellText = TextType == tree::ttStatic ? String() : String(kNone);
  // Only normal text looks up the unit. Static text therefore leaves at the next line with the
  // empty string set above.
  const TDelphiFile* file = TextType == tree::ttNormal ? ListUnit(Sender, Node) : nullptr;
  if (!file) return;
  foundation::IUnitInfo* info = file->FUnitInfo.Get();
  switch (Column) {
    case 0: CellText = info->DelphiUnitName(); break;
    case 1:
      if (file->FInSearchPath) CellText = foundation::DelphiFileTypeNames[info->DelphiFileType()];
      break;
    // The lists show a zero count as 0, unlike the tree with its dash.
    case 2: CellText = IntToStr(info->LineCount()); break;
    case 3: CellText = IntToStr(file->FUsedCount); break;
    case 4: CellText = IntToStr(info->UsedUnits()->Count()); break;
    case 5: CellText = info->Filename(); break;
    default: break;
  }
}

void TfrmMain::treeUnitsListPaintText(tree::TBaseLazyTree* Sender, TCanvas* TargetCanvas, tree::PLazyNode Node, Integer,
                                      tree::TVSTTextType) {
  const TDelphiFile* file = ListUnit(Sender, Node);
  // Gray applies to the whole row, whatever the column, and gives way to the selection colours.
  if (file && !file->FInSearchPath && !Sender->Selected(Node)) TargetCanvas->Font()->SetColor(clGray);
}

void TfrmMain::treeUnitsListCompareNodes(tree::TBaseLazyTree* Sender, tree::PLazyNode Node1, tree::PLazyNode Node2,
                                         Integer Column, Integer& Result) {
  const TDelphiFile* file1 = ListUnit(Sender, Node1);
  const TDelphiFile* file2 = ListUnit(Sender, Node2);
  // Without a unit on both sides Result is left as the caller set it.
  if (!file1 || !file2) return;
  foundation::IUnitInfo* a = file1->FUnitInfo.Get();
  foundation::IUnitInfo* b = file2->FUnitInfo.Get();
  switch (Column) {
    case 0: Result = CompareStr(a->DelphiUnitName(), b->DelphiUnitName()); break;
    case 1:
      Result = CompareStr(foundation::DelphiFileTypeNames[a->DelphiFileType()],
                          foundation::DelphiFileTypeNames[b->DelphiFileType()]);
      break;
    case 2: Result = foundation::CompareInteger(a->LineCount(), b->LineCount()); break;
    case 3: Result = foundation::CompareInteger(file1->FUsedCount, file2->FUsedCount); break;
    case 4: Result = foundation::CompareInteger(a->UsedUnits()->Count(), b->UsedUnits()->Count()); break;
    case 5: Result = CompareStr(a->Filename(), b->Filename()); break;
    default: break;
  }
}

// The statistics' captions stand out from their values.
void TfrmMain::treeStatsPaintText(tree::TBaseLazyTree*, TCanvas* TargetCanvas, tree::PLazyNode, Integer Column,
                                  tree::TVSTTextType) {
  // The bold style is added to the font's present styles, and column 0 holds the captions.
  if (Column == 0) TargetCanvas->Font()->SetStyle(TargetCanvas->Font()->Style() + fsBold);
}

// ---------------------------------------------------------------------------
// Jumps, and what follows the focus

void TfrmMain::treeUnitsDblClick(TObject*) {
  tree::PLazyNode node = treeUnits->FocusedNode();
  // A double click with no focused node has nothing to follow.
  if (!node) return;
  // The model decides where the jump goes; the tree's node is only translated to the model's
  // handle and the answer translated back.
  treeUnits->SelectNodeEx(ToLazyNode(FModel->GetLinkedNode(ToUnitNode(node))), true, false);
}

void TfrmMain::treeUnitsListDblClick(TObject* Sender) {
  // The handler gets a plain TObject. A sender that is not one of our trees casts to null, and the
  // double click then does nothing.
  auto* list = dynamic_cast<ui::TTarvixLazyTree*>(Sender);
  const TDelphiFile* file = list ? ListUnit(list, list->FocusedNode()) : nullptr;
  if (!file) return;
  // The tree's page comes to the front first: a control on a hidden page cannot take the focus,
  // and the CanFocus test below would then fail.
  pcView->SetActivePage(tabTree);
  treeUnits->SelectNodeEx(ToLazyNode(file->FBaseNode), true, false);
  // SetFocus raises an exception on a control that is hidden or disabled, hence the test.
  if (treeUnits->CanFocus()) treeUnits->SetFocus();
}

void TfrmMain::treeUnitsFocusChanged(tree::TBaseLazyTree*, tree::PLazyNode Node, Integer) { ShowNodeSource(Node); }

void TfrmMain::treeUnitsListFocusChanged(tree::TBaseLazyTree*, tree::PLazyNode Node, Integer) {
  ShowListSelection(Node);
}

String TfrmMain::GetNodePath(tree::PLazyNode Node) { return FModel->GetNodePath(ToUnitNode(Node)); }

// A null node empties the path in the status bar. The call below is made in either case, so the
// source view also learns that nothing is focused.
void TfrmMain::ShowNodeSource(tree::PLazyNode Node) {
  StatusBar1->Panels()->Items(0)->SetText(Node ? GetNodePath(Node) : String());
  ShowNodeSourceFiles(Node);
}

// Shows or hides the details of the focused list row. Node supplies the source file, but
// FilterUsageList reads the list's own focused node, so both have to be set before the details are
// worth showing.
void TfrmMain::ShowListSelection(tree::PLazyNode Node) {
  if (!Node || !treeUnitsList->FocusedNode()) {
    pcList->SetVisible(false);
    return;
  }
  pcList->SetVisible(true);
  ShowListSourceFile(Node);
  // Both usage lists are filtered again with the text still in their boxes, so a search typed for
  // one unit stays in force when the focus moves to the next.
  FilterUsageList(treeUsedUnits, edtSearchUsedByList->Text(), true);
  FilterUsageList(treeUsesUnits, edtSearchUsesList->Text(), false);
}

// ---------------------------------------------------------------------------
// Filters

void TfrmMain::edtListSearchEditChange(TObject*) { FilterUnitList(treeUnitsList, edtListSearch->Text()); }

// Only the text has changed here; the focused unit is read again inside FilterUsageList.
void TfrmMain::edtSearchUsedByListEditChange(TObject*) {
  FilterUsageList(treeUsedUnits, edtSearchUsedByList->Text(), true);
}

void TfrmMain::edtSearchUsesListEditChange(TObject*) {
  FilterUsageList(treeUsesUnits, edtSearchUsesList->Text(), false);
}

// The one place that decides whether the path setting lets a unit be seen. The list filters and
// SetUnitNodeVisible go through it, so that they agree.
bool TfrmMain::InPathOrShown(const TDelphiFile* File) const {
  return File->FInSearchPath || actShowUnitsNotInPath->Checked();
}

// Hides rows instead of removing them, so clearing the text brings them back. The text may stand
// anywhere in the name, in any case: "util" keeps both System.SysUtils and UtilBase. An empty text
// leaves only the path setting to decide.
void TfrmMain::FilterUnitList(ui::TTarvixLazyTree* Tree, const String& Text) {
  const String text = LowerCase(Text);
  Tree->BeginUpdate();
  {
    // Ends the update when the block is left, also by an exception; otherwise the tree would stay
    // locked against repainting.
    TScopeExit endUpdate([Tree] { Tree->EndUpdate(); });
    // Walking the siblings of the first node is enough, as the list's rows lie on one level.
    for (tree::PLazyNode node = Tree->GetFirst(); node; node = Tree->GetNextSibling(node)) {
      const TDelphiFile* file = ListUnit(Tree, node);
      bool visible = file != nullptr;
      if (visible && !text.empty()) visible = LowerCase(file->FUnitInfo->DelphiUnitName()).find(text) != String::npos;
      // The order matters: visible is false when file is null, and the && then keeps InPathOrShown
      // from dereferencing it.
      Tree->SetIsVisible(node, visible && InPathOrShown(file));
    }
  }
  Tree->Invalidate();
}

// Looks through the file's uses entries one by one, ignoring case. A missing file, or one without
// unit information, uses nothing.
bool TfrmMain::UsesUnit(const String& UnitName, const TDelphiFile* File) {
  if (!File || !File->FUnitInfo) return false;
  foundation::TUsedUnitList* used = File->FUnitInfo->UsedUnits();
  for (Integer i = 0; i < used->Count(); ++i)
    if (SameText(used->Items(i)->DelphiUnitName(), UnitName)) return true;
  return false;
}

// Filters one usage list against the unit focused in the main unit list. If A uses B, then with B
// focused the used-by list shows A, and with A focused the uses list shows B; UsedBy chooses the
// direction.
void TfrmMain::FilterUsageList(ui::TTarvixLazyTree* Tree, const String& Text, bool UsedBy) {
  const String text = LowerCase(Text);
  // With no focused unit nothing uses it or is used by it.
  const TDelphiFile* focused = ListUnit(treeUnitsList, treeUnitsList->FocusedNode());
  Tree->BeginUpdate();
  {
    TScopeExit endUpdate([Tree] { Tree->EndUpdate(); });
    for (tree::PLazyNode node = Tree->GetFirst(); node; node = Tree->GetNextSibling(node)) {
      const TDelphiFile* file = ListUnit(Tree, node);
      bool visible = file && focused;
      // The text and path tests come first because they are cheap. Searching a uses clause entry
      // by entry is left for rows that passed both.
      if (visible && !text.empty()) visible = LowerCase(file->FUnitInfo->DelphiUnitName()).find(text) != String::npos;
      if (visible) visible = InPathOrShown(file);
      // Names as written in uses entries against declared names: a unit
      // used under another name (through a unit scope name) is not listed.
      if (visible)
        visible = UsedBy ? UsesUnit(focused->FUnitInfo->DelphiUnitName(), file)
                         : UsesUnit(file->FUnitInfo->DelphiUnitName(), focused);
      Tree->SetIsVisible(node, visible);
    }
  }
  Tree->Invalidate();
}

// A node without a unit keeps the visibility it has, since there is no file to judge it by.
void TfrmMain::SetUnitNodeVisible(ui::TTarvixLazyTree* Tree, tree::PLazyNode Node, const TDelphiFile* File) {
  if (Tree && Node && File) Tree->SetIsVisible(Node, InPathOrShown(File));
}

// Applies the path setting to the dependency tree and the unit list. The tree is walked with
// GetNext, which also goes down into child nodes, while the list needs only siblings.
void TfrmMain::ApplyNotInPathFilter() {
  treeUnits->BeginUpdate();
  {
    TScopeExit endUpdate([this] { treeUnits->EndUpdate(); });
    for (tree::PLazyNode node = treeUnits->GetFirst(); node; node = treeUnits->GetNext(node))
      SetUnitNodeVisible(treeUnits, node, UnitOf(TLazyTreeNodeStore::NodeObject(treeUnits, node)));
  }
  // Rows that appear or vanish move the focused one, so it is brought back into view. This waits
  // until the update has ended and the new layout counts.
  treeUnits->ScrollIntoView(treeUnits->FocusedNode(), false, false);
  treeUnitsList->BeginUpdate();
  {
    TScopeExit endUpdate([this] { treeUnitsList->EndUpdate(); });
    for (tree::PLazyNode node = treeUnitsList->GetFirst(); node; node = treeUnitsList->GetNextSibling(node))
      SetUnitNodeVisible(treeUnitsList, node, ListUnit(treeUnitsList, node));
  }
  treeUnitsList->ScrollIntoView(treeUnitsList->FocusedNode(), false, false);
}

void TfrmMain::actShowUnitsNotInPathExecute(TObject*) { ApplyNotInPathFilter(); }

void TfrmMain::ExpandAllAndFit() {
  // The order matters: expanding first lets the column widths take in the names of the deeper
  // nodes.
  treeUnits->ExpandAllBelow(nullptr);
  treeUnits->AutoFitColumns(false, tree::smaUseColumnOption, -1, -1, true);
}

// ---------------------------------------------------------------------------
// The tree's search

void TfrmMain::edtSearchEditChange(TObject*) { SearchUnitTree(edtSearch->Text(), true); }

// Enter goes on to the next hit after the focused node, whereas typing starts again from the top.
void TfrmMain::edtSearchEditKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != kEnter) return;
  // Clearing the key marks it as handled, so the edit does not act on it as well.
  Key = 0;
  if (!edtSearch->Text().empty()) SearchUnitTree(edtSearch->Text(), false);
}

// The edit would beep at the carriage return of the Enter it cannot take.
void TfrmMain::edtSearchEditKeyPress(TObject*, Char& Key) {
  if (Key == u'\r') Key = 0;
}

// Works like Enter, except that an empty text is let through: it clears the highlighting and
// leaves the focus where it was.
void TfrmMain::edtSearchSearchClick(TObject*) { SearchUnitTree(edtSearch->Text(), false); }

// The single test for a hit, shared by the background, the bold name and the search itself, so
// what is coloured is also what the search can stop at. FSearchText is already in lower case, so
// only the name has to be converted.
bool TfrmMain::IsSearchHit(tree::PLazyNode Node) {
  // An empty text must be ruled out here, because find would match it at position 0 and make every
  // unit a hit.
  if (!Node || FSearchText.empty()) return false;
  const TNodeObject* data = TLazyTreeNodeStore::NodeObject(treeUnits, Node);
  if (!data || !data->FDelphiFile || !data->FDelphiFile->FUnitInfo) return false;
  return LowerCase(data->FDelphiFile->FUnitInfo->DelphiUnitName()).find(FSearchText) != String::npos;
}

// Stores the text for the highlighting and moves the focus to a hit. FromStart takes the first hit
// in the tree; otherwise the search goes on from the focused node. If nothing matches, the focus
// does not move.
void TfrmMain::SearchUnitTree(const String& Text, bool FromStart) {
  treeUnits->BeginUpdate();
  {
    TScopeExit endUpdate([this] { treeUnits->EndUpdate(); });
    // Must be set before the walk, since IsSearchHit compares with this field and not with the
    // parameter.
    FSearchText = LowerCase(Text);
    // A hit hidden by the path filter is passed over.
    auto take = [this](tree::PLazyNode node) {
      if (!IsSearchHit(node) || !treeUnits->IsVisible(node)) return false;
      treeUnits->SelectNodeEx(node, true, true);
      return true;
    };
    tree::PLazyNode focused = treeUnits->FocusedNode();
    // Without a focused node there is no place to go on from, so the search starts at the top as
    // well.
    if (!focused || FromStart) {
      for (tree::PLazyNode node = treeUnits->GetFirst(); node; node = treeUnits->GetNext(node))
        if (take(node)) break;
    } else {
      // Once round from the node after the focused one, wrapping at the
      // end; the focused node itself is the one not tested.
      auto next = [this](tree::PLazyNode node) {
        tree::PLazyNode after = treeUnits->GetNext(node);
        return after ? after : treeUnits->GetFirst();
      };
      // With five nodes and the third focused, this tests 4, 5, 1 and 2 and stops on returning to
      // 3. In a tree of one node, next gives the focused node at once and the loop does not run.
      for (tree::PLazyNode node = next(focused); node != focused; node = next(node))
        if (take(node)) break;
    }
  }
  // The hits' background and the bold focused hit follow the new text.
  treeUnits->Invalidate();
}

}  // namespace app
