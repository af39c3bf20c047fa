// Toolbars through a manager on a form: what a bar starts with and what
// the manager hears of its life, unique captions and the main menu bar,
// showing and hiding, rows, positions, docking by setting and by moves,
// the status-bar style and a copy of a bar.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "bars/BarToolbars.h"
#include "kit/core/Core.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"

using namespace bars;

namespace {

// Writes down every visibility change it hears, as the bar's Visible then.
class TTestBarListener : public TComponent, public virtual IqmBarListener {
  QM_CLASS(TTestBarListener, TComponent)
  QM_INTERFACES(IqmBarListener)
 public:
  using TComponent::TComponent;
  // Reads Visible during the call, so the recorded value proves that the bar had already changed
  // its state when it told its listeners.
  void BarVisibilityChanged(TqmBar* ABar) override { Heard.push_back(ABar->Visible()); }
  std::vector<bool> Heard;
};

}  // namespace

// Stands between two halves of the unnamed namespace, at file scope; the class is still found here
// because both halves belong to the same translation unit.
QM_CLASS_IMPL(TTestBarListener)

namespace {

// Gives each test a fresh hidden form that owns a manager. Bars are added through the manager's
// collection, and tests reach the manager's own docks through Dock.
class TqmBarTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewHiddenForm(400, 300);
    Manager = NewObject<TqmBarManager>(Form);
    // The manager's name is the stem of the names its bars get: "Manager" leads to ManagerBar1,
    // ManagerBar2 and so on.
    Manager->SetName(u"Manager");
  }
  // Returns a bar that is still hidden and has no window. A bar starts at dsNone, so any other
  // style passed here is already a docking change that the manager reports.
  TqmBar* NewBar(const String& ACaption, TqmBarDockingStyle AStyle = dsTop) {
    TqmBar* bar = Manager->Bars()->Add();
    bar->SetCaption(ACaption);
    bar->SetDockingStyle(AStyle);
    return bar;
  }
  // Gives null for dsNone, since only the four sides have a dock.
  TqmDockControl* Dock(TqmBarDockingStyle AStyle) const { return Manager->Bars()->DockControls(AStyle); }
  // A dock control of the user's, aligned to one edge of the form.
  TqmBarDockControl* NewUserDock(TAlign AAlign, TqmBarManager* AManager = nullptr) {
    auto* dock = NewObject<TqmBarDockControl>(Form);
    // Null stands for the fixture's manager. Passing another one makes a dock that the fixture's
    // bars must refuse.
    dock->SetBarManager(AManager ? AManager : Manager);
    dock->SetAlign(AAlign);
    dock->SetParent(Form);
    return dock;
  }

  TForm* Form = nullptr;
  TqmBarManager* Manager = nullptr;
};

TEST_F(TqmBarTest, ABarStartsWithItsDefaultsAndTheManagerHearsOfItsWholeLife) {
  // A bar joins the manager before the collection names it.
  std::vector<std::pair<String, TqmBar*>> heard;
  Manager->OnBarAdd = [&](TqmBarManager*, TqmBar* ABar) { heard.emplace_back(u"add", ABar); };
  Manager->OnBarDelete = [&](TqmBarManager*, TqmBar* ABar) { heard.emplace_back(u"delete", ABar); };

  TqmBar* first = Manager->Bars()->Add();
  // Inserting at 0 puts the second bar in front, yet names follow the order of creation: Items(0)
  // is ManagerBar2.
  TqmBar* second = Manager->Bars()->Insert(0);
  EXPECT_EQ(first->Name(), u"ManagerBar1");
  EXPECT_EQ(second->Name(), u"ManagerBar2");
  EXPECT_EQ(Manager->Bars()->Items(0), second);
  // The form owns the bar, although the manager's collection lists it.
  EXPECT_EQ(first->Owner(), Form);
  EXPECT_EQ(first->BarManager(), Manager);
  ASSERT_NE(first->ItemLinks(), nullptr);
  // The cast selects the interface part of the bar, which is what the links hold; its address may
  // differ from that of the bar itself.
  EXPECT_EQ(first->ItemLinks()->LinksOwner(), static_cast<IqmBarLinksOwner*>(first));

  EXPECT_TRUE(first->AllowClose() && first->AllowCustomizing() && first->AllowQuickCustomizing() &&
              first->AllowReset());
  EXPECT_EQ(first->AlphaBlendValue(), 255);
  EXPECT_EQ(first->BorderStyle(), bbsSingle);
  EXPECT_EQ(first->Color(), clDefault);
  EXPECT_EQ(first->DockingStyle(), dsNone);
  // The remembered side is top from the start, even though the bar itself is not docked yet.
  EXPECT_EQ(first->DockedDockingStyle(), dsTop);
  EXPECT_TRUE(first->RotateWhenVertical() && first->ShowMark() && first->SizeGrip() && first->UseRecentItems());
  EXPECT_FALSE(first->Visible() || first->Hidden() || first->IsMainMenu() || first->MultiLine() ||
               first->UseRestSpace() || first->WholeRow() || first->UseOwnFont());
  EXPECT_EQ(first->Control(), nullptr);
  EXPECT_FALSE(first->CanReset());  // only bars made at design time reset

  // The manager's four docks stand along its owner's edges.
  const TAlign aligns[] = {alNone, alLeft, alTop, alRight, alBottom};
  // The style serves as the index into aligns, so the array has to follow the order of the style
  // values; alNone only fills the place of dsNone.
  for (TqmBarDockingStyle style : {dsLeft, dsTop, dsRight, dsBottom}) {
    ASSERT_NE(Dock(style), nullptr);
    EXPECT_EQ(Dock(style)->Parent(), Form);
    EXPECT_EQ(Dock(style)->Align(), aligns[style]);
    EXPECT_EQ(Dock(style)->DockingStyle(), style);
  }
  EXPECT_EQ(Dock(dsNone), nullptr);

  FreeObject(first);
  EXPECT_EQ(Manager->Bars()->Count(), 1);
  FreeObject(Manager);  // a manager that goes frees its bars without a word
  using Heard = std::vector<std::pair<String, TqmBar*>>;
  // The second bar has an add but no delete, because it went with the manager. The bars are gone
  // by now, so their pointers are compared as values and not followed.
  EXPECT_EQ((Heard{{u"add", first}, {u"add", second}, {u"delete", first}}), heard);
}

TEST_F(TqmBarTest, ACaptionThatAnotherBarHasIsIgnored) {
  TqmBar* file = NewBar(u"File");
  TqmBar* edit = NewBar(u"Edit");
  // The clash raises nothing: the setter leaves "Edit" in place, and a caller learns of it only by
  // reading the caption back.
  edit->SetCaption(u"File");
  EXPECT_EQ(edit->Caption(), u"Edit");
  EXPECT_EQ(Manager->BarByCaption(u"File"), file);
  EXPECT_EQ(Manager->BarByCaption(u"file"), nullptr);  // captions match exactly
  // Renaming the first bar releases "File", so the assignment refused above now succeeds.
  file->SetCaption(u"Tools");
  edit->SetCaption(u"File");
  EXPECT_EQ(edit->Caption(), u"File");
}

TEST_F(TqmBarTest, OneBarAtMostIsTheMainMenuAndItWrapsOverAWholeRow) {
  TqmBar* first = NewBar(u"Menu");
  TqmBar* second = NewBar(u"Other");
  first->SetIsMainMenu(true);
  EXPECT_EQ(Manager->MainMenuBar(), first);
  // Handing the role over also takes WholeRow and MultiLine away from the previous main menu.
  second->SetIsMainMenu(true);
  EXPECT_FALSE(first->IsMainMenu());
  EXPECT_FALSE(first->WholeRow() || first->MultiLine());
  EXPECT_EQ(Manager->MainMenuBar(), second);
  EXPECT_TRUE(second->WholeRow() && second->MultiLine());
  // A main menu bar keeps its wrapping: turning MultiLine off has no effect while it holds the
  // role.
  second->SetMultiLine(false);
  EXPECT_TRUE(second->MultiLine());
  // The handover must leave the manager's update lock balanced.
  EXPECT_FALSE(Manager->IsUpdateLocked());

  FreeObject(second);
  // The role does not fall back to the first bar when its holder is freed.
  EXPECT_EQ(Manager->MainMenuBar(), nullptr);
}

TEST_F(TqmBarTest, ShowingMakesTheWindowInItsDockAndHidingSavesWhereItWasAndFreesIt) {
  auto owned = MakeOwned<TTestBarListener>(nullptr);
  TTestBarListener& listener = *owned;
  TqmBar* bar = NewBar(u"Standard");
  bar->AddListener(&listener);
  // No window exists yet, so the value is only stored; it becomes the window's Left when the bar
  // is shown.
  bar->SetDockedLeft(12);
  bar->SetVisible(true);

  TqmBarControl* control = bar->Control();
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control->Bar(), bar);
  EXPECT_EQ(control->Parent(), Dock(dsTop));
  EXPECT_EQ(control->DockControl(), Dock(dsTop));
  EXPECT_TRUE(control->Visible());
  EXPECT_EQ(control->Left(), 12);
  ASSERT_NE(bar->DockRow(), nullptr);
  EXPECT_EQ(Dock(dsTop)->RowCount(), 1);

  // Moves the window alone. DockedLeft is still 12 here and becomes 40 only when hiding copies the
  // window's place back.
  control->SetLeft(40);  // as a drag would leave it
  bar->SetVisible(false);
  EXPECT_EQ(bar->Control(), nullptr);
  EXPECT_EQ(bar->DockedLeft(), 40);
  EXPECT_EQ(bar->DockRow(), nullptr);
  EXPECT_EQ(Dock(dsTop)->RowCount(), 0);  // the emptied row went
  // Hiding a hidden bar is no change, so the listener hears two calls and not three.
  bar->SetVisible(false);
  EXPECT_EQ((std::vector<bool>{true, false}), listener.Heard);
  // The bar lives on with the form after this test's listener is gone, so it has to forget the
  // listener first.
  bar->RemoveListener(&listener);

  // While the manager loads, the value only waits.
  Manager->SetComponentState(csLoading, true);
  bar->SetVisible(true);
  EXPECT_FALSE(bar->Visible());
  EXPECT_EQ(bar->Control(), nullptr);
  Manager->SetComponentState(csLoading, false);
}

TEST_F(TqmBarTest, AFloatingBarsWindowShowsOnlyOverAFormTheUserSees) {
  TqmBar* bar = NewBar(u"Floating", dsNone);
  bar->SetFloatLeft(30);
  bar->SetFloatTop(40);
  bar->SetFloatClientWidth(120);
  bar->SetFloatClientHeight(26);
  bar->SetVisible(true);
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->Parent(), nullptr);
  // Right is 30 + 120 = 150 and bottom 40 + 26 = 66, so the window's bounds add nothing to the
  // client size.
  EXPECT_EQ(bar->Control()->BoundsRect(), (TRect{30, 40, 150, 66}));
  EXPECT_FALSE(bar->Control()->Visible());  // the form is hidden
  EXPECT_EQ(bar->DockRow(), nullptr);
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_EQ(bar->RealDockControl(), nullptr);

  Form->Show();
  // Hiding frees the window and showing makes a new one, so the pair lets the bar judge the form's
  // present state.
  bar->SetVisible(false);
  bar->SetVisible(true);
  // Whether the form really becomes active depends on the desktop the test runs on, so this rules
  // out only a visible window over an inactive form.
  EXPECT_FALSE(bar->Control()->Visible() && !Form->Active());  // shown over the active form only
  // With this setting off, the form's activity no longer matters and the window has to show.
  Manager->SetHideFloatingBarsWhenInactive(false);
  bar->SetVisible(false);
  bar->SetVisible(true);
  EXPECT_TRUE(bar->Control()->Visible());
  EXPECT_EQ(bar->FloatClientWidth(), 120);  // hiding wrote the place back unchanged
}

TEST_F(TqmBarTest, ARowBeyondTheLastIsOneNewRowAtRunTimeAndExactlyThatRowInsideAnUpdate) {
  TqmBar* first = NewBar(u"First");
  TqmBar* second = NewBar(u"Second");
  first->SetVisible(true);
  second->SetVisible(true);
  ASSERT_EQ(Dock(dsTop)->RowCount(), 1);
  EXPECT_EQ(first->DockRow(), second->DockRow());

  // Only row 0 exists, so asking for row 3 adds a single row and the bar lands in row 1.
  second->SetRow(3);
  EXPECT_EQ(Dock(dsTop)->RowCount(), 2);
  EXPECT_EQ(second->Row(), 1);
  // A negative row counts as row 0, where the first bar still stands.
  second->SetRow(-2);
  EXPECT_EQ(second->Row(), 0);
  EXPECT_EQ(Dock(dsTop)->RowCount(), 1);  // row 1 emptied and went

  // Inside an update the number is taken literally: rows 0 to 3 exist afterwards, and the empty
  // rows 1 and 2 survive the end of the update.
  Manager->BeginUpdate();
  second->SetRow(3);
  Manager->EndUpdate();
  EXPECT_EQ(Dock(dsTop)->RowCount(), 4);
  EXPECT_EQ(second->Row(), 3);
  EXPECT_EQ(Dock(dsTop)->Rows(3)->Bars(0), second);
}

TEST_F(TqmBarTest, DockedPositionsNeverGoBelowZeroAndAWindowFollowsOnceAnUpdateEnds) {
  // Pairs each setter with its getter through member pointers, so one loop can check all four
  // positions.
  struct Case {
    const char* name;
    void (TqmBar::*set)(Integer);
    Integer (TqmBar::*get)() const;
    Integer expected;
  };
  // Docked positions stop at 0 because they are offsets within a dock; floating ones keep -5,
  // since a window may lie left of or above the screen's origin.
  const Case cases[] = {
      {"DockedLeft", &TqmBar::SetDockedLeft, &TqmBar::DockedLeft, 0},
      {"DockedTop", &TqmBar::SetDockedTop, &TqmBar::DockedTop, 0},
      {"FloatLeft", &TqmBar::SetFloatLeft, &TqmBar::FloatLeft, -5},
      {"FloatTop", &TqmBar::SetFloatTop, &TqmBar::FloatTop, -5},
  };
  TqmBar* bar = NewBar(u"Positions");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (bar->*c.set)(-5);
    EXPECT_EQ((bar->*c.get)(), c.expected);
  }

  bar->SetVisible(true);
  // Between Updating and Updated the value is stored but the window stays put. It stands at 0
  // because the loop above left DockedLeft there; Updated then moves it to 25, and later changes
  // apply at once.
  bar->Updating();
  bar->SetDockedLeft(25);
  EXPECT_EQ(bar->Control()->Left(), 0);
  bar->Updated();
  EXPECT_EQ(bar->Control()->Left(), 25);
  bar->SetDockedLeft(7);
  EXPECT_EQ(bar->Control()->Left(), 7);
}

TEST_F(TqmBarTest, DockingBySettingMovesTheWindowBetweenDocksAndTellsTheManager) {
  std::vector<TqmBarDockingStyle> heard;
  // Set before the bar is made, so that the change from dsNone to dsBottom inside NewBar is the
  // first entry heard.
  Manager->OnBarDockingStyleChange = [&](TqmBarManager*, TqmBar* ABar) { heard.push_back(ABar->DockingStyle()); };
  TqmBar* bar = NewBar(u"Moving", dsBottom);
  bar->SetVisible(true);
  EXPECT_EQ(bar->Control()->Parent(), Dock(dsBottom));

  TqmBarDockControl* user = NewUserDock(alLeft);
  // The side comes from the dock's alignment: alLeft turns the bar's style from dsBottom into
  // dsLeft.
  bar->SetDockControl(user);
  EXPECT_EQ(bar->DockingStyle(), dsLeft);
  EXPECT_EQ(bar->RealDockControl(), user);
  EXPECT_EQ(bar->Control()->Parent(), user);
  EXPECT_TRUE(bar->IsVertical());

  // Gives the bar a second reference to the same dock, so freeing the dock has to clear both.
  bar->SetDockedDockControl(user);
  FreeObject(user);  // the bar docks again on the same side, in the manager's dock
  EXPECT_EQ(bar->DockControl(), nullptr);
  EXPECT_EQ(bar->DockedDockControl(), nullptr);
  ASSERT_NE(bar->Control(), nullptr);
  EXPECT_EQ(bar->Control()->Parent(), Dock(dsLeft));
  user = NewUserDock(alLeft);
  bar->SetDockControl(user);
  EXPECT_EQ(bar->Control()->Parent(), user);

  bar->SetDockControl(nullptr);  // back to the manager's dock of the same side
  EXPECT_EQ(bar->DockingStyle(), dsLeft);
  EXPECT_EQ(bar->RealDockControl(), Dock(dsLeft));
  EXPECT_EQ(bar->Control()->Parent(), Dock(dsLeft));
  EXPECT_EQ(user->RowCount(), 0);

  bar->SetFloatLeft(60);
  bar->SetFloatTop(70);
  // Undocking uses the floating place set just before, and the row left empty in the left dock
  // goes.
  bar->SetDockingStyle(dsNone);
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_EQ(bar->Control()->Parent(), nullptr);
  EXPECT_EQ(bar->Control()->Left(), 60);
  EXPECT_EQ(bar->Control()->Top(), 70);
  EXPECT_EQ(Dock(dsLeft)->RowCount(), 0);
  // One dsLeft stands for the change of side. The repeated ones show that the manager also hears
  // when a bar changes docks on the same side.
  EXPECT_EQ((std::vector<TqmBarDockingStyle>{dsBottom, dsLeft, dsLeft, dsLeft, dsNone}), heard);

  // A dock of another manager is not this bar's to dock in.
  TForm* otherForm = NewHiddenForm();
  auto* other = NewObject<TqmBarManager>(otherForm);
  // Both setters and Move refuse a foreign dock silently: the references stay null and the bar
  // keeps floating.
  bar->SetDockControl(NewUserDock(alTop, other));
  bar->SetDockedDockControl(NewUserDock(alTop, other));
  EXPECT_EQ(bar->DockControl(), nullptr);
  EXPECT_EQ(bar->DockedDockControl(), nullptr);
  bar->Move(other->Bars()->DockControls(dsTop), 0, 0);
  EXPECT_TRUE(bar->IsFloating());
}

TEST_F(TqmBarTest, MovingAfterAnotherBarJoinsItsRowPastItsWindow) {
  TqmBar* anchor = NewBar(u"Anchor");
  anchor->SetVisible(true);
  anchor->Control()->SetWidth(80);
  anchor->SetDockedLeft(10);
  TqmBar* moved = NewBar(u"Moved", dsNone);
  // Set so that the move has something to clear; a bar alone on its row could not share the
  // anchor's.
  moved->SetOneOnRow(true);
  moved->SetVisible(true);

  moved->Move(anchor, true);
  EXPECT_EQ(moved->DockingStyle(), dsTop);
  EXPECT_EQ(moved->DockRow(), anchor->DockRow());
  // The anchor starts at 10 and is 80 wide, so the next free place is 90.
  EXPECT_EQ(moved->DockedLeft(), 90);
  EXPECT_FALSE(moved->OneOnRow());
  ASSERT_NE(moved->Control(), nullptr);
  EXPECT_EQ(moved->Control()->Left(), 90);

  // The last two arguments are the row and the offset along the dock; here 15 goes to DockedTop
  // because the right dock runs vertically.
  moved->Move(dsRight, 0, 15);  // a vertical dock places along its height
  EXPECT_EQ(moved->RealDockControl(), Dock(dsRight));
  EXPECT_EQ(moved->DockedTop(), 15);
  // With two plain numbers Move takes a screen position and undocks the bar.
  moved->Move(5, 6);
  EXPECT_TRUE(moved->IsFloating());
  EXPECT_EQ(moved->FloatLeft(), 5);
  EXPECT_EQ(moved->FloatTop(), 6);
}

TEST_F(TqmBarTest, AWholeRowBorderlessBottomBarIsAStatusBarWithAGripWhileTheFormIsNotMaximized) {
  TqmBar* bar = NewBar(u"Status", dsBottom);
  // Standing at the bottom is not enough; the border must be gone and the whole row taken as well.
  EXPECT_FALSE(bar->IsStatusBarStyle());
  bar->SetBorderStyle(bbsNone);
  bar->SetWholeRow(true);
  EXPECT_TRUE(bar->IsStatusBarStyle());
  EXPECT_TRUE(bar->ShowsSizeGrip());
  bar->SetSizeGrip(false);
  EXPECT_FALSE(bar->ShowsSizeGrip());
  bar->SetSizeGrip(true);
  // SizeGrip is still true here, but a maximized form cannot be resized by a grip, so none is
  // shown.
  Form->SetWindowState(wsMaximized);
  EXPECT_FALSE(bar->ShowsSizeGrip());
}

TEST_F(TqmBarTest, TheTestsOfABarReadItsSettingsAndTheManagers) {
  TqmBar* bar = NewBar(u"Tests", dsLeft);
  EXPECT_TRUE(bar->IsVertical());
  // IsVertical tells whether the bar is laid out vertically, not just where it stands: without
  // rotation a bar on the left side counts as horizontal.
  bar->SetRotateWhenVertical(false);
  EXPECT_FALSE(bar->IsVertical());
  EXPECT_TRUE(bar->CanDock());
  // One side left over, here dsBottom, is enough for the bar to dock.
  bar->SetNotDocking({dsNone, dsLeft, dsTop, dsRight});
  EXPECT_TRUE(bar->CanDock());
  // The manager's set rules out every side, so the bottom that the bar itself still allows no
  // longer helps.
  Manager->SetNotDocking({dsNone, dsLeft, dsTop, dsRight, dsBottom});
  EXPECT_FALSE(bar->CanDock());
  bar->SetAllowClose(false);
  EXPECT_FALSE(bar->CanBeClosed());
}

TEST_F(TqmBarTest, ACopyTakesEverySettingButACaptionAnotherBarHas) {
  TqmBar* source = NewBar(u"Source", dsRight);
  source->SetAllowClose(false);
  source->SetBorderStyle(bbsNone);
  source->SetFloatClientWidth(99);
  source->SetNotDocking({dsLeft});
  source->SetShowMark(false);
  source->SetColor(clRed);
  source->SetUseRecentItems(false);
  TqmBar* copy = NewBar(u"Copy");
  // The rule of unique captions holds for a copy too: the clash drops the caption alone and the
  // other settings still arrive.
  copy->Assign(source);
  EXPECT_EQ(copy->Caption(), u"Copy");
  EXPECT_FALSE(copy->AllowClose());
  EXPECT_EQ(copy->BorderStyle(), bbsNone);
  EXPECT_EQ(copy->FloatClientWidth(), 99);
  EXPECT_EQ(copy->NotDocking(), TqmBarDockingStyles{dsLeft});
  EXPECT_FALSE(copy->ShowMark());
  EXPECT_EQ(copy->DockingStyle(), dsRight);
  EXPECT_EQ(copy->Color(), clRed);
  EXPECT_FALSE(copy->UseRecentItems());
}

TEST_F(TqmBarTest, AFormFileHoldsTheBarsFirstAmongTheManagersChildrenWithWhatDiffersFromTheDefaults) {
  auto* item = NewObject<TqmBarItem>(Form);
  item->SetName(u"Open");
  item->SetBarManager(Manager);
  // An item of no category is not the manager's to store.
  item->SetCategory(0);
  TqmBar* bar = NewBar(u"File");
  bar->SetShowMark(false);
  std::vector<TComponent*> children;
  Manager->GetChildren([&children](TComponent* c) { children.push_back(c); }, Form);
  // The item was made before the bar, so this order comes from GetChildren and not from the order
  // of creation.
  EXPECT_EQ(children, (std::vector<TComponent*>{bar, item}));

  TMemoryStream stream, text;
  // The writer is a temporary that ends with this statement, and its buffered data is flushed
  // then, before the stream is rewound and read.
  TWriter(&stream).WriteRootComponent(Form);
  stream.SetPosition(0);
  ObjectBinaryToText(&stream, &text);
  String stored = UTF8Decode(UTF8String(static_cast<const char*>(text.Memory()), static_cast<size_t>(text.Size())));
  const size_t at = stored.find(u"object ManagerBar1: TqmBar");
  ASSERT_NE(at, String::npos) << UTF8Encode(stored);
  EXPECT_LT(at, stored.find(u"object Open: TqmBarItem"));
  // Cuts out the bar's own block, from its header to the first "end", so that properties of other
  // objects cannot satisfy or spoil the checks below.
  const String written = stored.substr(at, stored.find(u"end", at) - at);
  for (const char16_t* present : {u"Caption = 'File'", u"DockingStyle = dsTop", u"ShowMark = False", u"Row = 0"})
    EXPECT_NE(written.find(present), String::npos) << UTF8Encode(present);
  // The blank before Font keeps a longer name that ends in Font, such as UseOwnFont, from
  // matching.
  for (const char16_t* absent : {u"AllowClose", u"BorderStyle", u"RotateWhenVertical", u" Font =", u"AlphaBlendValue"})
    EXPECT_EQ(written.find(absent), String::npos) << UTF8Encode(absent);
}

TEST_F(TqmBarTest, ABarTakesTheManagersFontUntilItsOwnFontIsSet) {
  // A scaled manager's font keeps the system menu font's height.
  Manager->SetScaled(false);
  TFont font;
  font.SetSize(15);
  Manager->SetFont(&font);
  TqmBar* bar = NewBar(u"Fonts");
  EXPECT_EQ(bar->Font()->Size(), 15);
  EXPECT_FALSE(bar->UseOwnFont());

  // Reuses the local font. The manager keeps its own copy, which is why size 15 comes back below
  // although this object now says 9.
  font.SetSize(9);
  // Setting a font is enough to switch UseOwnFont on, and the edit font follows it.
  bar->SetFont(&font);
  EXPECT_TRUE(bar->UseOwnFont());
  EXPECT_EQ(bar->EditFont()->Size(), 9);
  // Switching the flag off drops the bar's size 9 and returns to the manager's font.
  bar->SetUseOwnFont(false);
  EXPECT_EQ(bar->Font()->Size(), 15);
  EXPECT_FALSE(bar->UseOwnFont());
}

TEST_F(TqmBarTest, WhileTheManagerLoadsTheDockingValuesOnlyWaitAndALockedBarHoldsAnUpdateUntilItGoes) {
  TqmBar* bar = NewBar(u"Loading");
  TqmBarDockControl* user = NewUserDock(alRight);
  Manager->SetComponentState(csLoading, true);
  bar->SetDockingStyle(dsBottom);
  bar->SetDockControl(user);
  Manager->SetComponentState(csLoading, false);
  // Checked after the loading flag is cleared: clearing it does not by itself apply the waiting
  // values, so the bar still has what NewBar gave it.
  EXPECT_EQ(bar->DockingStyle(), dsTop);
  EXPECT_EQ(bar->DockControl(), nullptr);

  // The bar's lock is held on the manager, so a bar freed while locked has to release it, or the
  // manager would stay locked with nobody left to unlock it.
  bar->SetLockUpdate(true);
  EXPECT_TRUE(Manager->IsUpdateLocked());
  FreeObject(bar);
  EXPECT_FALSE(Manager->IsUpdateLocked());
}

TEST_F(TqmBarTest, AsASelectableItemABarLeadsToTheNextBarAndDeletesItself) {
  TqmBar* first = NewBar(u"First");
  TqmBar* second = NewBar(u"Second");
  IqmBarSelectableItem* item = QuerySelectableItem(first);
  ASSERT_NE(item, nullptr);
  // The interface leads back to the very bar it was asked from.
  EXPECT_EQ(InstanceOfSelectableItem(item), first);
  EXPECT_EQ(item->GetSelectableParent(), Manager);
  EXPECT_EQ(item->GetAllowedCustomizationActions(), TqmBarCustomizationActions{caDelete});
  IqmBarSelectableItem* next = nullptr;
  item->GetNextSelectableItem(next);
  EXPECT_EQ(next, QuerySelectableItem(second));
  // next still holds the second bar here, so the null below shows that the last bar clears the
  // variable and does not leave it untouched.
  QuerySelectableItem(second)->GetNextSelectableItem(next);
  EXPECT_EQ(next, nullptr);
  TqmObjectList masters;
  item->GetMasterObjects(&masters);
  EXPECT_EQ(masters.Count(), 1);
  EXPECT_TRUE(item->SelectParentComponent());

  // The variable is passed by reference and set to null, as the bar behind it is gone; first must
  // not be used after this call.
  item->DeleteIfAllowed(item, false);
  EXPECT_EQ(item, nullptr);
  ASSERT_EQ(Manager->Bars()->Count(), 1);
  EXPECT_EQ(Manager->Bars()->Items(0), second);
}

}  // namespace

