// Status bars, tab and page controls and tool bars on the headless display,
// driven by simulated clicks and keys: panel text and the simple panel by
// pixels, pages switched by click, arrows and Ctrl+Tab with OnChanging able
// to refuse, tool buttons clicked alone and in groups, wrapping, and
// controls freed from inside their own events.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ControlFormFixture.h"
#include "FormText.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ImgList.h"
#include "platform/win/Gdi.h"

namespace {

class TComCtrlsTest : public TControlFormTest {};

// How many rows of `r` hold ink: pixels of another colour than `ground`.
int InkRows(TControl* c, const TRect& r, COLORREF ground) {
  int rows = 0;
  for (int y = r.Top; y < r.Bottom; ++y) {
    bool ink = false;
    for (int x = r.Left; x < r.Right && !ink; ++x) ink = TControlFormTest::Pixel(c, x, y) != ground;
    rows += ink;
  }
  return rows;
}

// The columns of `r` that hold ink, as the span from the first to the last.
std::pair<int, int> InkColumns(TControl* c, const TRect& r, COLORREF ground) {
  int first = -1, last = -1;
  for (int x = r.Left; x < r.Right; ++x)
    for (int y = r.Top; y < r.Bottom; ++y)
      if (TControlFormTest::Pixel(c, x, y) != ground) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// How wide `text` is in `font`.
Integer TextWidthIn(TFont* font, const String& text) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetSize(1, 1);
  b->Canvas()->Font()->Assign(font);
  return b->Canvas()->TextWidth(text);
}

// The rows of ink that `text` makes in `font` on a bitmap of its own: what
// a caption drawn in that font must show.
int InkRowsOf(TFont* font, const String& text) {
  TOwned<TBitmap> b = MakeOwned<TBitmap>();
  b->SetSize(200, 60);
  b->Canvas()->Brush()->SetColor(clWhite);
  b->Canvas()->FillRect(Rect(0, 0, 200, 60));
  b->Canvas()->Font()->Assign(font);
  b->Canvas()->Font()->SetColor(clBlack);
  b->Canvas()->TextOut(4, 4, text);
  int rows = 0;
  for (int y = 0; y < 60; ++y) {
    bool ink = false;
    for (int x = 0; x < 200 && !ink; ++x) ink = b->Canvas()->Pixels(x, y) != clWhite;
    rows += ink;
  }
  return rows;
}


// A control that takes the focus, as an edit on a page would.
class TFocusSpot : public TCustomControl {
  QM_CLASS(TFocusSpot, TCustomControl)
 public:
  explicit TFocusSpot(TComponent* owner) : TCustomControl(owner) {
    SetTabStop(true);
    SetBounds(10, 10, 40, 20);
  }
};
QM_CLASS_IMPL(TFocusSpot)

TPoint Middle(const TRect& r) { return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

// ---------------------------------------------------------------------------
// Status bar

TEST_F(TComCtrlsTest, StatusBarPaintsPanelTextAndTheSimplePanel) {
  TForm* f = NewForm(300, 100);
  TStatusBar* sb = Add<TStatusBar>(f);
  sb->Font()->SetColor(clRed);
  TStatusPanel* first = sb->Panels()->Add();
  first->SetWidth(100);
  TStatusPanel* second = sb->Panels()->Add();
  second->SetWidth(80);
  Pump();
  ASSERT_EQ(sb->BoundsRect(), Rect(0, 81, 300, 100));
  EXPECT_EQ(sb->PanelRect(0), Rect(0, 2, 100, 19));
  // The last panel reaches the end (no grip on a form without a frame).
  EXPECT_EQ(sb->PanelRect(1), Rect(102, 2, 300, 19));
  EXPECT_EQ(sb->GripRect().Width(), 0);
  const COLORREF red = RGB(255, 0, 0);
  // Text set once the bar shows paints on the next round of the loop.
  first->SetText(u"C:\\Projects\\Unit1.pas");
  Pump();
  EXPECT_GT(CountColor(sb, Rect(2, 3, 98, 18), red), 0);
  EXPECT_EQ(CountColor(sb, Rect(103, 3, 299, 18), red), 0);
  // The sunken ring: shadow above, light at the right.
  EXPECT_EQ(Pixel(sb, 50, 2), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(sb, 99, 10), Rgb(clBtnHighlight));

  // The simple panel replaces the panels, with its own text.
  sb->SetSimplePanel(true);
  Pump();
  EXPECT_EQ(CountColor(sb, Rect(2, 3, 299, 18), red), 0);
  EXPECT_EQ(Pixel(sb, 99, 10), Rgb(clBtnFace));
  sb->SetSimpleText(u"Scanning");
  Pump();
  EXPECT_GT(CountColor(sb, Rect(2, 3, 98, 18), red), 0);
  sb->SetSimplePanel(false);
  second->SetText(u"Done");
  Pump();
  EXPECT_GT(CountColor(sb, Rect(103, 3, 299, 18), red), 0);
}

TEST_F(TComCtrlsTest, StatusPanelsAlignTheirTextAndAnOwnerDrawnPanelPaintsThroughOnDrawPanel) {
  TForm* f = NewForm(300, 100);
  TStatusBar* sb = Add<TStatusBar>(f);
  sb->Font()->SetColor(clRed);
  TStatusPanel* panel = sb->Panels()->Add();
  panel->SetWidth(150);
  panel->SetText(u"Ab");
  TStatusPanel* drawn = sb->Panels()->Add();
  drawn->SetStyle(psOwnerDraw);
  drawn->SetText(u"Not painted");
  std::vector<TRect> rects;
  sb->OnDrawPanel = [&](TStatusBar* bar, TStatusPanel* p, const TRect& r) {
    EXPECT_EQ(p, drawn);
    rects.push_back(r);
    bar->Canvas()->Brush()->SetColor(clBlue);
    bar->Canvas()->FillRect(r);
  };
  Pump();
  const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
  // Where the text's red pixels lie, panel by panel.
  auto redSpan = [&](int from, int to) {
    int first = -1, last = -1;
    for (int x = from; x < to; ++x)
      for (int y = 3; y < 18; ++y)
        if (Pixel(sb, x, y) == red) {
          if (first < 0) first = x;
          last = x;
        }
    return std::pair<int, int>(first, last);
  };
  struct Case {
    const char* name;
    TAlignment alignment;
    int lowest, highest;  // where the text may start and end
  };
  for (const Case& c : {
           Case{"left", taLeftJustify, 2, 40},
           Case{"centre", taCenter, 55, 95},
           Case{"right", taRightJustify, 110, 148},
       }) {
    panel->SetAlignment(c.alignment);
    Pump();
    const auto [first, last] = redSpan(1, 150);
    EXPECT_GE(first, c.lowest) << c.name;
    EXPECT_LE(last, c.highest) << c.name;
    EXPECT_LT(first, last) << c.name;
  }
  // The owner's panel: inside its sunken ring, the handler's paint and no
  // text of the bar's own.
  ASSERT_FALSE(rects.empty());
  const TRect r = sb->PanelRect(1);
  EXPECT_EQ(rects.back(), Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
  EXPECT_EQ(Pixel(sb, r.Left + 10, 10), blue);
  EXPECT_EQ(Pixel(sb, r.Left + 10, r.Top), Rgb(clBtnShadow));
  EXPECT_EQ(CountColor(sb, Rect(r.Left, 2, r.Right, 19), red), 0);
  // Without a handler the panel stays empty.
  sb->OnDrawPanel = nullptr;
  sb->Invalidate();
  Pump();
  EXPECT_EQ(CountColor(sb, Rect(r.Left + 1, 3, r.Right - 1, 18), blue), 0);
}

TEST_F(TComCtrlsTest, StatusBarGripShowsOnlyOnASizeableForm) {
  TForm* f = NewObject<TForm>(static_cast<TComponent*>(nullptr));
  TOwned<TForm> owned(f);
  f->SetBounds(50, 50, 300, 120);
  TStatusBar* sb = Add<TStatusBar>(f);
  sb->Panels()->Add()->SetWidth(100);
  sb->Panels()->Add()->SetWidth(100);
  f->Show();
  Pump();
  const TRect grip = sb->GripRect();
  ASSERT_GT(grip.Width(), 0);
  EXPECT_EQ(grip.Right, sb->ClientWidth());
  EXPECT_EQ(sb->PanelRect(1).Right, grip.Left);
  sb->SetSizeGrip(false);
  EXPECT_EQ(sb->GripRect().Width(), 0);
  EXPECT_EQ(sb->PanelRect(1).Right, sb->ClientWidth());
}

// The grip answers as the form's bottom-right corner: a drag on it sizes the
// form, the bar staying at the bottom. Where the grip does not show (no
// SizeGrip, a bar away from the form's corner, a maximised form) the bar is
// all client area.
TEST_F(TComCtrlsTest, DraggingTheStatusBarGripSizesTheForm) {
  TForm* f = NewObject<TForm>(static_cast<TComponent*>(nullptr));
  TOwned<TForm> owned(f);
  f->SetBounds(50, 50, 300, 160);
  TStatusBar* sb = Add<TStatusBar>(f);
  sb->Panels()->Add()->SetWidth(100);
  f->Show();
  Pump();
  auto hitAt = [&](TPoint p) {
    POINT s{p.X, p.Y};
    ClientToScreen(sb->Handle(), &s);
    return SendMessage(sb->Handle(), WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
  };
  const TRect grip = sb->GripRect();
  ASSERT_GT(grip.Width(), 0);
  EXPECT_EQ(hitAt(Middle(grip)), HTBOTTOMRIGHT);
  EXPECT_EQ(hitAt(Middle(sb->PanelRect(0))), HTCLIENT);

  const Integer width = f->Width(), height = f->Height();
  const TPoint from = Middle(grip);
  TestDragInLoop(sb->Handle(), POINT{from.X, from.Y}, POINT{from.X + 60, from.Y + 40}, 3, MSGF_SIZE);
  Pump();
  EXPECT_EQ(f->Width(), width + 60);
  EXPECT_EQ(f->Height(), height + 40);
  EXPECT_EQ(sb->Top() + sb->Height(), f->ClientHeight());
  EXPECT_EQ(sb->Width(), f->ClientWidth());
  EXPECT_EQ(sb->GripRect().Right, sb->ClientWidth());
  EXPECT_EQ(GetCapture(), nullptr);
  // The form's Constraints bound what the drag makes of it.
  f->Constraints()->SetMaxWidth(f->Width() + 20);
  f->Constraints()->SetMinHeight(f->Height() - 10);
  const TPoint again = Middle(sb->GripRect());
  TestDragInLoop(sb->Handle(), POINT{again.X, again.Y}, POINT{again.X + 60, again.Y - 50}, 3, MSGF_SIZE);
  Pump();
  EXPECT_EQ(f->Width(), width + 60 + 20);
  EXPECT_EQ(f->Height(), height + 40 - 10);

  struct Case {
    const char* name;
    std::function<void()> change, undo;
  };
  for (const Case& c : {
           Case{"no SizeGrip", [&] { sb->SetSizeGrip(false); }, [&] { sb->SetSizeGrip(true); }},
           Case{"bar at the top", [&] { sb->SetAlign(alTop); }, [&] { sb->SetAlign(alBottom); }},
           Case{"maximised form", [&] { f->SetWindowState(wsMaximized); }, [&] { f->SetWindowState(wsNormal); }},
       }) {
    c.change();
    Pump();
    EXPECT_EQ(sb->GripRect().Width(), 0) << c.name;
    EXPECT_EQ(hitAt(Point(sb->ClientWidth() - 3, sb->ClientHeight() - 3)), HTCLIENT) << c.name;
    c.undo();
    Pump();
    EXPECT_GT(sb->GripRect().Width(), 0) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Page control

class TPageControlTest : public TComCtrlsTest {
 protected:
  void Build() {
    Form = NewForm(300, 200);
    Pages = Add<TPageControl>(Form);
    Pages->SetBounds(0, 0, 300, 200);
    for (const char16_t* caption : {u"Tree", u"List", u"Log"}) {
      TTabSheet* s = NewObject<TTabSheet>(Form);
      s->SetCaption(caption);
      s->SetPageControl(Pages);
      Spots.push_back(Add<TFocusSpot>(s));
      Sheets.push_back(s);
    }
    Pages->SetActivePage(Sheets[0]);
    Pages->OnChanging = [this](TObject*, bool& allow) {
      Log.push_back(u"changing " + Pages->ActivePage()->Caption());
      allow = Allow;
    };
    Pages->OnChange = [this](TObject*) { Log.push_back(u"change " + Pages->ActivePage()->Caption()); };
    Pump();
  }
  void ClickTab(Integer index) {
    const TPoint p = Middle(Pages->TabRect(index));
    TestClick(Pages->Handle(), p.X, p.Y);
    Pump();
  }
  TForm* Form = nullptr;
  TPageControl* Pages = nullptr;
  std::vector<TTabSheet*> Sheets;
  std::vector<TFocusSpot*> Spots;
  std::vector<String> Log;
  bool Allow = true;
};

TEST_F(TPageControlTest, TabsAreTheirTextInTheControlsFontWithAClassicFrame) {
  Build();
  const COLORREF face = Rgb(clBtnFace);
  for (Integer i = 0; i < 3; ++i) {
    const TRect r = Pages->TabRect(i);
    const bool selected = i == Pages->ActivePageIndex();
    // Its text and six pixels a side; the selected tab two more each way.
    const Integer text = TextWidthIn(Pages->Font(), Sheets[static_cast<size_t>(i)]->Caption());
    EXPECT_EQ(r.Right - r.Left, text + 12 + (selected ? 4 : 0)) << i;
    // The caption on the button face, as high as the font makes it, inside
    // its padding.
    const TRect inside = Rect(r.Left + 3, r.Top + 2, r.Right - 3, r.Bottom - 1);
    EXPECT_EQ(CountColor(Pages, inside, RGB(255, 255, 255)), 0) << i;
    EXPECT_EQ(InkRows(Pages, inside, face), InkRowsOf(Pages->Font(), Sheets[static_cast<size_t>(i)]->Caption())) << i;
    const auto [first, last] = InkColumns(Pages, inside, face);
    EXPECT_GE(first, r.Left + 6 - (selected ? 0 : 1)) << i;
    EXPECT_LE(last, r.Right - 6 + (selected ? 0 : 1)) << i;
  }
  // The selected tab's frame: light on the left and top, the shadows on
  // the right.
  const TRect r = Pages->TabRect(Pages->ActivePageIndex());
  const int mid = (r.Top + r.Bottom) / 2;
  EXPECT_EQ(Pixel(Pages, r.Left, mid), Rgb(clBtnHighlight));
  EXPECT_EQ(Pixel(Pages, (r.Left + r.Right) / 2, r.Top), Rgb(clBtnHighlight));
  EXPECT_EQ(Pixel(Pages, r.Right - 2, mid), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(Pages, r.Right - 1, mid), Rgb(cl3DDkShadow));
}

TEST_F(TPageControlTest, AClickOnATabSwitchesThePageUnlessOnChangingRefuses) {
  Build();
  ASSERT_EQ(Pages->ActivePageIndex(), 0);
  EXPECT_TRUE(Sheets[0]->Visible());
  EXPECT_FALSE(Sheets[1]->Visible());
  // The sheet fills the area inside the frame.
  EXPECT_EQ(Sheets[0]->BoundsRect(), Pages->DisplayRect());
  ClickTab(1);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_TRUE(Sheets[1]->Visible());
  EXPECT_FALSE(Sheets[0]->Visible());
  EXPECT_TRUE(Pages->Focused());
  EXPECT_EQ(Log, (std::vector<String>{u"changing Tree", u"change List"}));
  // A click on the tab that is current changes nothing.
  ClickTab(1);
  EXPECT_EQ(Log.size(), 2u);
  Allow = false;
  ClickTab(2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  EXPECT_EQ(Log, (std::vector<String>{u"changing Tree", u"change List", u"changing List"}));
  // Setting the page in code asks nobody.
  Pages->SetActivePageIndex(2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_EQ(Log.size(), 3u);
  // The page shows its own pixels where the old one stood.
  EXPECT_EQ(Pixel(Sheets[2], 100, 100), Rgb(clBtnFace));
}

TEST_F(TPageControlTest, CtrlTabAndCtrlShiftTabCycleThePagesFromInsideAPage) {
  Build();
  Spots[0]->SetFocus();
  Pump();
  struct Step {
    unsigned shift;
    bool allow;
    int page;
  };
  for (Step s : {Step{TestCtrl, true, 1}, Step{TestCtrl, true, 2}, Step{TestCtrl, true, 0},
                 Step{TestCtrl | TestShift, true, 2}, Step{TestCtrl, false, 2}, Step{TestCtrl | TestShift, true, 1}}) {
    Allow = s.allow;
    TestPressKey(VK_TAB, s.shift);
    Pump();
    EXPECT_EQ(Pages->ActivePageIndex(), s.page) << s.shift << " " << s.allow;
    // The focus follows to the first control of the page that shows.
    EXPECT_TRUE(Spots[static_cast<size_t>(s.page)]->Focused()) << s.page;
  }
  // A hidden tab is skipped.
  Sheets[2]->SetTabVisible(false);
  Allow = true;
  TestPressKey(VK_TAB, TestCtrl);
  Pump();
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
  // A plain Tab still moves the focus, not the page.
  Form->SetActiveControl(Spots[0]);
  TestPressKey(VK_TAB);
  Pump();
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
}

TEST_F(TPageControlTest, ArrowKeysOnTheFocusedTabsMoveThePage) {
  Build();
  Pages->SetFocus();
  Pump();
  struct Step {
    BYTE key;
    int page;
  };
  for (Step s : {Step{VK_RIGHT, 1}, Step{VK_RIGHT, 2}, Step{VK_RIGHT, 2}, Step{VK_LEFT, 1}, Step{VK_HOME, 0},
                 Step{VK_END, 2}}) {
    TestPressKey(s.key);
    Pump();
    EXPECT_EQ(Pages->ActivePageIndex(), s.page) << int(s.key);
  }
  EXPECT_TRUE(Pages->Focused());
}

TEST_F(TPageControlTest, AFixedTabSizeSetsTheTabsTheirRowAndThePagesBelowIt) {
  Build();
  Pages->SetTabWidth(50);
  Pages->SetTabHeight(30);
  Pump();
  // The chosen tab stands two pixels out; the others are as wide as asked.
  EXPECT_EQ(Pages->TabRect(0), Rect(0, 0, 54, 33));
  EXPECT_EQ(Pages->TabRect(1), Rect(52, 2, 102, 32));
  EXPECT_EQ(Pages->TabRect(2), Rect(102, 2, 152, 32));
  // The page fills what is under the taller row.
  EXPECT_EQ(Pages->DisplayRect().Top, 36);
  EXPECT_EQ(Sheets[0]->BoundsRect(), Pages->DisplayRect());
  ClickTab(2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_EQ(Sheets[2]->BoundsRect(), Pages->DisplayRect());
  // Back to the measured size: the tabs fit their captions again.
  Pages->SetTabWidth(0);
  Pages->SetTabHeight(-3);
  EXPECT_LT(Pages->DisplayRect().Top, 36);
  EXPECT_NE(Pages->TabRect(0).Width(), Pages->TabRect(1).Width()) << "Tree and List measure differently";
  EXPECT_EQ(Sheets[2]->BoundsRect(), Pages->DisplayRect());
}

TEST_F(TPageControlTest, TabsFollowTabVisibleCaptionsAndPageIndex) {
  Build();
  EXPECT_EQ(Sheets[2]->TabIndex(), 2);
  const TRect logTab = Pages->TabRect(2);
  Sheets[1]->SetTabVisible(false);
  EXPECT_EQ(Sheets[1]->TabIndex(), -1);
  EXPECT_EQ(Sheets[2]->TabIndex(), 1);
  // The "Log" tab moved left into the gap.
  EXPECT_LT(Pages->TabRect(1).Left, logTab.Left);
  ClickTab(1);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  // The active page hides with its tab: the tab left in its place brings its page.
  Sheets[2]->SetTabVisible(false);
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  EXPECT_EQ(Pages->TabIndex(), 0);
  Sheets[1]->SetTabVisible(true);
  Sheets[2]->SetTabVisible(true);
  Sheets[2]->SetPageIndex(0);
  EXPECT_EQ(Pages->Pages(0), Sheets[2]);
  EXPECT_EQ(Sheets[0]->PageIndex(), 1);
  EXPECT_EQ(Sheets[2]->TabIndex(), 0);
  // A place outside the pages is an error, and the order stays.
  for (Integer bad : {-1, 3}) {
    try {
      Sheets[0]->SetPageIndex(bad);
      ADD_FAILURE() << bad;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), Format(u"%d is an invalid PageIndex value.  PageIndex must be between 0 and 2", {bad}));
    }
    EXPECT_EQ(Sheets[0]->PageIndex(), 1) << bad;
  }
  Sheets[0]->SetPageIndex(2);
  EXPECT_EQ(Pages->Pages(2), Sheets[0]);
  Sheets[0]->SetPageIndex(1);
  // A longer caption makes its tab wider.
  const Integer before = Pages->TabRect(1).Width();
  Sheets[0]->SetCaption(u"Tree of units");
  EXPECT_GT(Pages->TabRect(1).Width(), before);
}

TEST_F(TPageControlTest, HidingTheTabOfTheActivePageShowsThePageOfTheTabInItsPlace) {
  struct Case {
    const char* name;
    std::vector<int> hiddenFirst;
    int active, hide, expected;  // -1: no page
  };
  for (const Case& c : {
           Case{"a middle tab: the next", {}, 1, 1, 2},
           Case{"the last tab: the one before", {}, 2, 2, 1},
           Case{"the first tab: the next that shows", {1}, 0, 0, 2},
           Case{"the only tab: none", {0, 2}, 1, 1, -1},
           Case{"another page's tab: nothing moves", {}, 0, 2, 0},
       }) {
    Sheets.clear();
    Spots.clear();
    Build();
    for (int i : c.hiddenFirst) Sheets[static_cast<size_t>(i)]->SetTabVisible(false);
    Pages->SetActivePage(Sheets[static_cast<size_t>(c.active)]);
    Log.clear();
    Sheets[static_cast<size_t>(c.hide)]->SetTabVisible(false);
    Pump();
    TTabSheet* expected = c.expected < 0 ? nullptr : Sheets[static_cast<size_t>(c.expected)];
    EXPECT_EQ(Pages->ActivePage(), expected) << c.name;
    for (size_t i = 0; i < Sheets.size(); ++i)
      EXPECT_EQ(Sheets[i]->Visible(), Sheets[i] == expected) << c.name << " page " << i;
    // Code moved the page: nobody is asked or told.
    EXPECT_TRUE(Log.empty()) << c.name;
  }
}

TEST_F(TPageControlTest, TheFirstTabToShowBringsItsPage) {
  Form = NewForm(300, 200);
  Pages = Add<TPageControl>(Form);
  auto sheet = [this](bool tabVisible) {
    TTabSheet* s = NewObject<TTabSheet>(Form);
    s->SetTabVisible(tabVisible);
    s->SetPageControl(Pages);
    return s;
  };
  TTabSheet* hidden = sheet(false);
  EXPECT_EQ(Pages->ActivePage(), nullptr) << "a page without its tab";
  TTabSheet* first = sheet(true);
  EXPECT_EQ(Pages->ActivePage(), first);
  EXPECT_TRUE(first->Visible());
  TTabSheet* second = sheet(true);
  EXPECT_EQ(Pages->ActivePage(), first);
  EXPECT_FALSE(second->Visible());
  // No page chosen in code among tabs that show: a new one leaves it so.
  Pages->SetActivePage(nullptr);
  sheet(true)->SetTabVisible(false);
  EXPECT_EQ(Pages->ActivePage(), nullptr);
  first->SetTabVisible(false);
  second->SetTabVisible(false);
  EXPECT_EQ(Pages->ActivePage(), nullptr);
  // Now the only tab to show.
  hidden->SetTabVisible(true);
  EXPECT_EQ(Pages->ActivePage(), hidden);
  EXPECT_TRUE(hidden->Visible());
}

TEST_F(TPageControlTest, SheetsFreedFromOnChangeOrWithTheControlDoNoHarm) {
  Build();
  // OnChange frees the page that has just been chosen: the next one shows.
  Pages->OnChange = [this](TObject*) {
    TTabSheet* page = Pages->ActivePage();
    Log.push_back(u"freeing " + page->Caption());
    FreeObject(page);
  };
  ClickTab(1);
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_TRUE(Sheets[2]->Visible());
  EXPECT_EQ(Form->ComponentCount(), 3);

  // OnChange frees the page control itself, reached by Ctrl+Tab.
  // (The handler lives in the control it frees: it touches nothing after.)
  Pages->OnChange = [this](TObject* sender) {
    Pages = nullptr;
    FreeObject(sender);
  };
  Spots[2]->SetFocus();
  Pump();
  TestPressKey(VK_TAB, TestCtrl);
  Pump();
  EXPECT_EQ(Pages, nullptr);
  // The sheets the form owns stay, on no page control.
  EXPECT_EQ(Sheets[0]->PageControl(), nullptr);
  EXPECT_EQ(Sheets[0]->Parent(), nullptr);
}

TEST_F(TComCtrlsTest, ATabControlKeepsTabIndexWithinItsTabs) {
  TForm* f = NewForm(300, 200);
  TTabControl* tc = Add<TTabControl>(f);
  tc->SetBounds(0, 0, 300, 200);
  EXPECT_EQ(tc->TabIndex(), -1);
  tc->Tabs()->Add(u"Used By Units");
  EXPECT_EQ(tc->TabIndex(), 0);
  tc->Tabs()->Add(u"Uses Units");
  tc->Tabs()->Add(u"Source");
  TFocusSpot* child = Add<TFocusSpot>(tc);
  child->SetAlign(alClient);
  EXPECT_EQ(child->BoundsRect(), tc->DisplayRect());
  int changes = 0;
  tc->OnChange = [&](TObject*) { ++changes; };
  Pump();
  const TPoint p = Middle(tc->TabRect(2));
  TestClick(tc->Handle(), p.X, p.Y);
  Pump();
  EXPECT_EQ(tc->TabIndex(), 2);
  EXPECT_EQ(changes, 1);
  for (Integer bad : {5, 3, -2}) {
    tc->SetTabIndex(bad);
    EXPECT_EQ(tc->TabIndex(), 2) << bad;
  }
  tc->Tabs()->Delete(2);
  EXPECT_EQ(tc->TabIndex(), 1);
  tc->Tabs()->Clear();
  EXPECT_EQ(tc->TabIndex(), -1);
  EXPECT_EQ(changes, 1) << "changes made in code are not a person's";
}

// ---------------------------------------------------------------------------
// Tool bar

class TToolBarTest : public TComCtrlsTest {
 protected:
  void Build(int count, TToolButtonStyle style = tbsButton) {
    Form = NewForm(300, 200);
    Bar = Add<TToolBar>(Form);
    for (int i = 0; i < count; ++i) {
      TToolButton* b = Add<TToolButton>(Bar);
      b->SetStyle(style);
      b->OnClick = [this, i](TObject*) { Clicks.push_back(i); };
      Buttons.push_back(b);
    }
    Pump();
  }
  void ClickButton(int i) {
    const TRect r = Buttons[static_cast<size_t>(i)]->BoundsRect();
    TestClick(Bar->Handle(), (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pump();
  }
  std::string DownPattern() {
    std::string s;
    for (TToolButton* b : Buttons) s += b->Down() ? 'X' : '.';
    return s;
  }
  TForm* Form = nullptr;
  TToolBar* Bar = nullptr;
  std::vector<TToolButton*> Buttons;
  std::vector<int> Clicks;
};

TEST_F(TToolBarTest, CheckButtonsAloneAndInGroupsFollowClicks) {
  struct Case {
    const char* name;
    bool grouped, allowAllUp;
    std::vector<int> clicks;
    std::string down;
  };
  for (const Case& c : {
           Case{"alone, each toggles", false, false, {0, 1, 0}, ".X.."},
           Case{"grouped, one at a time", true, false, {0, 2}, "..X."},
           Case{"grouped, the down one stays down", true, false, {1, 1}, ".X.."},
           Case{"grouped with AllowAllUp, all may go up", true, true, {1, 1}, "...."},
       }) {
    Buttons.clear();
    Clicks.clear();
    Build(4, tbsCheck);
    for (TToolButton* b : Buttons) {
      b->SetGrouped(c.grouped);
      b->SetAllowAllUp(c.allowAllUp);
    }
    for (int i : c.clicks) ClickButton(i);
    EXPECT_EQ(DownPattern(), c.down) << c.name;
    EXPECT_EQ(Clicks, c.clicks) << c.name;
  }
}

TEST_F(TToolBarTest, SeparatorsSplitGroupsAndDisabledButtonsTakeNoClick) {
  Build(5, tbsCheck);
  for (TToolButton* b : Buttons) b->SetGrouped(true);
  Buttons[2]->SetStyle(tbsSeparator);
  ClickButton(0);
  ClickButton(3);
  // Two groups: 0-1 and 3-4.
  EXPECT_EQ(DownPattern(), "X..X.");
  ClickButton(1);
  EXPECT_EQ(DownPattern(), ".X.X.");
  Buttons[4]->SetEnabled(false);
  ClickButton(4);
  EXPECT_EQ(DownPattern(), ".X.X.");
  // A press on the gap, plain or with its line, is no click.
  ClickButton(2);
  Buttons[2]->SetStyle(tbsDivider);
  ClickButton(2);
  EXPECT_EQ(Clicks, (std::vector<int>{0, 3, 1}));
  EXPECT_EQ(Bar->Buttons(4), Buttons[4]);
  for (Integer bad : {-1, 5}) EXPECT_THROW(Bar->Buttons(bad), EListError) << bad;
  // Down set in code keeps the group too.
  Buttons[4]->SetDown(true);
  EXPECT_EQ(DownPattern(), ".X..X");
}

TEST_F(TToolBarTest, APushButtonIsPressedOnlyWhileTheMouseStaysOnIt) {
  Build(2);
  const TRect r = Buttons[0]->BoundsRect();
  TestMouseDown(Bar->Handle(), r.Left + 5, r.Top + 5);
  Pump();
  EXPECT_TRUE(Buttons[0]->Pressed());
  // Pressed in: the shadow at the top-left.
  EXPECT_EQ(Pixel(Buttons[0], 0, 0), Rgb(clBtnShadow));
  TestMouseMove(Bar->Handle(), r.Right + 40, r.Top + 5);
  Pump();
  EXPECT_FALSE(Buttons[0]->Pressed());
  TestMouseUp(Bar->Handle(), r.Right + 40, r.Top + 5);
  Pump();
  EXPECT_TRUE(Clicks.empty());
  ClickButton(0);
  EXPECT_EQ(Clicks, (std::vector<int>{0}));
  EXPECT_FALSE(Buttons[0]->Down()) << "a push button does not stay down";
}

TEST_F(TToolBarTest, ButtonsWrapOntoRowsAndShowTheirImagesAndCaptions) {
  Build(6);
  Bar->SetAlign(alNone);
  Bar->SetBounds(0, 0, 100, 80);
  Pump();
  // 23 pixels each: four to a row of 100.
  EXPECT_EQ(Bar->RowCount(), 2);
  EXPECT_EQ(Buttons[3]->BoundsRect(), Rect(69, 0, 92, 22));
  EXPECT_EQ(Buttons[4]->BoundsRect(), Rect(0, 22, 23, 44));
  Buttons[0]->SetWrap(true);
  EXPECT_EQ(Bar->RowCount(), 3);
  EXPECT_EQ(Buttons[1]->BoundsRect(), Rect(0, 22, 23, 44));
  Bar->SetWrapable(false);
  Buttons[0]->SetWrap(false);
  EXPECT_EQ(Bar->RowCount(), 1);
  EXPECT_EQ(Buttons[5]->Left(), 115);

  // An image list of one red image: drawn in the middle of its button.
  TImageList* images = NewObject<TImageList>(Form);
  images->SetSize(16, 16);
  TOwned<TBitmap> red = MakeOwned<TBitmap>();
  red->SetSize(16, 16);
  red->Canvas()->Brush()->SetColor(clRed);
  red->Canvas()->FillRect(Rect(0, 0, 16, 16));
  images->Add(red.get(), nullptr);
  Bar->SetImages(images);
  Buttons[1]->SetImageIndex(0);
  Bar->SetWidth(300);
  Pump();
  EXPECT_EQ(Pixel(Buttons[1], 11, 11), RGB(255, 0, 0));
  EXPECT_NE(Pixel(Buttons[0], 11, 11), RGB(255, 0, 0));
  // Captions make every button as wide as the widest caption needs.
  Buttons[2]->SetCaption(u"Scan for Projects");
  Bar->SetShowCaptions(true);
  Pump();
  EXPECT_GT(Buttons[0]->Width(), 60);
  EXPECT_EQ(Buttons[0]->Width(), Buttons[2]->Width());
  EXPECT_GT(Buttons[0]->Height(), 22);
  // The images list going leaves no image behind.
  FreeObject(images);
  EXPECT_EQ(Bar->Images(), nullptr);
  Bar->Repaint();
  Pump();
}


TEST_F(TToolBarTest, CaptionsAreDrawnInTheButtonsFontOnTheButtonFace) {
  Build(2);
  Buttons[0]->SetCaption(u"Scan");
  Buttons[1]->SetCaption(u"Stop");
  Bar->SetShowCaptions(true);
  Pump();
  // Tahoma 8 is DejaVu Sans at 11 pixels: "Scan" stands as high as it
  // does in that font, on the button face all round.
  ASSERT_EQ(Buttons[0]->Font()->Name(), u"Tahoma");
  ASSERT_EQ(Buttons[0]->Font()->Size(), 8);
  const COLORREF face = Rgb(clBtnFace);
  for (TToolButton* b : Buttons) {
    const TRect inside = Rect(2, 2, b->Width() - 2, b->Height() - 2);
    EXPECT_EQ(CountColor(b, inside, RGB(255, 255, 255)), 0) << "no white box behind the caption";
    EXPECT_EQ(InkRows(b, inside, face), InkRowsOf(b->Font(), b->Caption()));
    const auto [first, last] = InkColumns(b, inside, face);
    EXPECT_GT(first, inside.Left) << "the caption fits its button";
    EXPECT_LT(last, inside.Right - 1);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Form text

namespace {

constexpr const char* MainWindowText = R"(object MainForm: TForm
  Left = 0
  Top = 0
  BorderStyle = bsNone
  Caption = 'Quillmap'
  ClientHeight = 400
  ClientWidth = 600
  object ToolBar1: TToolBar
    Left = 0
    Top = 0
    Width = 600
    Height = 29
    ShowCaptions = True
    object btnScan: TToolButton
      Left = 0
      Top = 0
      Caption = 'Scan'
    end
    object ToolButton2: TToolButton
      Left = 23
      Top = 0
      Width = 16
      Style = tbsSeparator
    end
    object btnStop: TToolButton
      Left = 39
      Top = 0
      Caption = 'Stop'
      Style = tbsCheck
    end
  end
  object pnlMain: TPanel
    Left = 0
    Top = 29
    Width = 600
    Height = 352
    Align = alClient
    BevelOuter = bvNone
    Caption = 'Click Scan to begin'
    object pcView: TPageControl
      Left = 0
      Top = 0
      Width = 600
      Height = 249
      ActivePage = tabList
      Align = alClient
      object tabTree: TTabSheet
        Caption = 'Tree'
      end
      object tabList: TTabSheet
        Caption = 'List'
      end
    end
    object Splitter1: TSplitter
      Left = 0
      Top = 249
      Width = 600
      Height = 3
      Align = alBottom
      MinSize = 40
      AutoSnap = False
    end
    object pnlLog: TPanel
      Left = 0
      Top = 252
      Width = 600
      Height = 100
      Align = alBottom
    end
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 381
    Width = 600
    Height = 19
    Panels = <
      item
        Width = 400
      end
      item
        Text = 'Idle'
        Width = 50
      end>
  end
  object tmrLoaded: TTimer
    Interval = 1
  end
end
)";

template <class T>
T* Find(TComponent* root, const char16_t* name) {
  return dynamic_cast<T*>(root->FindComponent(name));
}

}  // namespace

TEST_F(TToolBarTest, IndentAndButtonSizePlaceTheButtonsAndAutoSizeFollowsTheRows) {
  Build(5);
  Bar->SetAlign(alNone);
  Bar->SetBounds(0, 0, 100, 80);
  Bar->SetIndent(10);
  Bar->SetButtonWidth(30);
  Bar->SetButtonHeight(25);
  Pump();
  // Three to a row of 100 after the indent; every row starts at the indent.
  EXPECT_EQ(Bar->RowCount(), 2);
  EXPECT_EQ(Buttons[0]->BoundsRect(), Rect(10, 0, 40, 25));
  EXPECT_EQ(Buttons[2]->BoundsRect(), Rect(70, 0, 100, 25));
  EXPECT_EQ(Buttons[3]->BoundsRect(), Rect(10, 25, 40, 50));
  // A bar that sizes itself is as high as its rows, and follows them.
  const Integer frame = Bar->Height() - Bar->ClientHeight();
  Bar->SetAutoSize(true);
  EXPECT_EQ(Bar->Height(), 2 * 25 + frame);
  Bar->SetWidth(200);
  EXPECT_EQ(Bar->RowCount(), 1);
  EXPECT_EQ(Bar->Height(), 25 + frame);
  Buttons[1]->SetWrap(true);
  EXPECT_EQ(Bar->RowCount(), 2);
  EXPECT_EQ(Bar->Height(), 2 * 25 + frame);
  // Sizes below one pixel and indents below none are taken as the least.
  Bar->SetButtonWidth(0);
  Bar->SetIndent(-5);
  EXPECT_EQ(Buttons[0]->BoundsRect(), Rect(0, 0, 1, 25));
}

TEST_F(TComCtrlsTest, AMainWindowIsReadFromFormTextAndWrittenBackTheSame) {
  TOwned<TForm> f = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  ReadFormText(f.get(), MainWindowText);
  auto* pc = Find<TPageControl>(f.get(), u"pcView");
  auto* tree = Find<TTabSheet>(f.get(), u"tabTree");
  auto* list = Find<TTabSheet>(f.get(), u"tabList");
  auto* bar = Find<TStatusBar>(f.get(), u"StatusBar1");
  auto* splitter = Find<TSplitter>(f.get(), u"Splitter1");
  auto* log = Find<TPanel>(f.get(), u"pnlLog");
  auto* tools = Find<TToolBar>(f.get(), u"ToolBar1");
  auto* timer = Find<TTimer>(f.get(), u"tmrLoaded");
  ASSERT_TRUE(pc && tree && list && bar && splitter && log && tools && timer);
  // The sheets are the page control's pages in text order.
  ASSERT_EQ(pc->PageCount(), 2);
  EXPECT_EQ(pc->Pages(0), tree);
  EXPECT_EQ(pc->ActivePage(), list);
  EXPECT_FALSE(tree->Visible());
  EXPECT_EQ(list->Caption(), u"List");
  ASSERT_EQ(bar->Panels()->Count(), 2);
  EXPECT_EQ(bar->Panels()->Items(0)->Width(), 400);
  EXPECT_EQ(bar->Panels()->Items(1)->Text(), u"Idle");
  EXPECT_EQ(splitter->MinSize(), 40);
  EXPECT_FALSE(splitter->AutoSnap());
  ASSERT_EQ(tools->ButtonCount(), 3);
  // The separator keeps the width the text gives it before its style.
  EXPECT_EQ(tools->Buttons(1)->Width(), 16);
  EXPECT_EQ(tools->Buttons(2)->Caption(), u"Stop");
  EXPECT_EQ(tools->Buttons(2)->Style(), tbsCheck);
  EXPECT_EQ(timer->Interval(), 1u);

  f->Show();
  Pump();
  EXPECT_EQ(bar->BoundsRect(), Rect(0, 381, 600, 400));
  EXPECT_EQ(log->BoundsRect(), Rect(0, 252, 600, 352));
  EXPECT_EQ(splitter->FindControl(), log);
  // The splitter drags the log panel up, within the panel that holds it.
  const TPoint at = splitter->ClientToScreen(Point(100, 1));
  const TPoint in = f->ScreenToClient(at);
  Drag(f->Handle(), POINT{in.X, in.Y}, POINT{in.X, in.Y - 60});
  EXPECT_EQ(log->Height(), 160);
  EXPECT_EQ(pc->Height(), 352 - 160 - 3);
  // A picture of it for a person to look at.
  Pump();
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(f->Handle(), UTF8ToString((dir / "main_window_controls.png").string())));

  // Written back and read into a fresh form, it writes the same text.
  const std::string first = TextOfForm(f.get());
  EXPECT_NE(first.find("Panels = <"), std::string::npos) << first;
  EXPECT_LT(first.find("object tabTree: TTabSheet"), first.find("object tabList: TTabSheet")) << first;
  EXPECT_NE(first.find("ActivePage = tabList"), std::string::npos) << first;
  TOwned<TForm> again = MakeOwned<TForm>(static_cast<TComponent*>(nullptr));
  ReadFormText(again.get(), first);
  again->Show();
  Pump();
  EXPECT_EQ(TextOfForm(again.get()), first);
}

TEST_F(TToolBarTest, ButtonsFollowTheirActionsAndRunThemWhenClicked) {
  Build(3);
  TAction* scan = NewObject<TAction>(Form);
  scan->SetCaption(u"Scan");
  TAction* stop = NewObject<TAction>(Form);
  stop->SetCaption(u"Stop");
  stop->SetVisible(false);
  int scans = 0;
  scan->SetOnExecute([&](TObject*) { ++scans; });
  // Without OnClick of its own the button runs its action.
  Buttons[0]->OnClick = nullptr;
  Buttons[0]->SetAction(scan);
  Buttons[1]->SetAction(stop);
  Buttons[1]->SetStyle(tbsCheck);
  EXPECT_EQ(Buttons[0]->Caption(), u"Scan");
  EXPECT_FALSE(Buttons[1]->Visible());
  // The hidden button leaves no gap.
  EXPECT_EQ(Buttons[2]->Left(), Buttons[0]->Width());
  ClickButton(0);
  EXPECT_EQ(scans, 1);
  // Scan hides and Stop shows in its place.
  scan->SetVisible(false);
  stop->SetVisible(true);
  EXPECT_FALSE(Buttons[0]->Visible());
  EXPECT_TRUE(Buttons[1]->Visible());
  EXPECT_EQ(Buttons[1]->Left(), 0);
  stop->SetChecked(true);
  EXPECT_TRUE(Buttons[1]->Down());
  stop->SetImageIndex(3);
  EXPECT_EQ(Buttons[1]->ImageIndex(), 3);
  // The action going leaves the button as it was, without a link.
  FreeObject(stop);
  EXPECT_EQ(Buttons[1]->Action(), nullptr);
  ClickButton(1);
  EXPECT_FALSE(Buttons[1]->Down());
}

namespace {

// A form whose published methods form text binds the controls' events to.
class THandlersForm : public TForm {
  QM_CLASS(THandlersForm, TForm)
 public:
  explicit THandlersForm(TComponent* owner) : TForm(owner) {}
  std::vector<std::string> Log;
  void tmrLoadedTimer(TObject*) { Log.push_back("timer"); }
  void pcViewChanging(TObject*, bool& allow) {
    Log.push_back("changing");
    allow = true;
  }
  void pcViewChange(TObject*) { Log.push_back("change"); }
};
QM_CLASS_INFO(THandlersForm, "ComCtrlsTests") {
  d.Method(u"tmrLoadedTimer", &THandlersForm::tmrLoadedTimer);
  d.Method(u"pcViewChanging", &THandlersForm::pcViewChanging);
  d.Method(u"pcViewChange", &THandlersForm::pcViewChange);
}

}  // namespace

TEST_F(TComCtrlsTest, FormTextBindsTheControlsEventsToTheFormsMethods) {
  TTestClock clock;
  TOwned<THandlersForm> f = MakeOwned<THandlersForm>(static_cast<TComponent*>(nullptr));
  ReadFormText(f.get(), R"(object HandlersForm: THandlersForm
  BorderStyle = bsNone
  ClientHeight = 200
  ClientWidth = 300
  object pcView: TPageControl
    Left = 0
    Top = 0
    Width = 300
    Height = 200
    OnChange = pcViewChange
    OnChanging = pcViewChanging
    object tabTree: TTabSheet
      Caption = 'Tree'
    end
    object tabList: TTabSheet
      Caption = 'List'
    end
  end
  object tmrLoaded: TTimer
    Interval = 1
    OnTimer = tmrLoadedTimer
  end
end
)");
  f->Show();
  Pump();
  auto* pc = Find<TPageControl>(f.get(), u"pcView");
  ASSERT_TRUE(pc);
  // Read without ActivePage, the page control shows its first page.
  EXPECT_EQ(pc->ActivePageIndex(), 0);
  // The system makes a 1 ms timer one of 10 ms.
  clock.Advance(10);
  Pump();
  const TPoint p = Middle(pc->TabRect(1));
  TestClick(pc->Handle(), p.X, p.Y);
  Pump();
  EXPECT_EQ(pc->ActivePageIndex(), 1);
  EXPECT_EQ(f->Log, (std::vector<std::string>{"timer", "changing", "change"}));
  // Written back, the text names the handlers.
  const std::string text = TextOfForm(f.get());
  EXPECT_NE(text.find("OnTimer = tmrLoadedTimer"), std::string::npos) << text;
  EXPECT_NE(text.find("OnChanging = pcViewChanging"), std::string::npos) << text;
}
