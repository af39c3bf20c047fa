// Hints and tooltips of the tree, shown as a person would see them: the
// mouse rests over the tree, the class library's hint timer runs out on a
// test clock, and the tree's answer decides what its hint window shows.
#include "platform/win/GdiText.h"
#include "platform/win/WinTestInput.h"
#include "tests/tree/LazyStringTreeFixture.h"
#include "tree/LazyDrawTree.h"
#include "tree/LazyTreeHeader.h"

namespace tree_test {
namespace {

// A tree whose cells hold the texts it is given, measured in its font; its
// node hints name the text.
class TCellTextTree : public TTestTree {
  QM_CLASS_INLINE(TCellTextTree, TTestTree)
 public:
  explicit TCellTextTree(TComponent* owner) : TTestTree(owner) {}
  using TBaseLazyTree::GetHintAnimationType;
  std::vector<String> Texts;  // by node index; column 1 gets "x"
  String TextOf(PLazyNode node, TColumnIndex column) const {
    if (column == 1) return u"x";
    return node->Index < Texts.size() ? Texts[node->Index] : String();
  }

 protected:
  Integer DoGetNodeWidth(PLazyNode node, TColumnIndex column, TCanvas* canvas) override {
    if (!canvas) canvas = Canvas();
    canvas->Font()->Assign(Font());
    return canvas->TextWidth(TextOf(node, column)) + 2 * TextMargin();
  }
  String QueryNodeTooltip(PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle& style) override {
    style = hlbDefault;
    return TextOf(node, column);
  }
  String QueryNodeHint(PLazyNode node, TColumnIndex column, TLTTooltipLineBreakStyle& style) override {
    style = hlbDefault;
    return node ? u"About " + TextOf(node, column) : Hint();
  }
};

class LazyTreeHints : public TLazyTreeTest {
 protected:
  void TearDown() override {
    Application()->CancelHint();
    MMXPresent = false;
    TLazyTreeTest::TearDown();
  }
  // A tree on a shown form with two columns (80 and 60 wide) and one row
  // a text, focused and with hints on, hints appearing at once.
  TCellTextTree* NewHintTree(std::vector<String> texts, TLTHintMode mode) {
    TCellTextTree* t = NewShownTree<TCellTextTree>();
    t->SetBounds(0, 0, 250, 150);
    t->Texts = std::move(texts);
    TLTHeader* h = t->Header();
    h->Columns()->Add()->SetWidth(80);
    h->Columns()->Add()->SetWidth(60);
    h->SetOptions(h->Options() + TLTHeaderOptions{hoVisible, hoShowHint});
    t->SetRootNodeCount(static_cast<uint32_t>(t->Texts.size()));
    t->SetShowHint(true);
    t->SetHintMode(mode);
    t->SetHintAnimation(hatNone);
    t->SetFocus();
    Pump();
    return t;
  }
  // The mouse rests at a client point of the tree until the hint pause is
  // over: the idle pass notices it, then the clock runs the pause out.
  void RestAt(TBaseLazyTree* t, int x, int y) {
    TestMouseMove(t->Handle(), x, y);
    Pump();
    Application()->OnIdle = [](TObject*, bool& done) { done = false; };
    Application()->HandleMessage();
    Application()->OnIdle = nullptr;
    FClock.Advance(Application()->HintPause() + 10);
    Pump();
  }
  // The tree's hint window when it shows, else nil.
  static TLazyTreeHintWindow* Shown() {
    auto* w = dynamic_cast<TLazyTreeHintWindow*>(Application()->HintWindow());
    return w && w->HandleAllocated() && IsWindowVisible(w->Handle()) ? w : nullptr;
  }
  static TRect ScreenRect(TControl* c, TRect r) {
    const TPoint p = c->ClientToScreen(TPoint{r.Left, r.Top});
    r.Offset(p.X - r.Left, p.Y - r.Top);
    return r;
  }
  static TRect WindowRect(TWinControl* w) {
    RECT r{};
    GetWindowRect(w->Handle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  // Sends CM_HINTSHOW for a client point as the class library would.
  static LRESULT AskHint(TBaseLazyTree* t, TPoint p, THintInfo& info) {
    info.HintControl = t;
    info.CursorPos = p;
    info.CursorRect = t->ClientRect();
    info.HintPos = t->ClientToScreen(TPoint{p.X, p.Y + 20});
    return t->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
  }
  TTestClock FClock;
};

TEST_F(LazyTreeHints, ATooltipShowsOnlyACutOffCellsFullTextOverTheText) {
  TCellTextTree* t = NewHintTree({u"Fits", u"A caption far too long for its column", u"Another caption cut short"},
                                 hmTooltip);
  PLazyNode fits = t->GetFirst();
  PLazyNode cut = t->GetNext(fits);
  const TRect fitsText = t->GetDisplayRect(fits, 0, true, true);
  RestAt(t, fitsText.Left + 2, fitsText.Top + 5);
  EXPECT_EQ(Shown(), nullptr) << "a text that fits needs no tooltip";
  EXPECT_FALSE(t->TreeStates().Contains(tsHint));

  const TRect cutText = t->GetDisplayRect(cut, 0, true, true);
  RestAt(t, cutText.Left + 10, cutText.Top + 5);
  TLazyTreeHintWindow* w = Shown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->HintData().HintText, u"A caption far too long for its column");
  EXPECT_EQ(w->HintData().Node, cut);
  EXPECT_TRUE(t->TreeStates().Contains(tsHint));
  EXPECT_EQ(t->LastHintRect(), cutText);
  // Over the text itself, its border one pixel round it.
  TRect expected = ScreenRect(t, cutText);
  expected.Inflate(1, 1);
  EXPECT_EQ(WindowRect(w), expected);

  // The next cut-off cell gets its own tooltip after the short pause,
  // which tooltips make no pause at all.
  PLazyNode next = t->GetNext(cut);
  const TRect nextText = t->GetDisplayRect(next, 0, true, true);
  TestMouseMove(t->Handle(), nextText.Left + 10, nextText.Top + 5);
  Pump();
  Application()->OnIdle = [](TObject*, bool& done) { done = false; };
  Application()->HandleMessage();
  Application()->OnIdle = nullptr;
  FClock.Advance(USER_TIMER_MINIMUM);
  Pump();
  w = Shown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->HintData().HintText, u"Another caption cut short");
}

// A multi-line row's tooltip wraps its text in the cell's width; a text
// that fits the cell gets none.
TEST_F(LazyTreeHints, AMultiLineRowsTooltipShowsOnlyWhenItsWrappedTextOverflowsTheCell) {
  TCellTextTree* t = NewHintTree({u"Hi", u"Words enough to wrap over several lines in the cell"}, hmTooltip);
  for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n)) t->SetMultiLine(n, true);
  PLazyNode shortRow = t->GetFirst();
  PLazyNode longRow = t->GetNext(shortRow);
  const TRect shortText = t->GetDisplayRect(shortRow, 0, true);
  RestAt(t, shortText.Left + 2, shortText.Top + 5);
  EXPECT_EQ(Shown(), nullptr);
  const TRect longText = t->GetDisplayRect(longRow, 0, true);
  RestAt(t, longText.Left + 5, longText.Top + 5);
  TLazyTreeHintWindow* w = Shown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->HintData().LineBreakStyle, hlbForceMultiLine);
  EXPECT_GT(WindowRect(w).Height(), 18) << "more than the row's one line";
}

TEST_F(LazyTreeHints, ThePauseIsNoneForTooltipsAndTheSystemsOtherwise) {
  for (TLTHintMode mode : {hmDefault, hmHint, hmHintAndDefault, hmTooltip}) {
    TCellTextTree* t = NewHintTree({u"A"}, mode);
    Integer pause = 500;
    t->Perform(CM_HINTSHOWPAUSE, 0, reinterpret_cast<LPARAM>(&pause));
    EXPECT_EQ(pause, mode == hmTooltip ? 0 : 500) << mode;
  }
}

TEST_F(LazyTreeHints, NoNewHintInsideTheLastOnesRectangleNorWhileTheTreeIsBusy) {
  TCellTextTree* t = NewHintTree({u"A caption far too long for its column", u"B"}, hmTooltip);
  const TRect text = t->GetDisplayRect(t->GetFirst(), 0, true, true);
  const TPoint on{text.Left + 10, text.Top + 5};
  THintInfo info;
  ASSERT_EQ(AskHint(t, on, info), 0);
  EXPECT_NE(info.HintData, nullptr);
  EXPECT_EQ(info.HintWindowClass, TLazyTreeHintWindow::StaticClass());
  THintInfo again;
  EXPECT_EQ(AskHint(t, TPoint{on.X + 20, on.Y}, again), 1) << "still inside the last hint's rectangle";
  EXPECT_TRUE(t->TreeStates().Contains(tsHint)) << "the hint shown stays";
  // The mouse leaving forgets the rectangle.
  t->Perform(CM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(AskHint(t, on, again), 0);

  // A rubber band, a drag, auto-scrolling: the states those operations enter.
  for (TLazyTreeState busy : {tsDrawSelecting, tsOLEDragging, tsVCLDragging, tsScrolling}) {
    t->Perform(CM_MOUSELEAVE, 0, 0);
    t->DoStateChange({busy});
    THintInfo none;
    EXPECT_EQ(AskHint(t, on, none), 1) << busy;
    t->DoStateChange({}, {busy});
  }
  // Resizing a column in the header.
  t->Perform(CM_MOUSELEAVE, 0, 0);
  POINT splitter{80, -5};
  ClientToScreen(t->Handle(), &splitter);
  TMessage down{WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(static_cast<WORD>(splitter.x), static_cast<WORD>(splitter.y)), 0};
  ASSERT_TRUE(t->Header()->ProcessHeaderMessage(down));
  ASSERT_FALSE(t->Header()->States().Empty());
  THintInfo resizing;
  EXPECT_EQ(AskHint(t, on, resizing), 1);
  ReleaseCapture();
  t->Perform(WM_CANCELMODE, 0, 0);
}

TEST_F(LazyTreeHints, HintAndDefaultGivesTheTreesHintBelowTheRowsAndTheNodesOnANode) {
  TCellTextTree* t = NewHintTree({u"First", u"Second"}, hmHintAndDefault);
  t->SetHint(u"The tree|Its long hint");
  RestAt(t, 20, 100);  // below the two rows
  TLazyTreeHintWindow* w = Shown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->HintData().HintText, u"The tree");
  EXPECT_EQ(w->HintData().Node, nullptr);
  // A plain hint: the text's measured rectangle, 6 higher and wider by
  // both text margins and 2, in the info colours.
  RECT measured{0, 0, Screen()->Width(), 0};
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, Screen()->HintFont()->Handle());
  DrawTextW(dc, u"The tree", -1, &measured, DT_CALCRECT | DT_TOP | DT_NOPREFIX | DT_WORDBREAK);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  const TRect box = WindowRect(w);
  EXPECT_EQ(box.Width(), measured.right + 2 * t->TextMargin() + 2);
  EXPECT_EQ(box.Height(), measured.bottom + 6);
  Pump();
  EXPECT_EQ(Pixel(w, box.Width() - 3, box.Height() - 3), Rgb(clInfoBk));
  EXPECT_EQ(Pixel(w, 0, 0), RGB(0, 0, 0)) << "a black frame";
  EXPECT_GT(CountColor(w, TRect{1, 1, box.Width() - 1, box.Height() - 1}, Rgb(clInfoText)), 0);

  // On a node: the node's hint, 2 pixels below its row.
  PLazyNode second = t->GetNext(t->GetFirst());
  const TRect row = t->GetDisplayRect(second, ColumnNone, false);
  RestAt(t, 30, row.Top + 4);
  w = Shown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->HintData().HintText, u"About Second");
  const Integer cursorBelow = t->ClientToScreen(TPoint{30, row.Top + 4}).Y + 20;
  EXPECT_EQ(WindowRect(w).Top, std::max(t->ClientToScreen(TPoint{0, row.Bottom}).Y, cursorBelow) + 2);
}

TEST_F(LazyTreeHints, TheHeaderShowsAColumnsHintAndNothingForAColumnWithout) {
  TCellTextTree* t = NewHintTree({u"A"}, hmHint);
  t->Header()->Columns()->Items(1)->SetHint(u"Second column");
  THintInfo first;
  EXPECT_EQ(AskHint(t, TPoint{30, -5}, first), 1) << "an empty hint shows nothing";
  THintInfo second;
  ASSERT_EQ(AskHint(t, TPoint{100, -5}, second), 0);
  ASSERT_NE(second.HintData, nullptr);
  EXPECT_EQ(static_cast<TLTHintData*>(second.HintData)->DefaultHint, u"Second column");
  EXPECT_EQ(second.CursorRect, (TRect{80, -t->Header()->Height(), 140, 0}));
}

TEST_F(LazyTreeHints, AHintLeavingTheDesktopMovesBackOntoIt) {
  const TRect desk = Screen()->DesktopRect();
  struct TCase {
    Integer FormLeft, FormTop;
  };
  for (const TCase& c : {TCase{desk.Right - 120, desk.Bottom - 60}, TCase{desk.Left - 60, desk.Top - 40}}) {
    TCellTextTree* t = NewHintTree({u"A hint placed near the desktop's edge"}, hmHint);
    TForm* f = static_cast<TForm*>(t->Parent());
    f->SetBounds(c.FormLeft, c.FormTop, 300, 200);
    Pump();
    const TRect row = t->GetDisplayRect(t->GetFirst(), ColumnNone, false);
    RestAt(t, 70, row.Top + 4);
    TLazyTreeHintWindow* w = Shown();
    ASSERT_NE(w, nullptr);
    const TRect r = WindowRect(w);
    EXPECT_GE(r.Left, desk.Left);
    EXPECT_GE(r.Top, desk.Top);
    EXPECT_LE(r.Right, desk.Right);
    EXPECT_LE(r.Bottom, desk.Bottom);
    Application()->CancelHint();
  }
}

TEST_F(LazyTreeHints, TheAnimationFollowsTheSettingAndAFadeWithoutMMXSlides) {
  TCellTextTree* t = NewTree<TCellTextTree>();
  struct TCase {
    THintAnimationType Set;
    bool MMX;
    THintAnimationType Expected;
  };
  // The system's tooltips animate and fade.
  for (const TCase& c : {TCase{hatSystemDefault, true, hatFade}, TCase{hatSystemDefault, false, hatSlide},
                         TCase{hatFade, false, hatSlide}, TCase{hatFade, true, hatFade},
                         TCase{hatSlide, true, hatSlide}, TCase{hatNone, true, hatNone}}) {
    MMXPresent = c.MMX;
    t->SetHintAnimation(c.Set);
    EXPECT_EQ(t->GetHintAnimationType(), c.Expected) << c.Set << c.MMX;
  }
}

TEST_F(LazyTreeHints, AFadeTakesTwiceTheAnimationDurationAndAKeyPressedMeanwhileReachesTheTree) {
  TCellTextTree* t = NewHintTree({u"A hint that fades in"}, hmHint);
  MMXPresent = true;
  t->SetHintAnimation(hatFade);
  t->SetAnimationDuration(100);
  std::vector<Word> keys;
  t->OnKeyDown = [&](TObject*, Word& key, TShiftState) { keys.push_back(key); };
  bool posted = false;
  Cardinal started = 0, ended = 0;
  t->OnStateChange = [&](TBaseLazyTree* sender, const TLazyTreeStates& enter, const TLazyTreeStates& leave) {
    if (enter.Contains(tsInAnimation)) {
      started = GetTickCount();
      if (!posted) PostMessage(sender->Handle(), WM_KEYDOWN, 'K', 0);
      posted = true;
    }
    if (leave.Contains(tsInAnimation) && started) ended = GetTickCount();
  };
  const TRect row = t->GetDisplayRect(t->GetFirst(), ColumnNone, false);
  RestAt(t, 30, row.Top + 4);
  t->OnStateChange = nullptr;
  ASSERT_TRUE(posted);
  EXPECT_EQ(ended - started, 200u);
  EXPECT_EQ(keys, std::vector<Word>{'K'});
  ASSERT_NE(Shown(), nullptr) << "the key does not end the hint";
}

// The string tree's tooltip is the cell's text, or what OnGetHint makes of
// it; its node hints come from OnGetHint too.
TEST_F(LazyTreeHints, AStringTreesTooltipIsItsCellTextOrWhatOnGetHintSays) {
  for (bool ownHint : {false, true}) {
    SCOPED_TRACE(ownHint);
    TForm* f = NewForm(300, 200);
    auto* t = Add<TTextTree>(f);
    MMXPresent = false;
    t->SetBounds(0, 0, 120, 100);
    t->Header()->Columns()->Add()->SetWidth(70);
    t->Header()->SetOptions(t->Header()->Options() + TLTHeaderOptions{hoVisible});
    t->OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TVSTTextType, String& text) {
      text = u"A caption longer than its column";
    };
    if (ownHint)
      t->OnGetHint = [](TBaseLazyTree*, PLazyNode, TColumnIndex, TLTTooltipLineBreakStyle&, String& text) {
        text = u"Told: " + text;
      };
    t->SetHint(u"Tree");
    t->SetRootNodeCount(1);
    t->SetShowHint(true);
    t->SetHintMode(hmTooltip);
    t->SetHintAnimation(hatNone);
    t->SetFocus();
    Pump();
    const TRect text = t->GetDisplayRect(t->GetFirst(), 0, true, true);
    RestAt(t, text.Left + 10, text.Top + 5);
    TLazyTreeHintWindow* w = Shown();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->HintData().HintText, ownHint ? u"Told: Tree" : u"A caption longer than its column");
    Application()->CancelHint();
    t->OnGetText = nullptr;
    t->OnGetHint = nullptr;
  }
}

class TSizedHintTree : public TCustomLazyDrawTree {
  QM_CLASS_INLINE(TSizedHintTree, TCustomLazyDrawTree)
 public:
  explicit TSizedHintTree(TComponent* owner) : TCustomLazyDrawTree(owner) {}
};

// A draw tree sizes and paints its hints itself; without a size there is
// no hint.
TEST_F(LazyTreeHints, ADrawTreeSizesAndPaintsItsOwnHints) {
  TForm* f = NewForm(300, 200);
  auto* t = Add<TSizedHintTree>(f);
  MMXPresent = false;
  t->SetBounds(0, 0, 200, 120);
  t->SetRootNodeCount(2);
  t->SetShowHint(true);
  t->SetHintMode(hmHint);
  t->SetHintAnimation(hatNone);
  int drawn = 0;
  t->OnGetHintSize = [](TBaseLazyTree* sender, PLazyNode node, TColumnIndex, TRect& r) {
    if (node == sender->GetFirst()) r = TRect{0, 0, 50, 20};
  };
  t->OnDrawHint = [&](TBaseLazyTree*, TCanvas* canvas, PLazyNode, const TRect& r, TColumnIndex) {
    ++drawn;
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(r);
  };
  t->SetFocus();
  Pump();
  THintInfo none;
  const TRect second = t->GetDisplayRect(t->GetNext(t->GetFirst()), ColumnNone, false);
  EXPECT_EQ(AskHint(t, TPoint{20, second.Top + 4}, none), 1);
  RestAt(t, 20, 4);
  TLazyTreeHintWindow* w = Shown();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowRect(w).Width(), 50);
  EXPECT_EQ(WindowRect(w).Height(), 20);
  Pump();
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(Pixel(w, 25, 10), Rgb(clRed));
  Application()->CancelHint();
  t->OnGetHintSize = nullptr;
  t->OnDrawHint = nullptr;
}

}  // namespace
}  // namespace tree_test
