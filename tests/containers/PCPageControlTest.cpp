// The page control: which page shows, the order of events a switch gives,
// pages going and moving, and the about box's control with hidden tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MessageOf.h"
#include "containers/PC.h"
#include "containers/TestPainter.h"
#include "kit/graphics/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/ControlFormFixture.h"

using namespace containers;
using namespace containers_test;

namespace {

// Runs a live page control on a form through clicks, wheel turns, keys, calls from code and form
// data, and checks that the active page, the selected tab and the pages' visibility agree
// afterwards. Tests fill the control with AddPages, hook its events with LogEvents where their
// order matters, and clear Log before the step under test, because adding pages already activates
// the first one. RefusePages is read when the event fires, so a test can turn refusal on and off
// midway. Events, layout and focus are settled by pumping messages before the results are read.
class TwkPageControlTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    // The style is looked up by its name, so the painter class has to be registered before
    // SetStyleByStyleName asks for "Test".
    RegisterPCPainter(&wkPCTestPainterClass);
    Form = NewForm(320, 240);
    Control = Add<TwkPageControl>(Form);
    Control->SetStyleByStyleName(u"Test");
    Control->SetBounds(10, 10, 289, 193);
    // Fixed tab lengths let the tests click by coordinates: with 60 pixels a tab, x = 30 falls in
    // tab 0 and x = 90 in tab 1.
    static_cast<TwkPCTestPainter*>(Control->Painter())->TabLengths = {60, 60, 60, 60};
  }
  void TearDown() override {
    TControlFormTest::TearDown();
    // Unregistered after the base fixture's teardown, the reverse of the order in SetUp.
    wkPCUnregisterPainterClass(&wkPCTestPainterClass);
  }
  // Pages captioned "P0" .. with their events logged as "Show P1", "Hide P0".
  void AddPages(int n) {
    for (int i = 0; i < n; ++i) {
      auto* page = NewObject<TwkTabSheet>(Form);
      const String name = u"P" + IntToStr(i);
      page->SetCaption(name);
      // The name is captured by value because the local ends with this round of the loop. The
      // handlers are set before the page joins the control, so they are already in place when
      // joining shows or hides it.
      page->OnShow = [this, name](TObject*) { Log.push_back("Show " + ToStd(name)); };
      page->OnHide = [this, name](TObject*) { Log.push_back("Hide " + ToStd(name)); };
      page->SetPageControl(Control);
    }
    Control->UpdateLayout();
    Pump();
  }
  void LogEvents() {
    Control->OnChanging = [this](TObject*, bool&) { Log.push_back("Changing"); };
    Control->OnPageChanging = [this](TObject*, TwkTabSheet* P, bool& Allow) {
      // The page is null when the switch leads to no page; it is then logged as "-".
      Log.push_back("PageChanging " + ToStd(P ? P->Caption() : String(u"-")));
      // A refusal already in Allow is kept; the flag can add a refusal but cannot lift one.
      Allow = Allow && !RefusePages;
    };
    Control->OnChange = [this](TObject*) { Log.push_back("Change"); };
  }
  // Narrows code unit by code unit, which is right for ASCII text such as the captions used here.
  static std::string ToStd(const String& s) { return std::string(s.begin(), s.end()); }
  // Reads the pages' own Visible flags in page order. A correct switch leaves one caption in the
  // result, or none when there is no active page, so a page left showing turns up as a second
  // entry.
  std::vector<String> Visible() {
    std::vector<String> shown;
    for (Integer i = 0; i < Control->PageCount(); ++i)
      if (Control->Pages(i)->Visible()) shown.push_back(Control->Pages(i)->Caption());
    return shown;
  }

  TForm* Form = nullptr;
  // A test that frees the control has to replace this pointer or set it to null, since AddPages,
  // LogEvents and Visible go through it.
  TwkPageControl* Control = nullptr;
  std::vector<std::string> Log;
  bool RefusePages = false;
};

using TLog = std::vector<std::string>;

TEST_F(TwkPageControlTest, AUsersClickSwitchesWithTheEventsInTheirOrder) {
  AddPages(3);
  EXPECT_EQ(Control->ActivePage(), Control->Pages(0));
  EXPECT_EQ(Visible(), std::vector<String>{u"P0"});
  LogEvents();
  Log.clear();
  // x = 90 lies in the second tab. Both chances to refuse come before a page is touched, the old
  // page hides before the new one shows, and OnChange comes last.
  TestClick(Control->Handle(), 90, 10);
  Pump();
  EXPECT_EQ(Log, (TLog{"Changing", "PageChanging P1", "Hide P0", "Show P1", "Change"}));
  EXPECT_EQ(Control->ActivePageIndex(), 1);
  EXPECT_EQ(Control->Properties()->TabIndex(), 1);
  EXPECT_EQ(Visible(), std::vector<String>{u"P1"});
}

TEST_F(TwkPageControlTest, TheWheelOverTheTabRowScrollsItAndKeysMoveThroughTheTabs) {
  AddPages(10);
  // The wheel, like the keys, goes to the focused window.
  Control->SetFocus();
  Pump();
  int wheels = 0;
  Control->OnMouseWheel = [&](TObject*, TShiftState, Integer, TPoint, bool&) { ++wheels; };
  // One notch down moves the first visible tab from 0 to 1. The active page does not follow the
  // scrolling, which is why the right arrow below leads from page 0 to page 1.
  TestWheel(Control->Handle(), 100, 10, -1);
  Pump();
  EXPECT_EQ(wheels, 1);
  EXPECT_EQ(Control->ViewInfo()->FirstTabVisibleIndex(), 1);
  TestWheel(Control->Handle(), 100, 100, -1);  // over the page
  Pump();
  EXPECT_EQ(Control->ViewInfo()->FirstTabVisibleIndex(), 1);
  TestPressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(Control->ActivePageIndex(), 1);
}

TEST_F(TwkPageControlTest, ChoosingAPageInCodeSkipsOnChangingAndARefusalChangesNothing) {
  AddPages(3);
  LogEvents();
  Log.clear();
  // Unlike the click, a choice from code starts with OnPageChanging; the rest of the sequence is
  // the same.
  Control->SetActivePageIndex(2);
  EXPECT_EQ(Log, (TLog{"PageChanging P2", "Hide P0", "Show P2", "Change"}));
  Log.clear();
  RefusePages = true;
  Control->SetActivePageIndex(1);
  // x = 30 is tab 0. Both ways of switching are refused, and the tab index has to stay at 2 along
  // with the page, or the tab row would select one page while another shows.
  TestClick(Control->Handle(), 30, 10);
  Pump();
  EXPECT_EQ(Control->ActivePageIndex(), 2);
  EXPECT_EQ(Control->Properties()->TabIndex(), 2);
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "Change"), 0);
  RefusePages = false;
  // 3 is one past the last of three pages and -1 lies before the first. Neither raises; both leave
  // no active page. Page 2 is chosen again before each index so that there is a page to clear.
  for (Integer index : {3, -1}) {
    Control->SetActivePageIndex(2);
    Control->SetActivePageIndex(index);
    EXPECT_EQ(Control->ActivePage(), nullptr) << index;
    EXPECT_EQ(Control->Properties()->TabIndex(), -1) << index;
    EXPECT_TRUE(Visible().empty()) << index;
  }
}

TEST_F(TwkPageControlTest, TheFocusOnTheOldPageMovesToTheFirstControlOfTheNewOne) {
  AddPages(3);
  TEdit* first = Add<TEdit>(Control->Pages(0));
  TEdit* second = Add<TEdit>(Control->Pages(1));
  Pump();
  first->SetFocus();
  Pump();
  ASSERT_EQ(Form->ActiveControl(), first);
  // The focused edit is about to be hidden with its page, so the focus has to find a new place:
  // the first control on page 1.
  Control->SetActivePageIndex(1);
  Pump();
  EXPECT_EQ(Form->ActiveControl(), second);
  EXPECT_TRUE(second->Focused());
  // Without the focus on the old page the focus stays where it is.
  TEdit* outside = Add<TEdit>(Form);
  outside->SetBounds(0, 200, 50, 20);
  outside->SetFocus();
  Pump();
  Control->SetActivePageIndex(0);
  Pump();
  EXPECT_EQ(Form->ActiveControl(), outside);
}

// Keys typed into an edit on a page: the form hands the ones the edit does
// not take round as dialog keys and characters, and the page control
// switches pages for those that reach its tabs.
TEST_F(TwkPageControlTest, DialogKeysFromAControlInsideAPageSwitchPages) {
  // All cases start on page 0 of three. Ctrl+Tab goes on to 1, and with Shift it goes back past
  // the start to 2. From outside, Ctrl+Tab does not reach the control, but the accelerator does,
  // as it is offered round the whole form.
  const struct {
    const char* What;
    BYTE Key;
    unsigned Shift;
    bool FromOutside;  // typed into an edit beside the page control
    bool Focusable;
    Integer Page;      // the active page afterwards, from page 0
  } cases[] = {
      {"Ctrl+Tab", VK_TAB, TestCtrl, false, true, 1},
      {"Ctrl+Shift+Tab wraps", VK_TAB, TestCtrl | TestShift, false, true, 2},
      {"Ctrl+Tab outside", VK_TAB, TestCtrl, true, true, 0},
      {"Alt+S, the accelerator", 'S', TestAlt, false, true, 2},
      {"S alone is the edit's", 'S', 0, false, true, 0},
      {"Alt+S outside", 'S', TestAlt, true, true, 2},
      {"Alt+S, not focusable", 'S', TestAlt, false, false, 0},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh control, because the case before may have changed the active page and
    // Focusable. The first round frees the one SetUp made.
    if (Control) FreeObject(Control);
    Control = Add<TwkPageControl>(Form);
    Control->SetStyleByStyleName(u"Test");
    Control->SetBounds(10, 10, 289, 193);
    AddPages(3);
    // The ampersand marks the accelerator letter, so Alt+S means page 2. The captions change after
    // AddPages, which names the pages itself.
    Control->Pages(1)->SetCaption(u"&Paths");
    Control->Pages(2)->SetCaption(u"&Scope");
    Control->SetFocusable(c.Focusable);
    TEdit* inside = Add<TEdit>(Control->Pages(0));
    TEdit* outside = Add<TEdit>(Form);
    outside->SetBounds(0, 210, 50, 20);
    Pump();
    (c.FromOutside ? outside : inside)->SetFocus();
    Pump();
    TestPressKey(c.Key, c.Shift);
    Pump();
    EXPECT_EQ(Control->ActivePageIndex(), c.Page) << c.What;
    // The form outlives the loop, so this edit would otherwise stay on it into the next case.
    FreeObject(outside);
  }
}

TEST_F(TwkPageControlTest, AnOnCanCloseThatFreesTheControlEndsTheClickOnTheCloseButton) {
  AddPages(3);
  // The option is added to those already set, and the layout is brought up to date so that the
  // button has bounds to click.
  Control->Properties()->SetOptions(Control->Properties()->Options() + TwkPCOptions{pcoCloseButton});
  Control->UpdateLayout();
  Pump();
  TwkPCNavigatorButtonViewInfo* close = Control->ViewInfo()->GetNavigatorButtonInfoByType(nbClose);
  ASSERT_NE(close, nullptr);
  const TRect r = close->Bounds();
  // The handle and the button's bounds are taken beforehand, since the control they come from is
  // gone once the click is handled.
  HWND h = Control->Handle();
  Control->OnCanClose = [this](TObject*, bool& ACanClose) {
    ACanClose = false;
    // Control is cleared first so that the free is the handler's last step: the handler itself is
    // stored in the control being freed.
    TwkPageControl* control = Control;
    Control = nullptr;
    FreeObject(control);
  };
  TestClick(h, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  Pump();
  EXPECT_EQ(Control, nullptr);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(TwkPageControlTest, FreeingTheActivePageActivatesTheNextAccessibleOneForwardElseBackward) {
  AddPages(4);
  Control->Pages(2)->SetEnabled(false);
  Control->SetActivePageIndex(1);
  FreeObject(Control->Pages(1));  // P2 is disabled: P3
  EXPECT_EQ(Control->ActivePage()->Caption(), u"P3");
  FreeObject(Control->ActivePage());  // nothing after: back over P2 to P0
  EXPECT_EQ(Control->ActivePage()->Caption(), u"P0");
  EXPECT_EQ(Control->Properties()->TabIndex(), 0);
  // P2 alone is left, and it is disabled. A disabled page is not activated for want of a better
  // one, so there is no active page while the count is still 1.
  FreeObject(Control->ActivePage());
  EXPECT_EQ(Control->ActivePage(), nullptr);
  EXPECT_EQ(Control->PageCount(), 1);
  EXPECT_EQ(Control->Properties()->Tabs()->Count(), 1);
}

TEST_F(TwkPageControlTest, AnOnChangeThatFreesTheActivePageLeavesTheNextOneActive) {
  AddPages(3);
  bool freed = false;
  Control->OnChange = [this, &freed](TObject*) {
    // Freeing P1 moves P2 into index 1, so the index test alone would match again if OnChange came
    // for P2, and P2 would be freed as well. The flag is set before the free for that reason.
    if (freed || Control->ActivePageIndex() != 1) return;
    freed = true;
    FreeObject(Control->ActivePage());
  };
  Control->SetActivePageIndex(1);
  ASSERT_NE(Control->ActivePage(), nullptr);
  EXPECT_EQ(Control->ActivePage()->Caption(), u"P2");
  EXPECT_EQ(Control->PageCount(), 2);
}

TEST_F(TwkPageControlTest, AnOnPageChangingThatFreesTheNewPageCancelsTheSwitch) {
  AddPages(3);
  Control->OnPageChanging = [this](TObject*, TwkTabSheet* P, bool&) {
    // Allow is left as it came, so the switch is not cancelled by a refusal but by its target
    // having gone. P0 then has to stay both active and selected.
    if (P && P->Caption() == u"P1") FreeObject(P);
  };
  Control->SetActivePageIndex(1);
  EXPECT_EQ(Control->ActivePage()->Caption(), u"P0");
  EXPECT_EQ(Control->PageCount(), 2);
  EXPECT_EQ(Control->Properties()->TabIndex(), 0);
}

TEST_F(TwkPageControlTest, MovingTheActivePageKeepsItActiveAndSelected) {
  AddPages(3);
  Control->SetActivePageIndex(0);
  // The pointer is kept because the index stops naming this page: after the move the order is P1,
  // P2, P0. The tabs have to move in step, or the selected tab would belong to another page.
  TwkTabSheet* page = Control->Pages(0);
  page->SetPageIndex(2);
  EXPECT_EQ(Control->ActivePage(), page);
  EXPECT_EQ(Control->ActivePageIndex(), 2);
  EXPECT_EQ(Control->Properties()->TabIndex(), 2);
  EXPECT_EQ(Control->Properties()->Tabs()->Tabs(2)->Caption(), u"P0");
  EXPECT_EQ(Control->Pages(0)->Caption(), u"P1");
}

TEST_F(TwkPageControlTest, APageIndexOutsideThePagesRaisesEListError) {
  AddPages(3);
  const struct {
    Integer Index;
    const char16_t* Message;
  } cases[] = {{5, u"5 is an invalid PageIndex value.  PageIndex must be between 0 and 2"},
               {-1, u"-1 is an invalid PageIndex value.  PageIndex must be between 0 and 2"}};
  for (const auto& c : cases) {
    // With three pages the range is 0 to 2. SetPageIndex raises outside it, whereas
    // SetActivePageIndex takes such an index as no page. The order of the pages must be unchanged
    // after the exception.
    EXPECT_EQ(MessageOf<EListError>([&] { Control->Pages(1)->SetPageIndex(c.Index); }), c.Message);
    EXPECT_EQ(Control->Pages(1)->Caption(), u"P1");
  }
}

TEST_F(TwkPageControlTest, TheAboutBoxsControlShowsTheChosenPageAloneInThePageArea) {
  Control->SetBounds(0, 0, 128, 128);
  // With the tabs hidden no row is taken off the page area, so a page gets the full 128 by 128 of
  // the control.
  Control->Properties()->SetHideTabs(true);
  AddPages(3);
  const TColor colours[] = {clRed, clLime, clBlue};
  for (Integer i = 0; i < 3; ++i) Control->Pages(i)->SetColor(colours[i]);
  for (Integer index : {0, 2}) {
    Control->SetActivePageIndex(index);
    Pump();
    Form->Repaint();
    Pump();
    EXPECT_EQ(Visible(), std::vector<String>{Control->Pages(index)->Caption()});
    EXPECT_EQ(Control->Pages(index)->BoundsRect(), (TRect{0, 0, 128, 128}));
    EXPECT_EQ(Pixel(Control, 64, 64), Rgb(colours[index])) << index;
    // A point near the corner, besides the middle, shows that no frame or margin is left around
    // the page.
    EXPECT_EQ(Pixel(Control, 2, 2), Rgb(colours[index])) << index;
  }
}

// The Office 2003 style fills its page area with a gradient: the page on
// it erases itself with the control's page background, so that the
// gradient runs on across the page; a page of a colour of its own shows
// that colour.
TEST_F(TwkPageControlTest, APageContinuesThePageControlsPageBackground) {
  Control->SetStyleByStyleName(u"Office11");
  AddPages(2);
  Form->Repaint();
  Pump();
  TwkTabSheet* page = Control->ActivePage();
  ASSERT_NE(page, nullptr);
  TRect area{};
  Control->Painter()->CalculatePageClientArea(area);
  ASSERT_EQ(page->BoundsRect(), area);
  // The painter draws the whole control into a bitmap as the reference. The bitmap has the
  // control's coordinates, so pixel (x, y) of the page is compared with (area.Left + x, area.Top +
  // y).
  TOwned<kit::TwkBitmap> bitmap(kit::TwkBitmap::CreateSize(Control->Width(), Control->Height()));
  // Painting takes what it has painted out of the clip, so the clip is restored before the pixels
  // are read.
  bitmap->wkCanvas()->SaveClipRegion();
  Control->Painter()->Paint(bitmap->wkCanvas());
  bitmap->wkCanvas()->RestoreClipRegion();
  const Integer w = page->Width(), h = page->Height();
  for (const TPoint p : {TPoint{0, 0}, TPoint{w / 2, h / 2}, TPoint{w - 1, h - 1}, TPoint{3, h - 2}}) {
    const TColor drawn = bitmap->Canvas()->Pixels(area.Left + p.X, area.Top + p.Y);
    EXPECT_EQ(Pixel(page, p.X, p.Y), Rgb(drawn)) << p.X << ", " << p.Y;
  }
  // Without this check a flat fill on both sides would pass the comparison above.
  EXPECT_NE(Pixel(page, 0, 0), Pixel(page, 0, h - 1)) << "the gradient runs down the page";
  page->SetColor(clRed);
  Pump();
  EXPECT_EQ(Pixel(page, w / 2, h / 2), Rgb(clRed));
}

// A form holding a page control, for form data.
class TPagesForm : public TForm {
  QM_CLASS(TPagesForm, TForm)
 public:
  using TForm::TForm;
};

}  // namespace

QM_CLASS_IMPL(TPagesForm)

namespace {

TEST_F(TwkPageControlTest, FormDataKeepsThePagesInOrderEachWithItsTab) {
  // The reader creates components from the class names in the data, so these classes have to be
  // registered before reading.
  RegisterClasses({TPagesForm::StaticClass(), TwkPageControl::StaticClass(), TwkTabSheet::StaticClass()});
  TOwned<TPagesForm> form(NewObject<TPagesForm>(static_cast<TComponent*>(nullptr)));
  static_cast<TComponent*>(form.get())->SetName(u"PagesForm");
  auto* control = NewObject<TwkPageControl>(form.get());
  static_cast<TComponent*>(control)->SetName(u"Pages");
  control->SetParent(form.get());
  control->SetStyleByStyleName(u"Test");
  for (const char16_t* name : {u"First", u"Second", u"Third"}) {
    auto* page = NewObject<TwkTabSheet>(form.get());
    static_cast<TComponent*>(page)->SetName(name);
    page->SetCaption(String(name) + u" page");
    page->SetPageControl(control);
  }
  control->Pages(1)->SetTabVisible(false);
  // Third moves to the front, giving Third, First, Second. Index 2 is then Second, the page whose
  // tab was hidden just above, so the data holds an active page without a selected tab.
  control->Pages(2)->SetPageIndex(0);
  control->SetActivePageIndex(2);
  TOwned<TMemoryStream> data = MakeOwned<TMemoryStream>();
  {
    TOwned<TWriter> writer = MakeOwned<TWriter>(data.get());
    writer->WriteDescendent(form.get(), nullptr);
  }
  data->SetPosition(0);
  {
    // The selection is written once, with the properties.
    TOwned<TStringStream> text = MakeOwned<TStringStream>(String());
    ObjectBinaryToText(data.get(), text.get());
    const String written = text->DataString();
    EXPECT_NE(written.find(u"Properties.ActivePage = Second"), String::npos) << written;
    // Four spaces are the indent of the control's own properties. The line starting with
    // "Properties." does not match, so a hit would mean that the selection was written a second
    // time.
    EXPECT_EQ(written.find(u"\n    ActivePage"), String::npos) << written;
    // The conversion to text has read the stream through; the reader below needs it from the start
    // again.
    data->SetPosition(0);
  }
  TOwned<TPagesForm> read(NewObject<TPagesForm>(static_cast<TComponent*>(nullptr)));
  {
    TOwned<TReader> reader = MakeOwned<TReader>(data.get());
    reader->ReadRootComponent(read.get());
  }
  auto* again = dynamic_cast<TwkPageControl*>(read->FindComponent(u"Pages"));
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->PageCount(), 3);
  EXPECT_EQ(again->Pages(0)->Caption(), u"Third page");
  EXPECT_EQ(again->Pages(1)->Caption(), u"First page");
  EXPECT_EQ(again->Pages(2)->Caption(), u"Second page");
  EXPECT_FALSE(again->Pages(2)->TabVisible());
  // The link between page and tab is checked by position, since a matching count alone would not
  // show pages and tabs paired in the wrong order.
  for (Integer i = 0; i < 3; ++i) EXPECT_EQ(again->Pages(i)->Tab(), again->Properties()->Tabs()->Tabs(i));
  EXPECT_EQ(again->Properties()->Tabs()->Tabs(1)->Caption(), u"First page");
  // The selection comes back with the properties: the last page, whose
  // tab is hidden, so no tab is selected.
  ASSERT_EQ(control->ActivePageIndex(), 2);
  EXPECT_EQ(again->ActivePage(), again->Pages(2));
  EXPECT_EQ(again->Properties()->TabIndex(), -1);
  EXPECT_TRUE(again->Pages(2)->Visible());
  EXPECT_FALSE(again->Pages(0)->Visible());
}

// The selection as form text gives it: through the properties, through the
// control's own forwarder of older data, a name of nothing (no page), or a
// component that is no page (refused as damaged data).
TEST_F(TwkPageControlTest, FormTextChoosesTheActivePage) {
  RegisterClasses({TPagesForm::StaticClass(), TwkPageControl::StaticClass(), TwkTabSheet::StaticClass()});
  const struct {
    const char* Line;
    const char16_t* Active;  // nullptr: none
    bool Refused;
  } cases[] = {
      {"Properties.ActivePage = Second", u"Second", false},
      {"ActivePage = Third", u"Third", false},
      {"Properties.ActivePage = Nowhere", nullptr, false},
      {"Properties.ActivePage = Pages", nullptr, true},  // the control itself
  };
  for (const auto& c : cases) {
    // The selection line comes before the page objects, so the name it gives belongs to a page not
    // yet read. It can be resolved only after the pages exist.
    const std::string text = std::string("object PagesForm: TPagesForm\n  object Pages: TwkPageControl\n    ") + c.Line +
                             "\n    object First: TwkTabSheet\n    end\n    object Second: TwkTabSheet\n    end\n"
                             "    object Third: TwkTabSheet\n    end\n  end\nend\n";
    TOwned<TMemoryStream> source = MakeOwned<TMemoryStream>();
    source->WriteBuffer(text.data(), static_cast<Integer>(text.size()));
    source->SetPosition(0);
    TOwned<TMemoryStream> data = MakeOwned<TMemoryStream>();
    ObjectTextToBinary(source.get(), data.get());
    data->SetPosition(0);
    TOwned<TPagesForm> read(NewObject<TPagesForm>(static_cast<TComponent*>(nullptr)));
    TOwned<TReader> reader = MakeOwned<TReader>(data.get());
    if (c.Refused) {
      // The name resolves to a component, but of the wrong kind. That raises, whereas a name that
      // finds nothing just leaves no page active.
      EXPECT_THROW(reader->ReadRootComponent(read.get()), EReadError) << c.Line;
      continue;
    }
    reader->ReadRootComponent(read.get());
    auto* pages = dynamic_cast<TwkPageControl*>(read->FindComponent(u"Pages"));
    ASSERT_NE(pages, nullptr) << c.Line;
    ASSERT_EQ(pages->PageCount(), 3) << c.Line;
    if (c.Active) {
      ASSERT_NE(pages->ActivePage(), nullptr) << c.Line;
      EXPECT_EQ(pages->ActivePage()->Name(), c.Active) << c.Line;
      // All tabs are visible here, so the tab index equals the page index, unlike a selection
      // whose tab is hidden.
      EXPECT_EQ(pages->Properties()->TabIndex(), pages->ActivePage()->PageIndex()) << c.Line;
    } else {
      EXPECT_EQ(pages->ActivePage(), nullptr) << c.Line;
      EXPECT_EQ(pages->Properties()->TabIndex(), -1) << c.Line;
    }
  }
}

}  // namespace
