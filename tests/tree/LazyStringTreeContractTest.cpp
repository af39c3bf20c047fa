// What the trees built on the string tree rely on: a descendant that
// overrides the inherited operations they override is called with the
// arguments they read, its options are the ones it names, and each
// inherited operation still fires its event.
#include <ostream>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/vcl/ImgList.h"

#include "tests/tree/LazyTreeFixture.h"
#include "tree/LazyStringTree.h"

namespace tree_test {
namespace {

// One call of an override or of an event, with what it was given.
struct TCall {
  String Name;
  PLazyNode Node = nullptr;
  PLazyNode Other = nullptr;
  TColumnIndex Column = ColumnInvalid;
  friend bool operator==(const TCall&, const TCall&) = default;
  friend void PrintTo(const TCall& c, std::ostream* os) {
    *os << UTF8Encode(c.Name) << "(" << c.Node << ", " << c.Other << ", " << c.Column << ")";
  }
};

class TContractTree : public TCustomLazyStringTree {
  QM_CLASS(TContractTree, TCustomLazyStringTree)
 public:
  explicit TContractTree(TComponent* owner) : TCustomLazyStringTree(owner) {}
  std::vector<TCall> Calls;
  // The calls of one name, in order.
  std::vector<TCall> Of(const String& name) const {
    std::vector<TCall> r;
    for (const TCall& c : Calls)
      if (c.Name == name) r.push_back(c);
    return r;
  }
  Integer Search(PLazyNode node, const String& text) { return DoIncrementalSearch(node, text); }

 protected:
  void Log(const char16_t* name, PLazyNode node, PLazyNode other = nullptr, TColumnIndex column = ColumnInvalid) {
    Calls.push_back(TCall{name, node, other, column});
  }
  void DoAfterCellPaint(TCanvas* canvas, PLazyNode node, TColumnIndex column, const TRect& cellRect) override {
    EXPECT_NE(canvas, nullptr);
    EXPECT_LT(cellRect.Left, cellRect.Right);
    Log(u"DoAfterCellPaint", node, nullptr, column);
    inherited::DoAfterCellPaint(canvas, node, column, cellRect);
  }
  void DoChecked(PLazyNode node) override {
    Log(u"DoChecked", node);
    inherited::DoChecked(node);
  }
  Integer DoCompareNodes(PLazyNode node1, PLazyNode node2, TColumnIndex column) override {
    Log(u"DoCompareNodes", node1, node2, column);
    return inherited::DoCompareNodes(node1, node2, column);
  }
  void DoFocusChanged(PLazyNode node, TColumnIndex column) override {
    Log(u"DoFocusChanged", node, nullptr, column);
    inherited::DoFocusChanged(node, column);
  }
  void DoFreeNode(PLazyNode node) override {
    Log(u"DoFreeNode", node);
    inherited::DoFreeNode(node);
  }
  TCustomImageList* DoGetImageIndex(PLazyNode node, TLTImageKind kind, TColumnIndex column, bool& ghosted,
                                    Integer& index) override {
    // As the log view does: its own index first, then the event.
    if (kind == ikNormal) index = 0;
    Log(kind == ikNormal ? u"DoGetImageIndex" : u"DoGetImageIndex(other kind)", node, nullptr, column);
    return inherited::DoGetImageIndex(node, kind, column, ghosted, index);
  }
  void DoHeaderClick(const TLTHeaderHitInfo& hitInfo) override {
    Log(u"DoHeaderClick", nullptr, nullptr, hitInfo.Column);
    inherited::DoHeaderClick(hitInfo);
  }
  Integer DoIncrementalSearch(PLazyNode node, const String& text) override {
    Log(u"DoIncrementalSearch", node);
    return inherited::DoIncrementalSearch(node, text);
  }
  void DoInitNode(PLazyNode parent, PLazyNode node, TLazyNodeInitStates& initialStates) override {
    Log(u"DoInitNode", parent, node);
    inherited::DoInitNode(parent, node, initialStates);
  }
  void PaintNodeContent(TLTPaintInfo& paintInfo) override {
    Log(u"PaintNodeContent", paintInfo.Node, nullptr, paintInfo.Column);
    inherited::PaintNodeContent(paintInfo);
  }
  void DoGetText(PLazyNode node, TColumnIndex column, TVSTTextType textType, String& text) override {
    Log(textType == ttNormal ? u"DoGetText" : u"DoGetText(static)", node, nullptr, column);
    inherited::DoGetText(node, column, textType, text);
  }
  void DoPaintText(PLazyNode node, TCanvas* canvas, TColumnIndex column, TVSTTextType textType) override {
    EXPECT_NE(canvas, nullptr);
    Log(textType == ttNormal ? u"DoPaintText" : u"DoPaintText(static)", node, nullptr, column);
    inherited::DoPaintText(node, canvas, column, textType);
  }
  TClass GetOptionsClass() override { return TStringTreeOptions::StaticClass(); }
  void InitNode(PLazyNode node) override {
    Log(u"InitNode", node);
    inherited::InitNode(node);
  }
};
QM_CLASS_IMPL(TContractTree)

class LazyStringTreeContract : public TLazyTreeTest {
 protected:
  // A shown tree of two columns with `count` top-level nodes, its events
  // logging into the same list as the overrides, with an "ev:" prefix.
  TContractTree* NewContractTree(uint32_t count) {
    TContractTree* t = NewShownTree<TContractTree>();
    t->SetBounds(0, 0, 250, 150);
    for (int i = 0; i < 2; ++i) t->Header()->Columns()->Add()->SetWidth(100);
    t->Header()->SetOptions(t->Header()->Options() + hoVisible);
    auto log = [t](const char16_t* name, PLazyNode node, PLazyNode other, TColumnIndex column) {
      t->Calls.push_back(TCall{String(u"ev:") + name, node, other, column});
    };
    t->OnAfterCellPaint = [log](TBaseLazyTree*, TCanvas*, PLazyNode node, TColumnIndex column, const TRect&) {
      log(u"AfterCellPaint", node, nullptr, column);
    };
    t->OnChecked = [log](TBaseLazyTree*, PLazyNode node) { log(u"Checked", node, nullptr, ColumnInvalid); };
    t->OnCompareNodes = [log](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex column, Integer& result) {
      log(u"CompareNodes", a, b, column);
      result = a->Index < b->Index ? 1 : -1;
    };
    t->OnFocusChanged = [log](TBaseLazyTree*, PLazyNode node, TColumnIndex column) {
      log(u"FocusChanged", node, nullptr, column);
    };
    t->OnFreeNode = [log](TBaseLazyTree*, PLazyNode node) { log(u"FreeNode", node, nullptr, ColumnInvalid); };
    t->OnGetImageIndex = [log](TBaseLazyTree*, PLazyNode node, TLTImageKind kind, TColumnIndex column, bool&,
                               Integer&) {
      if (kind == ikNormal) log(u"GetImageIndex", node, nullptr, column);
    };
    t->OnHeaderClick = [log](TLTHeader*, TLTHeaderHitInfo info) { log(u"HeaderClick", nullptr, nullptr, info.Column); };
    t->OnIncrementalSearch = [log](TBaseLazyTree*, PLazyNode node, const String&, Integer& result) {
      log(u"IncrementalSearch", node, nullptr, ColumnInvalid);
      result = 0;
    };
    t->OnInitNode = [log](TBaseLazyTree*, PLazyNode parent, PLazyNode node, TLazyNodeInitStates&) {
      log(u"InitNode", parent, node, ColumnInvalid);
    };
    t->OnGetText = [log](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType, String& text) {
      log(u"GetText", node, nullptr, column);
      text = u"Text " + String(1, static_cast<Char>(u'0' + node->Index));
    };
    t->OnPaintText = [log](TBaseLazyTree*, TCanvas*, PLazyNode node, TColumnIndex column, TVSTTextType) {
      log(u"PaintText", node, nullptr, column);
    };
    t->SetRootNodeCount(count);
    return t;
  }
  static void PaintWhole(TBaseLazyTree* t) {
    TOwned<TBitmap> b = MakeOwned<TBitmap>(t->ClientWidth(), t->ClientHeight());
    t->PaintTree(b->Canvas(), TRect{0, 0, b->Width(), b->Height()}, TPoint{0, 0},
                 TLTInternalPaintOptions{poBackground, poColumnColor, poDrawSelection, poGridLines});
  }
  // Each override was called with these arguments, each time followed by
  // its event with the same ones.
  static void ExpectEachFiresItsEvent(const TContractTree* t, const String& name, const String& event) {
    const std::vector<TCall> calls = t->Of(name);
    std::vector<TCall> events = t->Of(u"ev:" + event);
    for (TCall& e : events) e.Name = name;
    EXPECT_FALSE(calls.empty()) << UTF8Encode(name);
    EXPECT_EQ(calls, events) << UTF8Encode(name);
  }
};

TEST_F(LazyStringTreeContract, TheOptionsAreTheClassTheDescendantNames) {
  TContractTree* t = NewContractTree(0);
  EXPECT_EQ(t->GetOptions()->ClassType(), TStringTreeOptions::StaticClass());
  EXPECT_EQ(t->TreeOptions(), t->GetOptions());
}

TEST_F(LazyStringTreeContract, InitialisingAndReadingANodeReachTheOverridesAndTheirEvents) {
  TContractTree* t = NewContractTree(2);
  PLazyNode first = t->RootNode()->FirstChild;
  t->Calls.clear();
  EXPECT_EQ(t->GetText(first, 1), u"Text 0");
  const std::vector<TCall> expected = {
      {u"InitNode", first, nullptr, ColumnInvalid},  {u"DoInitNode", nullptr, first, ColumnInvalid},
      {u"ev:InitNode", nullptr, first, ColumnInvalid}, {u"DoGetText", first, nullptr, 1},
      {u"ev:GetText", first, nullptr, 1},
  };
  EXPECT_EQ(t->Calls, expected);
  // Initialised once.
  t->Calls.clear();
  t->GetText(first, 0);
  EXPECT_TRUE(t->Of(u"InitNode").empty());
}

TEST_F(LazyStringTreeContract, PaintingReachesTheCellTextAndImageOverrides) {
  TContractTree* t = NewContractTree(2);
  TOwned<TImageList> images = MakeOwned<TImageList>(static_cast<TComponent*>(nullptr));
  images->SetWidth(16);
  images->SetHeight(16);
  TOwned<TBitmap> glyph = MakeOwned<TBitmap>(16, 16);
  images->Add(glyph.get(), nullptr);
  t->SetImages(images.get());
  t->Calls.clear();
  PaintWhole(t);
  PLazyNode first = t->RootNode()->FirstChild;
  for (TColumnIndex column : {0, 1}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(t->Of(u"PaintNodeContent")[static_cast<size_t>(column)], (TCall{u"PaintNodeContent", first, nullptr, column}));
  }
  ExpectEachFiresItsEvent(t, u"DoAfterCellPaint", u"AfterCellPaint");
  ExpectEachFiresItsEvent(t, u"DoPaintText", u"PaintText");
  ExpectEachFiresItsEvent(t, u"DoGetImageIndex", u"GetImageIndex");
  EXPECT_EQ(t->Of(u"PaintNodeContent").size(), 4u);
  EXPECT_EQ(t->Of(u"DoAfterCellPaint").size(), 4u);
  t->SetImages(nullptr);
}

TEST_F(LazyStringTreeContract, ChecksSortsFocusHeaderClicksSearchesAndDeletionsReachTheirOverrides) {
  TContractTree* t = NewContractTree(3);
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + toCheckSupport);
  PLazyNode first = t->GetFirst();
  t->SetCheckType(first, ctCheckBox);
  t->SetCheckState(first, csCheckedNormal);
  ExpectEachFiresItsEvent(t, u"DoChecked", u"Checked");
  EXPECT_EQ(t->Of(u"DoChecked")[0].Node, first);

  PLazyNode last = t->RootNode()->LastChild;
  t->Sort(nullptr, 1, sdAscending);
  ExpectEachFiresItsEvent(t, u"DoCompareNodes", u"CompareNodes");
  for (const TCall& c : t->Of(u"DoCompareNodes")) EXPECT_EQ(c.Column, 1);
  // The handler reversed the order.
  EXPECT_EQ(t->RootNode()->FirstChild, last);
  EXPECT_EQ(t->RootNode()->LastChild, first);

  t->SetFocusedColumn(1);
  t->SetFocusedNode(first);
  ExpectEachFiresItsEvent(t, u"DoFocusChanged", u"FocusChanged");
  EXPECT_EQ(t->Of(u"DoFocusChanged").back(), (TCall{u"DoFocusChanged", first, nullptr, 1}));

  TMessage click{WM_NCRBUTTONUP, 0, 0, 0};
  POINT p{150, -5};
  ClientToScreen(t->Handle(), &p);
  click.LParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  t->Header()->ProcessHeaderMessage(click);
  ExpectEachFiresItsEvent(t, u"DoHeaderClick", u"HeaderClick");
  EXPECT_EQ(t->Of(u"DoHeaderClick")[0].Column, 1);

  EXPECT_EQ(t->Search(first, u"Text"), 0);
  ExpectEachFiresItsEvent(t, u"DoIncrementalSearch", u"IncrementalSearch");

  t->Calls.clear();
  t->DeleteNode(first);
  ExpectEachFiresItsEvent(t, u"DoFreeNode", u"FreeNode");
  EXPECT_EQ(t->Of(u"DoFreeNode"), (std::vector<TCall>{{u"DoFreeNode", first, nullptr, ColumnInvalid}}));
}

}  // namespace
}  // namespace tree_test
