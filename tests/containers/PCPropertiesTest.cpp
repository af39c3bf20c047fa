// The tab control's settings: which change asks for which relayout, the
// selected tab's rules, closing and creating tabs, hints and buttons.
#include <gtest/gtest.h>

#include <vector>

#include "containers/PC.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/vcl/FormText.h"

using namespace containers;

namespace {

// Runs the tab control's settings object with a null owner and judges a setting mainly by the
// notifications it raises. The fixture appends each OnChanged kind to Kinds, counts OnChanging and
// answers it with Allow, and counts OnChange. Where the whole list is compared, a surplus or
// misordered notification fails like a missing one, so what the setup raised is cleared first. The
// last part wraps the same object in a component and sends its buttons and slants through form
// text and back.
class PCPropertiesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    P = MakeOwned<TwkCustomTabControlProperties>(nullptr);
    P->OnChanged = [this](TObject*, TwkCustomTabControlPropertiesChangedType t) { Kinds.push_back(t); };
    P->OnChanging = [this](TObject*, bool& allow) {
      ++Changing;
      allow = Allow;
    };
    P->OnChange = [this](TObject*) { ++Change; };
  }
  void AddTabs(int n) {
    for (int i = 0; i < n; ++i) P->Tabs()->Add(u"Tab" + IntToStr(i));
  }

  TOwned<TwkCustomTabControlProperties> P;
  std::vector<TwkCustomTabControlPropertiesChangedType> Kinds;
  int Changing = 0, Change = 0;
  bool Allow = true;
};

using TKinds = std::vector<TwkCustomTabControlPropertiesChangedType>;

TEST_F(PCPropertiesFixture, OptionsStartAt177AndEachBitAsksForItsKindOfChange) {
  // 177 is 128 + 32 + 16 + 1, so four options are set from the start.
  EXPECT_EQ(P->Options().ToBits(), 177u);
  struct TCase {
    TwkPCOption Option;
    TKinds Expected;
  };
  const TCase cases[] = {
      {pcoSort, {}},
      {pcoRedrawOnResize, {}},
      {pcoUsePageColorForTab, {pctLight}},
      {pcoCloseButton, {pctHard}},
      {pcoGradient, {pctHard}},
      {pcoTopToBottomText, {pctHard}},
  };
  for (const TCase& c : cases) {
    Kinds.clear();
    TwkPCOptions o = P->Options();
    // Flips the option whichever way it stands, so SetOptions receives a real difference. The flip
    // is stored and not undone: the next case starts from the options this one left.
    o.Contains(c.Option) ? o.Exclude(c.Option) : o.Include(c.Option);
    P->SetOptions(o);
    EXPECT_EQ(Kinds, c.Expected) << static_cast<int>(c.Option);
  }
  Kinds.clear();
  P->SetOptions(P->Options());
  EXPECT_TRUE(Kinds.empty());
}

TEST_F(PCPropertiesFixture, NestedUpdatesRaiseOneHardChangeAndACancelledOneNone) {
  P->BeginUpdate();
  P->BeginUpdate();
  P->SetMultiLine(true);
  P->SetHotTrack(true);
  // Locks are counted: this call lowers the count from two to one, so both changes stay pending
  // until the outer EndUpdate reports them as a single pctHard.
  P->EndUpdate();
  EXPECT_TRUE(Kinds.empty());
  P->EndUpdate();
  EXPECT_EQ(Kinds, TKinds{pctHard});
  Kinds.clear();
  P->BeginUpdate();
  P->SetShowFrame(true);
  // Releases the lock but drops the pending change, unlike EndUpdate.
  P->CancelUpdate();
  EXPECT_TRUE(Kinds.empty());
}

TEST_F(PCPropertiesFixture, SettersThatRaiseNothingOrOnlyUnderTheirCondition) {
  P->SetActivateFocusedTab(false);
  // Raises nothing while MultiLine is still off; the same setter raises pctHard further down, once
  // MultiLine is on.
  P->SetRaggedRight(true);
  P->SetImageBorder(-3);
  P->SetRotatedTabsMaxWidth(-4);  // stored as the 0 it was
  EXPECT_TRUE(Kinds.empty());
  EXPECT_EQ(P->RotatedTabsMaxWidth(), 0);
  P->SetActivateFocusedTab(true);
  EXPECT_EQ(Kinds, TKinds{pctHard});
  P->SetMultiLine(true);
  Kinds.clear();
  P->SetRaggedRight(false);
  P->SetOwnerDraw(true);
  P->SetRotatedTabsMaxWidth(40);
  EXPECT_EQ(Kinds, (TKinds{pctHard, pctLight, pctMedium}));
}

TEST_F(PCPropertiesFixture, TabIndexIgnoresItsValueAndValuesOutOfRange) {
  AddTabs(3);
  // With three tabs, 0 is already selected, 3 is one past the last and -2 lies below -1, the value
  // for no selection. Tab 0 became selected while the tabs were added, without either event being
  // raised.
  for (Integer v : {0, 3, -2}) P->SetTabIndex(v);
  EXPECT_EQ(P->TabIndex(), 0);
  EXPECT_EQ(Changing, 0);
  EXPECT_EQ(Change, 0);
  P->SetTabIndex(2);
  EXPECT_EQ(P->TabIndex(), 2);
  EXPECT_EQ(Changing, 1);
  EXPECT_EQ(Change, 1);
  // A refusal from OnChanging leaves the old index in place; the same call goes through once Allow
  // is true again, so -1 itself is accepted.
  Allow = false;
  P->SetTabIndex(-1);
  EXPECT_EQ(P->TabIndex(), 2);
  Allow = true;
  P->SetTabIndex(-1);
  EXPECT_EQ(P->TabIndex(), -1);
}

TEST_F(PCPropertiesFixture, AnUnregisteredStyleStoresZero) {
  int styleChanges = 0;
  P->OnStyleChanged = [&](TObject*) { ++styleChanges; };
  P->SetStyle(4);
  // The unregistered style 4 falls back to 0, yet the assignment is still reported once.
  EXPECT_EQ(P->Style(), 0);
  EXPECT_EQ(styleChanges, 1);
}

TEST_F(PCPropertiesFixture, NavigatorButtonsFollowTheOptionsAndNoneShowWithMultiLine) {
  struct TCase {
    TwkPCOptions Options;
    bool Fit;
    TwkPCNavigatorButtons Expected;
  };
  // The arrows appear when Fit is false, unless pcoNoArrows is set. The go dialog button needs Fit
  // false too, or else pcoAlwaysShowGoDialogButton beside pcoGoDialog: with Fit true, pcoGoDialog
  // by itself gives an empty set.
  const TCase cases[] = {
      {{}, true, {}},
      {{}, false, {nbTopLeft, nbBottomRight}},
      {{pcoNoArrows, pcoCloseButton}, false, {nbClose}},
      {{pcoGoDialog}, true, {}},
      {{pcoGoDialog, pcoAlwaysShowGoDialogButton}, true, {nbGoDialog}},
      {{pcoGoDialog}, false, {nbTopLeft, nbBottomRight, nbGoDialog}},
  };
  for (const TCase& c : cases) {
    P->SetOptions(c.Options);
    EXPECT_EQ(P->GetNavigatorButtons(c.Fit), c.Expected) << c.Options.ToBits() << " " << c.Fit;
  }
  P->SetOptions({pcoCloseButton, pcoGoDialog, pcoAlwaysShowGoDialogButton});
  P->SetMultiLine(true);
  EXPECT_TRUE(P->GetNavigatorButtons(false).Empty());
}

TEST_F(PCPropertiesFixture, RemovingTheSelectedTabSelectsTheOneTakingItsPlace) {
  struct TCase {
    int Count, Selected, Removed, Expected;
  };
  const TCase cases[] = {
      {4, 2, 2, 2},   // the new tab 2
      {4, 3, 3, 2},   // the last one goes: the one before
      {1, 0, 0, -1},  // nothing left
      {4, 2, 0, 1},   // another tab goes: the selected one keeps its selection
      {4, 1, 3, 1},
  };
  for (const TCase& c : cases) {
    P->Tabs()->Clear();
    AddTabs(c.Count);
    P->SetTabIndex(c.Selected);
    // The selected tab is remembered only when it survives the close. Comparing the pointer later
    // proves that the selection stayed with the tab even where its index moved, as from 2 to 1 in
    // {4, 2, 0, 1}.
    TwkTab* kept = c.Removed != c.Selected ? P->Tabs()->Tabs(c.Selected) : nullptr;
    Integer closed = -9;
    P->OnClose = [&](TObject*, Integer i) { closed = i; };
    // Selecting the tab above may have counted already. From here one OnChange is expected per
    // close, also for {4, 1, 3, 1}, where the same tab stays selected at the same index.
    Change = 0;
    P->TabCloseButtonClick(c.Removed);
    EXPECT_EQ(P->TabIndex(), c.Expected) << c.Count << " " << c.Selected << " " << c.Removed;
    EXPECT_EQ(closed, c.Removed);
    EXPECT_EQ(Change, 1);
    if (kept) EXPECT_EQ(P->Tabs()->Tabs(P->TabIndex()), kept);
  }
}

TEST_F(PCPropertiesFixture, ACloseRefusedOrAbandonedByOnCanCloseRemovesNothing) {
  AddTabs(4);
  P->OnCanClose = [](TObject*, Integer, bool& can) { can = false; };
  P->CloseActiveTab();
  EXPECT_EQ(P->Tabs()->Count(), 4);
  // The handler deletes the tab it was asked about itself: nothing else goes.
  P->OnCanClose = [this](TObject*, Integer i, bool&) { P->Tabs()->Delete(i); };
  P->CloseTab(1);
  // Out of Tab0 to Tab3 the handler removed Tab1, which moved Tab2 to index 1. Had CloseTab gone
  // on to delete index 1 as well, two tabs would be left and Tab3 would stand there.
  EXPECT_EQ(P->Tabs()->Count(), 3);
  EXPECT_EQ(P->Tabs()->Strings(1), u"Tab2");
}

TEST_F(PCPropertiesFixture, ARaisingCloseHandlerLeavesTheUpdateLockBalanced) {
  AddTabs(3);
  P->OnClose = [](TObject*, Integer) { throw Exception(u"refused"); };
  EXPECT_THROW(P->CloseTab(1), Exception);
  // The exception leaves CloseTab, and a lock still held after it would hold back later change
  // notifications.
  EXPECT_FALSE(P->IsLockedForUpdate());
}

TEST_F(PCPropertiesFixture, TheNewTabButtonAppendsASelectedTabUnlessHandled) {
  AddTabs(2);
  Integer created = -1;
  P->OnNewTabCreate = [&](TObject*, Integer i) { created = i; };
  P->NewTabButtonClick();
  EXPECT_EQ(P->Tabs()->Count(), 3);
  EXPECT_EQ(P->TabIndex(), 2);
  EXPECT_EQ(created, 2);
  P->OnNewTabButtonClick = [](TObject*, bool& handled) { handled = true; };
  P->NewTabButtonClick();
  EXPECT_EQ(P->Tabs()->Count(), 3);
  P->SetNewButtonMode(nbmTab);
  EXPECT_TRUE(P->NewButton()->Visible());
  EXPECT_EQ(P->NewButtonMode(), nbmTab);
}

TEST_F(PCPropertiesFixture, TabHintsComeFromTheNewButtonTextOrTheHandler) {
  AddTabs(1);
  // Starts with a leftover text to show that GetTabHint empties the string while hints are off
  // instead of leaving it as it was.
  String hint = u"stale";
  P->GetTabHint(P->NewButton(), hint);
  EXPECT_EQ(hint, u"");
  P->ShowTabHints = true;
  P->GetTabHint(P->NewButton(), hint);
  EXPECT_EQ(hint, u"New tab");
  // A caption that is not cut shows no hint unless the handler says so.
  P->GetTabHint(P->Tabs()->Tabs(0), hint);
  EXPECT_EQ(hint, u"");
  Integer asked = -9;
  P->OnGetTabHint = [&](TObject*, Integer i, String& h, bool& can) {
    asked = i;
    // On entry h already holds the caption, although it would not be shown by default; appending
    // to it gives Tab0!.
    h = h + u"!";
    can = true;
  };
  P->GetTabHint(P->Tabs()->Tabs(0), hint);
  EXPECT_EQ(hint, u"Tab0!");
  EXPECT_EQ(asked, 0);
  P->GetTabHint(P->NewButton(), hint);
  EXPECT_EQ(asked, -2);
}

// DrawTabByOwner returns true only when three things come together: a handler is assigned,
// OwnerDraw is on, and the handler sets defaultDraw to false.
TEST_F(PCPropertiesFixture, OwnerDrawingSkipsThePainterOnlyWhenTheHandlerClearsDefaultDraw) {
  EXPECT_FALSE(P->DrawTabByOwner(0));
  bool keepDefault = true;
  P->OnDrawTab = [&](TObject*, TwkTab*, bool& defaultDraw) { defaultDraw = keepDefault; };
  EXPECT_FALSE(P->DrawTabByOwner(0));  // without OwnerDraw
  P->SetOwnerDraw(true);
  EXPECT_FALSE(P->DrawTabByOwner(0));
  keepDefault = false;
  EXPECT_TRUE(P->DrawTabByOwner(0));
}

TEST_F(PCPropertiesFixture, CustomButtonChangesAskForARelayout) {
  TwkPCButton* button = P->CustomButtons()->Buttons()->Add();
  Kinds.clear();
  button->SetHint(u"Hint");
  button->SetVisible(false);
  P->CustomButtons()->SetMode(cbmEveryTab);
  EXPECT_EQ(Kinds, (TKinds{pctHard, pctHard, pctHard}));
  EXPECT_EQ(P->CustomButtons()->Count(), 1);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  button->Click();
  EXPECT_EQ(clicks, 1);
  button->OnCanShow = [](TObject*, Integer tab, bool& can) { can = tab != 2; };
  EXPECT_TRUE(button->CanShow(1));
  EXPECT_FALSE(button->CanShow(2));
}

TEST_F(PCPropertiesFixture, SlantsTakeOnlySlants) {
  TwkTabSlants* slants = P->TabSlants();
  EXPECT_EQ(slants->Kind(), skSlant);
  EXPECT_EQ(slants->Positions(), TwkTabSlantPositions{spLeft});
  TOwned<TFont> font = MakeOwned<TFont>();
  // A source that is not a slants object is refused with EConvertError, and Kind keeps its value.
  EXPECT_THROW(slants->Assign(font.get()), EConvertError);
  EXPECT_EQ(slants->Kind(), skSlant);
  Kinds.clear();
  slants->SetKind(skCutCorner);
  EXPECT_EQ(Kinds, TKinds{pctHard});
}

TEST_F(PCPropertiesFixture, ImageListsReportAsTheyChangeButNotWhileThePropertiesGo) {
  TOwned<TImageList> images(NewObject<TImageList>(nullptr));
  P->SetImages(images.get());
  P->CustomButtons()->SetTabImages(images.get());
  EXPECT_EQ(Kinds, (TKinds{pctHard, pctHard}));
  Kinds.clear();
  // Destroyed here, while Kinds still exists to record a notification and the image list is still
  // alive. In the fixture's teardown P goes after Kinds, because members are destroyed in reverse
  // order, so a notification raised then would write to a vector that is gone.
  P.reset();
  EXPECT_TRUE(Kinds.empty());
}

TEST_F(PCPropertiesFixture, AssignCopiesTheSettingsInOneChange) {
  TOwned<TwkCustomTabControlProperties> source = MakeOwned<TwkCustomTabControlProperties>(nullptr);
  source->SetMultiLine(true);
  source->SetTabPosition(tpLeft);
  source->SetTabHeight(30);
  source->ShowTabHints = true;
  P->Assign(source.get());
  EXPECT_TRUE(P->MultiLine());
  EXPECT_EQ(P->TabPosition(), tpLeft);
  EXPECT_EQ(P->TabHeight(), 30);
  EXPECT_FALSE(P->ShowTabHints);  // hint switches are not copied
  EXPECT_EQ(Kinds, TKinds{pctHard});
}

}  // namespace

// ---------------------------------------------------------------------------
// Form data of the buttons and slants

namespace {

// Publishes the buttons and slants of a properties object it owns as its own properties, so that
// they can be written to form text and read back with a component.
class TButtonsHolder : public TComponent {
  QM_CLASS(TButtonsHolder, TComponent)
 public:
  explicit TButtonsHolder(TComponent* owner)
      : TComponent(owner), Properties(MakeOwned<TwkCustomTabControlProperties>(nullptr)) {}
  TwkPCCustomButtons* CustomButtons() const { return Properties->CustomButtons(); }
  void SetCustomButtons(TwkPCCustomButtons* v) { Properties->SetCustomButtons(v); }
  TwkTabSlants* TabSlants() const { return Properties->TabSlants(); }
  void SetTabSlants(TwkTabSlants* v) { Properties->SetTabSlants(v); }
  TOwned<TwkCustomTabControlProperties> Properties;
};

}  // namespace

QM_CLASS_INFO(TButtonsHolder, "PCPropertiesTest") {
  d.Property(u"CustomButtons", &TButtonsHolder::CustomButtons, &TButtonsHolder::SetCustomButtons);
  d.Property(u"TabSlants", &TButtonsHolder::TabSlants, &TButtonsHolder::SetTabSlants);
}

namespace {

TEST(PCPropertiesFormDataTest, ButtonsAndSlantsStoreWhatDiffersFromTheirDefaultsAndReadBack) {
  RegisterClass(TButtonsHolder::StaticClass());
  TOwned<TButtonsHolder> source(NewObject<TButtonsHolder>(nullptr));
  source->SetName(u"Holder");
  TwkPCButton* b = source->CustomButtons()->Buttons()->Add();
  b->SetHint(u"Pin");
  b->SetPosition(pcbpTabs);
  source->CustomButtons()->SetMode(cbmActiveTab);
  source->TabSlants()->SetPositions({spLeft, spRight});
  const std::string text = TextOfForm(source.get());
  EXPECT_NE(text.find("Hint = 'Pin'"), std::string::npos) << text;
  EXPECT_NE(text.find("Mode = cbmActiveTab"), std::string::npos) << text;
  // Both settings were left at their initial values. The two searches cover the whole text, so a
  // component name or hint containing either word would make them fail.
  EXPECT_EQ(text.find("Kind"), std::string::npos) << text;
  EXPECT_EQ(text.find("Visible"), std::string::npos) << text;

  TOwned<TButtonsHolder> copy(NewObject<TButtonsHolder>(nullptr));
  ReadFormText(copy.get(), text);
  ASSERT_EQ(copy->CustomButtons()->Count(), 1);
  EXPECT_EQ(copy->CustomButtons()->Buttons()->Items(0)->Hint(), u"Pin");
  EXPECT_EQ(copy->CustomButtons()->Buttons()->Items(0)->Position(), pcbpTabs);
  EXPECT_EQ(copy->CustomButtons()->Mode(), cbmActiveTab);
  // spLeft alone is the default, so finding both shows that the value came from the text.
  EXPECT_EQ(copy->TabSlants()->Positions(), (TwkTabSlantPositions{spLeft, spRight}));
}

}  // namespace
