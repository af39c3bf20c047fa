// The bar unit's lookups between windows, forms and managers, and its text
// and value helpers.
#include <gtest/gtest.h>

#include "bars/Bar.h"
#include "platform/rtl/CodePages.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

using namespace bars;

namespace {

// Positions are 1-based and name the character after the mark, with 0 for no accelerator. In "Save
// &As" the mark is sixth, so the answer is 7. Removing the mark moves the A to 6.
TEST(BarLookupsTest, TheAcceleratorIsTheLastSingleMarkBeforeTheLastCharacter) {
  const struct {
    const char16_t* Text;
    // When true, the call rewrites the text in place: the accelerator's mark goes and each doubled
    // mark becomes one. "&&&Run" is a pair plus a mark, so it turns into "&Run" with the R at 2. A
    // trailing mark has no character to point at and stays.
    bool Modify;
    int Position;
    const char16_t* After;
  } cases[] = {
      {u"Save &As", false, 7, u"Save &As"},
      {u"Save &As", true, 6, u"Save As"},
      {u"A&&B", false, 0, u"A&&B"},
      {u"A&&B", true, 0, u"A&B"},
      {u"&&&Run", false, 4, u"&&&Run"},
      {u"&&&Run", true, 2, u"&Run"},
      {u"Open&", false, 0, u"Open&"},
      {u"Open&", true, 0, u"Open&"},
      {u"&One &Two", false, 7, u"&One &Two"},
      {u"", true, 0, u""},
  };
  for (const auto& c : cases) {
    // A fresh copy for each row, because the call may change its argument.
    String text = c.Text;
    EXPECT_EQ(GetAccelCharPos(text, c.Modify), c.Position) << UTF8Encode(String(c.Text)) << " " << c.Modify;
    EXPECT_EQ(text, String(c.After)) << UTF8Encode(String(c.Text));
  }
}

TEST(BarLookupsTest, ValueHelpersAnswerTheirEdges) {
  // An empty set has no level to give, so the answer is 255.
  EXPECT_EQ(HighestViewLevelOf({}), 255);
  EXPECT_EQ(HighestViewLevelOf({ivlLargeIconWithText, ivlSmallIcon}), ivlSmallIcon);
  EXPECT_EQ(HighestViewLevelOf({ivlControlOnly}), ivlControlOnly);
  EXPECT_EQ(BoolToItemVisible(true), ivAlways);
  EXPECT_EQ(BoolToItemVisible(false), ivNever);
  EXPECT_EQ(ShortCutToHintSuffix(static_cast<TShortCut>(scCtrl + 'S')), u" (Ctrl+S)");
  EXPECT_EQ(ShortCutToHintSuffix(0), u"");
  // Bit 29 of a key message's lParam says that Alt is down. Without a key it makes no shortcut,
  // while with 'F' it adds scAlt.
  EXPECT_EQ(ShortCutFromKeyMessage(0, 1 << 29), 0);
  EXPECT_EQ(ShortCutFromKeyMessage('F', 1 << 29), scAlt + 'F');
  EXPECT_EQ(StripBarAccelChars(u"&File"), u"File");
}

TEST(BarLookupsTest, TheNamesOfAnEnumerationAndOfASetsElementsComeInOrder) {
  // The old entry shows that the call replaces the array's contents instead of appending to them.
  std::vector<String> names{u"stale"};
  EnumTypeToStringArray(TypeInfo<TqmBarDockingStyle>(), names);
  EXPECT_EQ(names, (std::vector<String>{u"dsNone", u"dsLeft", u"dsTop", u"dsRight", u"dsBottom"}));
  SetTypeToStringArray(TypeInfo<TqmBarDockingStyles>(), names);
  EXPECT_EQ(names.size(), 5u);
  // Integer has no element names, so the five left by the call before are cleared.
  EnumTypeToStringArray(TypeInfo<Integer>(), names);
  EXPECT_TRUE(names.empty());
}

TEST(BarLookupsTest, AnObjectLinkAnswersItsObjectUntilTheObjectGoesAndIsReleasedOnce) {
  auto* object = NewObject<TqmBarGroup>(nullptr);
  kit::TwkObjectLink* link = kit::wkAddObjectLink(object);
  EXPECT_EQ(ObjectOfObjectLink(link), object);
  EXPECT_EQ(ObjectOfObjectLink(nullptr), nullptr);
  // The link outlives its object and must still be there to answer null afterwards.
  FreeObject(object);
  EXPECT_EQ(ObjectOfObjectLink(link), nullptr);
  FreeAndNilObjectLink(link);
  EXPECT_EQ(link, nullptr);
  // The first release set the variable to null, so this second one has nothing to free.
  FreeAndNilObjectLink(link);
}

// A suite of its own, since googletest does not let TEST and TEST_F share a suite name.
class BarLookupsFormTest : public TControlFormTest {};

TEST_F(BarLookupsFormTest, PendingCharactersOfAWindowAreDroppedAndOtherMessagesStay) {
  TForm* form = NewForm();
  // Posted, not sent, so that the messages wait in the queue until they are dropped.
  PostMessage(form->Handle(), WM_CHAR, 'a', 0);
  PostMessage(form->Handle(), WM_CHAR, 'b', 0);
  PostMessage(form->Handle(), WM_KEYDOWN, 'C', 0);
  KillPendingCharMessages(form->Handle());
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, form->Handle(), WM_CHAR, WM_CHAR, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessage(&msg, form->Handle(), WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
}

TEST_F(BarLookupsFormTest, AManagerIsFoundFromItsOwnerAndFromAnythingInsideIt) {
  TForm* form = NewForm();
  TForm* bare = NewForm();
  auto* manager = NewObject<TqmBarManager>(form);
  auto* panel = Add<TPanel>(form);
  auto* button = Add<TButton>(panel);
  EXPECT_EQ(ResolveBarManager(form), manager);
  EXPECT_EQ(ResolveBarManager(manager), manager);
  EXPECT_EQ(ResolveBarManager(bare), nullptr);
  EXPECT_EQ(ResolveBarManager(nullptr), nullptr);
  EXPECT_EQ(FindBarManagerForComponent(button), manager);
  EXPECT_EQ(FindBarManagerForComponent(Add<TButton>(bare)), nullptr);
  EXPECT_EQ(BarManagerOfWindow(form->Handle()), manager);
  // The manager's own form counts as above it.
  EXPECT_TRUE(IsWindowAboveBarManager(manager, form->Handle()));
  EXPECT_FALSE(IsWindowAboveBarManager(manager, bare->Handle()));
  EXPECT_TRUE(IsControlInsideManagerOwner(manager, button));
  EXPECT_TRUE(IsWindowInsideControl(panel, button->Handle()));
  EXPECT_FALSE(IsWindowInsideControl(button, panel->Handle()));
  EXPECT_EQ(FindVCLParentOfChildWindow(button->Handle()), button);
  EXPECT_EQ(FindVCLControlOfWindow(button->Handle()), button);
  EXPECT_TRUE(IsWindowParentOf(button->Handle(), form->Handle()));
  EXPECT_FALSE(IsWindowOfOtherProcess(form->Handle()));
  // A null window belongs to no process and is answered as foreign.
  EXPECT_TRUE(IsWindowOfOtherProcess(nullptr));
  FreeObject(manager);
}

TEST_F(BarLookupsFormTest, TheFormKindChoosesTheNearestOrTheOutermostFormOfTheChain) {
  TForm* outer = NewForm();
  TForm* inner = NewHiddenForm();
  inner->SetBorderStyle(bsNone);
  inner->SetParent(outer);
  inner->Show();
  auto* button = Add<TButton>(inner);
  auto* manager = NewObject<TqmBarManager>(inner);
  EXPECT_EQ(FindFormAboveControl(button, TqmBarFormKind::Nearest), inner);
  EXPECT_EQ(FindFormAboveControl(button, TqmBarFormKind::Outermost), outer);
  // No form in this chain is an MDI child, so this kind falls back to the outermost one.
  EXPECT_EQ(FindFormAboveControl(button, TqmBarFormKind::MDIChildOrOutermost), outer);
  // The manager's main form is the inner form that owns it, although that form sits inside
  // another. Only the top-level lookup climbs on to the outer form.
  EXPECT_EQ(manager->MainForm(), inner);
  EXPECT_EQ(manager->GetTopLevelForm(), outer);
  EXPECT_EQ(GetComponentNearestForm(manager), inner);
  EXPECT_EQ(FindFormAboveControl(nullptr, TqmBarFormKind::Nearest), nullptr);
  FreeObject(manager);
}

}  // namespace
