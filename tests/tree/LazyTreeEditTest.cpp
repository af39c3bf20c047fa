// In-place editing: starting, ending and cancelling an edit through the
// tree's entry points, the editor's place over its cell, the edit timer,
// and an edited node that goes while its editor is open.
#include <filesystem>

#include "platform/rtl/Strings.h"
#include "platform/vcl/PngImage.h"
#include "platform/win/Gdi.h"
#include "platform/win/WinTestInput.h"
#include "platform/rtl/CodePages.h"
#include "tests/tree/LazyStringTreeFixture.h"
#include "tree/LazyTreeEdit.h"
#include "tree/internal/LazyTreeShared.h"

namespace tree_test {
namespace {

// An editor that notes what the tree asks of it.
class TNotingEditLink : public TInterfacedObject, public virtual ILTEditLink {
  QM_CLASS(TNotingEditLink, TInterfacedObject)
  QM_INTERFACES(ILTEditLink)
 public:
  // The calls in the order they arrived, so that a test can compare the whole sequence at once.
  std::vector<String> Calls;
  std::vector<TRect> Bounds;
  // The comma operator notes the call and then yields true, so this editor agrees to every request
  // and a refusal can only come from the tree.
  bool BeginEdit() override { return Calls.push_back(u"begin"), true; }
  bool CancelEdit() override { return Calls.push_back(u"cancel"), true; }
  bool EndEdit() override { return Calls.push_back(u"end"), true; }
  bool PrepareEdit(TBaseLazyTree*, PLazyNode, TColumnIndex) override { return Calls.push_back(u"prepare"), true; }
  // Answers with the last rectangle the tree set, or an empty one before the first.
  TRect GetBounds() override { return Bounds.empty() ? TRect{} : Bounds.back(); }
  void ProcessMessage(TMessage&) override {}
  void SetBounds(const TRect& r) override { Bounds.push_back(r); }
};
QM_CLASS_IMPL(TNotingEditLink)

// A tree whose cells hold 40 pixels of text.
class TWideTextTree : public TTestTree {
  QM_CLASS_INLINE(TWideTextTree, TTestTree)
 public:
  explicit TWideTextTree(TComponent* owner) : TTestTree(owner) {}

 protected:
  // A fixed width makes the text rectangle independent of the font. It is also half of the 80
  // pixel columns AddColumns makes, so the edge of the text and the edge of the cell can be told
  // apart.
  Integer DoGetNodeWidth(PLazyNode, TColumnIndex, TCanvas*) override { return 40; }
};

class LazyTreeEdit : public TLazyTreeTest {
 protected:
  // A shown, editable tree of three top-level nodes whose editors are
  // noting links.
  TWideTextTree* NewEditTree() {
    TWideTextTree* t = NewShownTree<TWideTextTree>();
    t->SetBounds(0, 0, 250, 150);
    t->SetRootNodeCount(3);
    AddMisc(t, toEditable);
    // Hold keeps a reference of its own beside the one handed to the tree, so Link can still be
    // read after the tree has dropped its editor. A further edit replaces both, and the earlier
    // link lives on only if someone else holds it.
    t->OnCreateEditor = [this](TBaseLazyTree*, PLazyNode, TColumnIndex, Ref<ILTEditLink>& link) {
      ++Asked;
      Link = NewObject<TNotingEditLink>();
      Hold = Ref<ILTEditLink>(Link);
      link = Hold;
    };
    return t;
  }
  static void AddMisc(TBaseLazyTree* t, TLTMiscOption o) {
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{o});
  }
  static void AddColumns(TBaseLazyTree* t, int count) {
    for (int i = 0; i < count; ++i) t->Header()->Columns()->Add()->SetWidth(80);
    // The header is made visible because the column check in EditNode depends on whether a header
    // is shown.
    t->Header()->SetOptions(t->Header()->Options() + TLTHeaderOptions{hoVisible});
  }
  void TearDown() override {
    TLazyTreeTest::TearDown();
    // The base teardown runs first, while Hold still keeps the last link alive. Link is cleared
    // before Hold, since releasing Hold may destroy the object it points to.
    Link = nullptr;
    Hold = nullptr;
  }
  int Asked = 0;
  TNotingEditLink* Link = nullptr;  // the last editor made, held by Hold
  Ref<ILTEditLink> Hold;
};

TEST_F(LazyTreeEdit, EditNodeOpensAnEditorOnlyWhereEditingIsAllowed) {
  enum TRefusal { rfNone, rfReadOnly, rfNotEditable, rfDisabled, rfOnEditing, rfFocusRefused };
  // Each refusal gets a tree of its own, so that an option or handler from one pass cannot cause
  // the refusal in the next.
  for (TRefusal refusal : {rfReadOnly, rfNotEditable, rfDisabled, rfOnEditing, rfFocusRefused, rfNone}) {
    SCOPED_TRACE(refusal);
    TWideTextTree* t = NewEditTree();
    PLazyNode node = t->GetFirst();
    switch (refusal) {
      // toEditable stays set here, so this shows that read-only wins over it.
      case rfReadOnly: AddMisc(t, toReadOnly); break;
      case rfNotEditable:
        t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() - TLTMiscOptions{toEditable});
        break;
      case rfDisabled: t->SetEnabled(false); break;
      case rfOnEditing:
        t->OnEditing = [](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& allowed) { allowed = false; };
        break;
      case rfFocusRefused:
        // Opening an edit moves the focus to its node, so a handler that refuses the focus stops
        // the edit as well.
        t->OnFocusChanging = [](TBaseLazyTree*, PLazyNode, PLazyNode, TColumnIndex, TColumnIndex, bool& allowed) {
          allowed = false;
        };
        break;
      case rfNone: break;
    }
    Asked = 0;
    const bool opened = t->EditNode(node, ColumnNone);
    EXPECT_EQ(opened, refusal == rfNone);
    EXPECT_EQ(t->IsEditing(), opened);
    // A refusal has to come before the editor is asked for: the count stays 0 and no link is
    // created.
    EXPECT_EQ(Asked, opened ? 1 : 0);
    if (opened) {
      EXPECT_EQ(t->FocusedNode(), node);
      // The editor is prepared for its cell before it is told to begin, and each happens once.
      EXPECT_EQ(Link->Calls, (std::vector<String>{u"prepare", u"begin"}));
      // While an edit is open another call answers so and opens nothing.
      EXPECT_TRUE(t->EditNode(t->GetNext(node), ColumnNone));
      EXPECT_EQ(Asked, 1);
      EXPECT_EQ(t->FocusedNode(), node);
      EXPECT_TRUE(t->EndEditNode());
      EXPECT_FALSE(t->IsEditing());
    }
    t->OnEditing = nullptr;
    t->OnFocusChanging = nullptr;
  }
}

TEST_F(LazyTreeEdit, EditNodeChecksItsNodeAndColumn) {
  TWideTextTree* t = NewEditTree();
  AddColumns(t, 3);
  // Returns the text of the failed assertion, or an empty string when the call went through.
  auto message = [&](PLazyNode node, TColumnIndex column) -> String {
    try {
      t->EditNode(node, column);
    } catch (const EAssertionFailed& e) {
      return e.Message();
    }
    return u"";
  };
  EXPECT_TRUE(StartsStr(u"Node must not be nil.", message(nullptr, 0)));
  // Three columns make 0 to 2 valid: 3 is the first index past the end, 5 lies further out and -2
  // is below. The value -1 is left out because the message itself names it for a tree without a
  // header.
  for (TColumnIndex bad : {5, 3, -2})
    EXPECT_TRUE(StartsStr(u"Column must be a valid column index (-1 if no header is shown).",
                          message(t->GetFirst(), bad)))
        << bad;
  EXPECT_EQ(Asked, 0);
  // The highest valid index still opens an edit, so the limit is not one too low.
  EXPECT_TRUE(t->EditNode(t->GetFirst(), 2));
  EXPECT_TRUE(t->CancelEditNode());
}

TEST_F(LazyTreeEdit, CancellingWithNothingOpenAnswersTrueAndTellsNobody) {
  TWideTextTree* t = NewEditTree();
  // Both handlers raise the same counter, so a 0 means that neither ran and a 1 that just one of
  // them ran, once.
  int told = 0;
  t->OnEditCancelled = [&](TBaseLazyTree*, TColumnIndex) { ++told; };
  t->OnEdited = [&](TBaseLazyTree*, PLazyNode, TColumnIndex) { ++told; };
  EXPECT_TRUE(t->CancelEditNode());
  EXPECT_TRUE(t->EndEditNode());
  // A tree that was never shown gives the same answer.
  TTestTree* windowless = NewTree();
  EXPECT_TRUE(windowless->CancelEditNode());
  EXPECT_EQ(told, 0);
  // An open edit cancelled: told once, then nothing more to cancel.
  ASSERT_TRUE(t->EditNode(t->GetFirst(), ColumnNone));
  EXPECT_TRUE(t->CancelEditNode());
  EXPECT_EQ(told, 1);
  EXPECT_EQ(Link->Calls.back(), u"cancel");
  EXPECT_FALSE(t->IsEditing());
  EXPECT_TRUE(t->CancelEditNode());
  EXPECT_EQ(told, 1);
}

TEST_F(LazyTreeEdit, TheEditTimerStartsThePendingEdit) {
  TWideTextTree* t = NewEditTree();
  t->SetFocusedNode(t->GetFirst());
  // The message is sent straight to the window, so the edit starts within this call and no real
  // timer has to run out. No node is named in it: the focused one is edited, hence the
  // SetFocusedNode before.
  SendMessage(t->Handle(), WM_TIMER, tree_detail::EditTimer, 0);
  EXPECT_TRUE(t->IsEditing());
  EXPECT_EQ(Asked, 1);
}

TEST_F(LazyTreeEdit, TheEditorLiesOverTheCellsTextOrReachesTheCellsFarEdge) {
  TWideTextTree* t = NewEditTree();
  AddColumns(t, 2);
  // With right alignment the text lies at the right end of column 1, so the free space the editor
  // can grow into is on its left.
  t->Header()->Columns()->Items(1)->SetAlignment(taRightJustify);
  PLazyNode node = t->GetNext(t->GetFirst());
  struct TCase {
    TColumnIndex Column;
    bool GridExtensions, GridLines;
  };
  // One case has neither option, two have the grid extensions with the text on either side, and
  // one has the grid line alone.
  for (const TCase& c : {TCase{0, false, false}, TCase{0, true, false}, TCase{1, true, false}, TCase{1, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.Column << c.GridExtensions << c.GridLines);
    // The same tree serves all the cases, so each option is taken out first and put back only
    // where the case asks for it.
    TLTMiscOptions misc = t->TreeOptions()->MiscOptions() - TLTMiscOptions{toGridExtensions};
    if (c.GridExtensions) misc.Include(toGridExtensions);
    t->TreeOptions()->SetMiscOptions(misc);
    TLTPaintOptions paint = t->TreeOptions()->PaintOptions() - TLTPaintOptions{toShowHorzGridLines};
    if (c.GridLines) paint.Include(toShowHorzGridLines);
    t->TreeOptions()->SetPaintOptions(paint);
    ASSERT_TRUE(t->EditNode(node, c.Column));
    ASSERT_FALSE(Link->Bounds.empty());
    const TRect got = Link->Bounds.back();
    // The third argument selects the rectangle of the text; with false the call gives that of the
    // whole cell.
    const TRect text = t->GetDisplayRect(node, c.Column, true, true);
    const TRect cell = t->GetDisplayRect(node, c.Column, false);
    EXPECT_EQ(got.Top, text.Top);
    // A horizontal grid line takes the lowest pixel row of the cell, so the editor ends one pixel
    // higher to leave it visible.
    EXPECT_EQ(got.Bottom, text.Bottom - (c.GridLines ? 1 : 0));
    const bool right = c.Column == 1;
    // With grid extensions the editor keeps the edge where the text is aligned and stretches the
    // other to the cell. Column 0 keeps its left edge and grows to the right; column 1 keeps its
    // right edge and grows to the left. Without them both edges are those of the text.
    EXPECT_EQ(got.Left, c.GridExtensions && right ? cell.Left : text.Left);
    EXPECT_EQ(got.Right, c.GridExtensions && !right ? cell.Right : text.Right);
    // The edit has to end before the next pass: EditNode also answers true while one is open, but
    // would make no new editor.
    EXPECT_TRUE(t->EndEditNode());
  }
}

// Freeing the node being edited, or a node above it, cancels the edit
// first: the editor would otherwise store its text in freed memory.
TEST_F(LazyTreeEdit, DeletingTheEditedNodeOrItsParentCancelsTheEditFirst) {
  enum TGo { goNode, goParent, goChildren, goClear };
  for (TGo go : {goNode, goParent, goChildren, goClear}) {
    SCOPED_TRACE(go);
    TWideTextTree* t = NewEditTree();
    PLazyNode parent = t->GetFirst();
    t->SetChildCount(parent, 2);
    // The parent is expanded so that the child to be edited is a visible row.
    t->SetExpanded(parent, true);
    PLazyNode node = t->GetFirstChild(parent);
    std::vector<String> events;
    t->OnEdited = [&](TBaseLazyTree*, PLazyNode, TColumnIndex) { events.push_back(u"edited"); };
    t->OnEditCancelled = [&](TBaseLazyTree*, TColumnIndex) { events.push_back(u"cancelled"); };
    // The handler only compares the node's address and asks the tree whether it is still editing
    // at that moment, which shows whether the cancel came before the node was freed. Other nodes
    // freed along the way are not noted.
    t->OnFreeNode = [&, node](TBaseLazyTree* sender, PLazyNode n) {
      if (n == node) events.push_back(sender->IsEditing() ? u"freed while editing" : u"freed");
    };
    ASSERT_TRUE(t->EditNode(node, ColumnNone));
    TNotingEditLink* link = Link;
    switch (go) {
      case goNode: t->DeleteNode(node); break;
      case goParent: t->DeleteNode(parent); break;
      case goChildren: t->DeleteChildren(parent); break;
      case goClear: t->Clear(); break;
    }
    // The list would also hold "edited" if the text had been accepted, so this rules out both a
    // wrong order and a stored text.
    EXPECT_EQ(events, (std::vector<String>{u"cancelled", u"freed"}));
    EXPECT_EQ(link->Calls, (std::vector<String>{u"prepare", u"begin", u"cancel"}));
    EXPECT_FALSE(t->IsEditing());
    // The handlers refer to events, which ends with this pass, while the tree lives on and can
    // still free nodes later.
    t->OnEdited = nullptr;
    t->OnEditCancelled = nullptr;
    t->OnFreeNode = nullptr;
  }
}

// ---------------------------------------------------------------------------
// The string tree's own editor, driven by real keys and clicks

class LazyStringEdit : public TLazyTreeTest {
 protected:
  // A string tree on a shown form, editable, whose cells show and store
  // the texts given; a button beside it to click away to.
  TTextTree* NewTextTree(std::vector<String> texts, int columns = 0) {
    // The member takes the texts over because the handlers below run long after this function has
    // returned.
    FTexts = std::move(texts);
    TForm* f = NewForm(300, 200);
    TTextTree* t = Add<TTextTree>(f);
    MMXPresent = false;
    t->SetBounds(0, 0, 220, 150);
    Other = Add<TButton>(f);
    // The tree ends at x = 220, so a click on the button never lands in it.
    Other->SetBounds(230, 10, 60, 24);
    for (int i = 0; i < columns; ++i) t->Header()->Columns()->Add()->SetWidth(100);
    if (columns) t->Header()->SetOptions(t->Header()->Options() + TLTHeaderOptions{hoVisible});
    t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{toEditable});
    // Columns after the first show the text with a prefix: for "Second", column 1 gives "col
    // Second". Column 0 and a tree without columns give it plain. A row beyond the stored texts
    // leaves the text as it was passed in.
    t->OnGetText = [this](TBaseLazyTree*, PLazyNode n, TColumnIndex c, TVSTTextType, String& text) {
      if (n->Index < FTexts.size()) text = c > 0 ? u"col " + FTexts[n->Index] : FTexts[n->Index];
    };
    // The new text is noted for counting and also stored, so that OnGetText shows it from then on.
    // The column plays no part: every column of a row writes to the same entry.
    t->OnNewText = [this](TBaseLazyTree*, PLazyNode n, TColumnIndex, const String& text) {
      NewTexts.push_back(text);
      FTexts[n->Index] = text;
    };
    t->OnCreateEditor = [this](TBaseLazyTree*, PLazyNode, TColumnIndex, Ref<ILTEditLink>& link) {
      Link = NewObject<TStringEditLink>();
      Hold = Ref<ILTEditLink>(Link);
      link = Hold;
    };
    t->SetRootNodeCount(static_cast<uint32_t>(FTexts.size()));
    // Typed keys go to the focused window, so the tree must have the focus before an edit begins.
    t->SetFocus();
    Pump();
    return t;
  }
  void TearDown() override {
    TLazyTreeTest::TearDown();
    Hold = nullptr;
  }
  // The editor's control while it shows.
  TLTEdit* Editor() const { return Link ? Link->Edit() : nullptr; }
  const String& TextOf(int index) const { return FTexts[static_cast<size_t>(index)]; }
  // The edit control's text typed over its selection.
  void Type(const String& text) {
    // The typed keys arrive as messages, and pumping lets the editor handle them before the test
    // goes on. Since the whole text is selected when an edit opens, the first typing replaces it.
    TestTypeText(text);
    Pump();
  }

  TButton* Other = nullptr;
  std::vector<String> NewTexts;
  TStringEditLink* Link = nullptr;  // the last editor made, held by Hold
  Ref<ILTEditLink> Hold;

 private:
  std::vector<String> FTexts;
};

TEST_F(LazyStringEdit, EnterKeepsTheTypedTextAndEscapeDropsIt) {
  for (BYTE key : {VK_RETURN, VK_ESCAPE}) {
    SCOPED_TRACE(key);
    TTextTree* t = NewTextTree({u"First", u"Second"});
    NewTexts.clear();
    PLazyNode first = t->GetFirst();
    ASSERT_TRUE(t->EditNode(first, ColumnNone));
    TLTEdit* edit = Editor();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->Text(), u"First");
    EXPECT_EQ(edit->SelLength(), 5) << "the whole text is selected";
    // The flag can still be read after the control is gone, which the pointer edit cannot.
    auto alive = edit->Watch();
    Type(u"Changed");
    TestPressKey(key);
    Pump();
    Hold = nullptr;  // the tree has let go of its editor; so does the test
    EXPECT_FALSE(t->IsEditing());
    // The focus returns to the tree with either key, so keyboard use can go on from there.
    EXPECT_TRUE(t->Focused());
    EXPECT_EQ(TextOf(0), key == VK_RETURN ? u"Changed" : u"First");
    EXPECT_EQ(NewTexts.size(), key == VK_RETURN ? 1u : 0u) << "OnNewText once for the changed text";
    // The messages still waiting get another turn before the flag is read, as the control does not
    // go away within the key press itself.
    Pump();
    EXPECT_FALSE(*alive) << "the control freed itself once the edit was over";
  }
}

// In a multi-line row Enter breaks the line and Ctrl+Enter ends the edit.
TEST_F(LazyStringEdit, AMultiLineRowTakesEnterAsALineBreakAndEndsOnCtrlEnter) {
  TTextTree* t = NewTextTree({u"Top"});
  PLazyNode node = t->GetFirst();
  t->SetMultiLine(node, true);
  // The row is made high enough for two lines of text.
  t->SetNodeHeight(node, 40);
  ASSERT_TRUE(t->EditNode(node, ColumnNone));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_NE(GetWindowLongPtr(Editor()->Handle(), GWL_STYLE) & WS_VSCROLL, 0) << "a multi-line editor scrolls down";
  Type(u"One");
  TestPressKey(VK_RETURN);
  Pump();
  EXPECT_TRUE(t->IsEditing());
  Type(u"Two");
  // Only the Ctrl key separates this from the Enter above, which added a line and left the edit
  // open.
  TestPressKey(VK_RETURN, TestCtrl);
  Pump();
  EXPECT_FALSE(t->IsEditing());
  // The line break is stored as carriage return and line feed, and the Ctrl+Enter that ended the
  // edit added none of its own.
  EXPECT_EQ(TextOf(0), u"One\r\nTwo");
}

TEST_F(LazyStringEdit, LosingTheFocusKeepsTheTextOnlyWithAutoAccept) {
  for (bool accept : {true, false}) {
    SCOPED_TRACE(accept);
    TTextTree* t = NewTextTree({u"First"});
    // The string options belong to the string tree's own options class, hence the cast from the
    // general type.
    auto* options = static_cast<TCustomStringTreeOptions*>(t->TreeOptions());
    EXPECT_TRUE(options->StringOptions().Contains(toAutoAcceptEditChange)) << "on by default";
    if (!accept) options->SetStringOptions(options->StringOptions() - TLTStringOptions{toAutoAcceptEditChange});
    ASSERT_TRUE(t->EditNode(t->GetFirst(), ColumnNone));
    Type(u"Typed");
    // A real click gives the button the focus, so the editor closes because it lost the focus and
    // not because the tree was told to end the edit.
    TestClick(Other->Handle(), 5, 5);
    Pump();
    EXPECT_FALSE(t->IsEditing());
    // The edit is over in both passes; the option decides only whether "Typed" is stored or
    // dropped.
    EXPECT_EQ(TextOf(0), accept ? u"Typed" : u"First");
  }
}

TEST_F(LazyStringEdit, TabMovesTheEditorDownAndOnTheLastRowEndsWithNoNodeFocused) {
  TTextTree* t = NewTextTree({u"One", u"Two"});
  PLazyNode one = t->GetFirst();
  PLazyNode two = t->GetNext(one);
  ASSERT_TRUE(t->EditNode(one, ColumnNone));
  Type(u"Uno");
  // Tab does three things here: it stores "Uno", moves the focus to the next row and opens an edit
  // there.
  TestPressKey(VK_TAB);
  Pump();
  EXPECT_EQ(TextOf(0), u"Uno");
  EXPECT_TRUE(t->IsEditing());
  EXPECT_EQ(t->FocusedNode(), two);
  ASSERT_NE(Editor(), nullptr);
  // The second edit made a new link, so Editor() now gives the control over row two, filled with
  // that row's text.
  EXPECT_EQ(Editor()->Text(), u"Two");
  TestPressKey(VK_TAB);
  Pump();
  EXPECT_FALSE(t->IsEditing());
  // No row follows, so the edit ends without a new one, and the focus is cleared instead of
  // staying on the last row.
  EXPECT_EQ(t->FocusedNode(), nullptr);
}

TEST_F(LazyStringEdit, ANarrowCellGetsAnEditorThirtyPixelsWide) {
  TTextTree* t = NewTextTree({u"i", u"A longer text"}, 2);
  // The cell is narrower than the smallest editor, and its text is a single narrow letter, so
  // neither could account for a width of 30.
  t->Header()->Columns()->Items(0)->SetWidth(20);
  ASSERT_TRUE(t->EditNode(t->GetFirst(), 0));
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->Width(), 30);
  // Without this the next EditNode would answer true for the edit still open and the first editor
  // would be measured again.
  EXPECT_TRUE(t->EndEditNode());
  // A wide cell's editor fits its text and stays in the tree's client area.
  ASSERT_TRUE(t->EditNode(t->GetNext(t->GetFirst()), 1));
  EXPECT_GT(Editor()->Width(), 30);
  // The longer text may not push the right edge of the editor out of the tree.
  EXPECT_LE(Editor()->BoundsRect().Right, t->ClientWidth());
}

TEST_F(LazyStringEdit, ASecondEndOrCancelAnswersFalseAndChangesNothing) {
  TTextTree* t = NewTextTree({u"First"});
  ASSERT_TRUE(t->EditNode(t->GetFirst(), ColumnNone));
  Type(u"Kept");
  ASSERT_TRUE(t->EndEditNode());
  EXPECT_EQ(TextOf(0), u"Kept");
  // The first end has noted "Kept". Clearing the list makes sure that anything found later came
  // from the second calls.
  NewTexts.clear();
  // These go to the link itself and not through the tree, whose own methods answer true when
  // nothing is open. Hold keeps the link alive after the tree has released it.
  EXPECT_FALSE(Link->EndEdit());
  EXPECT_FALSE(Link->CancelEdit());
  EXPECT_TRUE(NewTexts.empty());
  EXPECT_EQ(TextOf(0), u"Kept");
}

// The reliability rules: the edited node going, or the whole tree, takes
// the editor with it and nothing is written anywhere.
TEST_F(LazyStringEdit, TheEditorGoesWithItsNodeOrItsTreeAndWritesNothing) {
  TTextTree* t = NewTextTree({u"First", u"Second"});
  ASSERT_TRUE(t->EditNode(t->GetFirst(), ColumnNone));
  Type(u"Lost");
  // The node goes in the middle of the edit, with typed text not yet stored; that text must be
  // dropped and not written to a row.
  t->DeleteNode(t->GetFirst());
  Pump();
  EXPECT_FALSE(t->IsEditing());
  EXPECT_TRUE(NewTexts.empty());
  // The former second node is now the first, and the tree accepts a new edit after the cancelled
  // one.
  ASSERT_TRUE(t->EditNode(t->GetFirst(), ColumnNone));
  Type(u"Also lost");
  auto alive = Editor()->Watch();
  // No messages are pumped between this and the next check, so the control has to be gone by the
  // time the tree is destroyed.
  FreeObject(t);
  EXPECT_FALSE(*alive) << "the control does not outlive its tree";
  EXPECT_TRUE(NewTexts.empty());
}

// A picture for a person: two columns, a caption cut short, a row of two
// lines and the editor open over a cell.
TEST_F(LazyStringEdit, APictureShowsTheEditorOpenOverACell) {
  TTextTree* t = NewTextTree({u"Short", u"A caption much too long for its column", u"Two lines\r\nof text", u"Edited"}, 2);
  t->SetBounds(0, 0, 220, 150);
  // The third row is the one whose text has a line break.
  PLazyNode multi = t->GetNext(t->GetNext(t->GetFirst()));
  t->SetMultiLine(multi, true);
  t->SetNodeHeight(multi, 34);
  ASSERT_TRUE(t->EditNode(t->GetLast(), 0));
  Type(u"Being edited");
  Pump();
  // Paints what is still outstanding at once, as the copy below takes whatever the screen shows at
  // that moment.
  UpdateWindow(t->Handle());
  // The header lies above the client area, so the origin moves up by its height and the picture
  // grows by the same amount.
  const TPoint origin = t->ClientToScreen(TPoint{0, -t->Header()->Height()});
  const Integer w = t->ClientWidth(), h = t->ClientHeight() + t->Header()->Height();
  TOwned<TBitmap> picture = MakeOwned<TBitmap>(w, h);
  HDC screen = GetDC(nullptr);
  // Copying from the screen brings in the editor, which is a window of its own over the tree.
  BitBlt(picture->Canvas()->Handle(), 0, 0, w, h, screen, origin.X, origin.Y, SRCCOPY);
  ReleaseDC(nullptr, screen);
  TOwned<TPngImage> png = MakeOwned<TPngImage>();
  png->Assign(picture.get());
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  // An existing directory is no error here, so repeated runs overwrite the same picture.
  std::filesystem::create_directories(dir);
  png->SaveToFile(UTF8ToString((dir / "string_tree_open_editor.png").string()));
  EXPECT_TRUE(std::filesystem::exists(dir / "string_tree_open_editor.png"));
  // The editor's white field lies over the edited cell.
  const TRect cell = t->GetDisplayRect(t->GetLast(), 0, false);
  // The two pixels left out on each side keep the border of the editor from being counted.
  EXPECT_GT(CountColor(Editor(), TRect{2, 2, Editor()->Width() - 2, Editor()->Height() - 2}, Rgb(clWindow)), 20);
  // The editor may begin a little above its cell, by 4 pixels at most.
  EXPECT_GE(Editor()->Top(), cell.Top - 4);
}

}  // namespace
}  // namespace tree_test
