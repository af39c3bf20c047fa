// The three read-only source panes: the selected unit's file and its
// parent's on the page "Tree", the focused list row's file on the page
// "List". They share one Pascal highlighter and show files as they are on
// disk; nothing the user does in them is written anywhere.
#include "app/frmMainU.h"

#include "app/LazyTreeNodeStore.h"
#include "app/UnitModel.h"
#include "editor/HighlighterPas.h"
#include "editor/SrcEdit.h"
#include "platform/rtl/Files.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Graphics.h"
#include "ui/trees/LazyTrees.h"

namespace app {

namespace {

constexpr const Char* kSourceFont = u"Courier New";
constexpr Integer kSourceFontHeight = -13;
constexpr Integer kGutterFontHeight = -11;
constexpr Integer kPaneTopMargin = 3;

// A pane filling its page below a gap at the top, read-only, with line
// numbers in a gutter that grows with them.
editor::TSrcEdit* NewSourcePane(TComponent* owner, TTabSheet* page, const char16_t* name,
                                editor::TSrcPasLex* highlighter) {
  // The gap is a spacer of its own: the class library places aligned
  // controls without margins.
  TBevel* gap = NewObject<TBevel>(owner);
  gap->SetShape(bsSpacer);
  gap->SetParent(page);
  gap->SetAlign(alTop);
  gap->SetHeight(kPaneTopMargin);

  auto* pane = NewObject<editor::TSrcEdit>(owner);
  static_cast<TComponent*>(pane)->SetName(name);
  pane->SetParent(page);
  pane->SetAlign(alClient);
  pane->SetReadOnly(true);
  TFont font;
  font.SetName(kSourceFont);
  font.SetHeight(kSourceFontHeight);
  font.SetColor(clWindowText);
  pane->SetFont(&font);
  pane->Gutter()->SetAutoSize(true);
  pane->Gutter()->SetShowLineNumbers(true);
  TFont gutterFont;
  gutterFont.SetName(kSourceFont);
  gutterFont.SetHeight(kGutterFontHeight);
  pane->Gutter()->SetFont(&gutterFont);
  pane->SetHighlighter(highlighter);
  return pane;
}

// The file into the pane, which then counts as unchanged.
void LoadPane(editor::TSrcEdit* pane, const String& fileName) {
  pane->Lines()->LoadFromFile(fileName);
  pane->SetModified(false);
}

bool HasFile(const TDelphiFile* file) {
  return file && file->FUnitInfo && file->FInSearchPath && FileExists(file->FUnitInfo->Filename());
}

}  // namespace

void TfrmMain::CreateSourcePanes() {
  SrcPasLex1 = NewObject<editor::TSrcPasLex>(this);
  SrcPasLex1->SetName(u"SrcPasLex1");
  SrcPasLex1->CommentAttri()->SetForeground(clGreen);
  SrcPasLex1->DirectiveAttri()->SetForeground(clTeal);
  SrcPasLex1->KeyAttri()->SetForeground(clNavy);
  SrcPasLex1->StringAttri()->SetForeground(clBlue);

  memParentFile = NewSourcePane(this, tabParentFile, u"memParentFile", SrcPasLex1);
  memSelectedFile = NewSourcePane(this, tabSelectedFile, u"memSelectedFile", SrcPasLex1);
  memListFile = NewSourcePane(this, tabListSource, u"memListFile", SrcPasLex1);
  memParentFile->OnChange = [this](TObject* s) { memParentFileChange(s); };
  memSelectedFile->OnChange = [this](TObject* s) { memSelectedFileChange(s); };
  memListFile->OnChange = [this](TObject* s) { memListFileChange(s); };
}

void TfrmMain::memParentFileChange(TObject*) { memParentFile->SetModified(true); }

void TfrmMain::memSelectedFileChange(TObject*) { memSelectedFile->SetModified(true); }

void TfrmMain::memListFileChange(TObject*) { memListFile->SetModified(true); }

void TfrmMain::ClearSourcePanes() {
  memParentFile->Clear();
  memSelectedFile->Clear();
}

void TfrmMain::ShowNodeSourceFiles(tree::PLazyNode Node) {
  const TNodeObject* data = TLazyTreeNodeStore::NodeObject(treeUnits, Node);
  const TDelphiFile* file = data ? data->FDelphiFile : nullptr;
  const tree::PLazyNode parentNode = Node ? treeUnits->NodeParent(Node) : nullptr;
  const TNodeObject* parentData = TLazyTreeNodeStore::NodeObject(treeUnits, parentNode);
  const TDelphiFile* parent = parentData ? parentData->FDelphiFile : nullptr;

  tabParentFile->SetTabVisible(Node && parentNode);
  tabSelectedFile->SetTabVisible(Node && file && file->FInSearchPath);
  pcSource->SetVisible(Node != nullptr);

  if (HasFile(file)) {
    const String fileName = file->FUnitInfo->Filename();
    tabSelectedFile->SetCaption(ExtractFileName(fileName));
    LoadPane(memSelectedFile, fileName);
  }
  if (parentNode && HasFile(parent)) {
    const String fileName = parent->FUnitInfo->Filename();
    tabParentFile->SetCaption(ExtractFileName(fileName));
    LoadPane(memParentFile, fileName);
    // The node's entry in its parent's uses clause, selected as written
    // there. The parser counts a line break as two characters whatever the
    // file holds, and so does the pane's character index.
    foundation::TUsedUnitList* used = parent->FUnitInfo->UsedUnits();
    const Integer entry = treeUnits->GetUserIndex(Node);
    if (entry >= 0 && entry < used->Count()) {
      const Ref<foundation::IUsedUnitInfo> info = used->Items(entry);
      // 0 stands for no position.
      if (info->Position() > 0) {
        memParentFile->SetSelStart(info->Position());
        memParentFile->SetSelLength(static_cast<Integer>(info->DelphiUnitName().size()));
      }
    }
    memParentFile->SetModified(false);
    pcSource->SetActivePage(tabParentFile);
  }
}

void TfrmMain::ShowListSourceFile(tree::PLazyNode Node) {
  const TDelphiFile* file = Node ? ListUnit(treeUnitsList, Node) : nullptr;
  if (HasFile(file)) LoadPane(memListFile, file->FUnitInfo->Filename());
}

}  // namespace app
