// The bars' resource strings as the unit start registered them, and how a
// translation and the texts' placeholders and blanks reach a reader.
#include <gtest/gtest.h>

#include "bars/BarStrs.h"
#include "kit/core/Classes.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"

using namespace bars;

namespace {

// Looks the product up by name on each call and returns null when the index is negative, so a
// caller has to check the result before using it.
kit::TqmProductResourceStrings* BarsProduct() {
  kit::TqmResourceStringsRepository* r = kit::qmGlobalResourceStringsRepository();
  const int index = r->GetProductIndexByName(u"RezirerOriz");
  return index < 0 ? nullptr : r->Products(index);
}

TEST(BarStrsTest, TheProductHoldsEveryTextUnderItsName) {
  kit::TqmProductResourceStrings* p = BarsProduct();
  ASSERT_NE(p, nullptr);
  // The exact count catches a text added or dropped anywhere; the table below only samples names
  // and texts. Leading and trailing blanks belong to the texts, as in " Toolbars " and "Custom ",
  // and are compared too.
  EXPECT_EQ(p->NameCount(), 192);
  const struct {
    const char16_t* Name;
    const char16_t* Text;
  } cases[] = {
      {u"qmSBAR_COLOR_STR_0", u"Black"},
      {u"qmSBAR_COLOR_STR_7", u"Gray"},
      {u"qmSBAR_COLOR_STR_13", u"Fuchsia"},
      {u"qmSBAR_COLOR_STR_15", u"White"},
      {u"qmSBAR_CAPTION", u"Customize"},
      {u"qmSBAR_TABSHEET1", u" Toolbars "},
      {u"qmSBAR_DESCRIPTION", u"Description  "},
      {u"qmSBAR_MENUANIM1", u"(None)"},
      {u"qmSBAR_MENUANIM5", u"Fade"},
      {u"qmSBAR_SUBMENUEDITORCAPTION", u"RezirerOriz SubMenu Editor"},
      {u"qmSBAR_BARMANAGERBADOWNER", u"TqmBarManager should have TWinControl as its Owner"},
      {u"qmSBAR_RECURSIVEGROUPS", u"You cannot create recursive groups"},
      {u"qmSBAR_DEFAULTCATEGORYNAME", u"Default"},
      {u"qmSBAR_TOOLBARNEWNAME", u"Custom "},
      {u"qmSBAR_CP_SINGLEVIEWLEVELITEMSUFFIX", u" ONLY"},
      {u"qmSBAR_EXPAND", u"Expand (Ctrl-Down)"},
      {u"qmSBAR_WANTTORESETUSAGEDATA",
       u"This will delete the record of the commands you've used in this application and restore the default set of "
       u"visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you "
       u"want to proceed?"},
      {u"SBlob", u"(Blob)"},
      {u"qmSBAR_ACCESSIBILITY_RIBBONTABCOLLECTIONNAME", u"Ribbon Tabs"},
  };
  for (const auto& c : cases) {
    const int i = p->GetIndexByName(c.Name);
    // Stops at an unknown name, because a negative index must not reach Values.
    ASSERT_GE(i, 0) << UTF8Encode(String(c.Name));
    EXPECT_EQ(p->Values(i), String(c.Text)) << UTF8Encode(String(c.Name));
  }
}

TEST(BarStrsTest, ATranslationIsWhatEveryLaterReadReturnsUntilItIsWithdrawn) {
  // The string is a global that outlives this test, so the guard clears the flag however the body
  // is left.
  TScopeExit restore([] { qmSBAR_DEFAULTCATEGORYNAME.Translated = false; });
  EXPECT_EQ(kit::wkGetResString(&qmSBAR_DEFAULTCATEGORYNAME), u"Default");
  kit::qmSetResStringTranslation(&qmSBAR_DEFAULTCATEGORYNAME, u"Standard");
  EXPECT_EQ(kit::wkGetResString(&qmSBAR_DEFAULTCATEGORYNAME), u"Standard");
  // The second read shows that the first one did not use the translation up.
  EXPECT_EQ(kit::wkGetResString(&qmSBAR_DEFAULTCATEGORYNAME), u"Standard");
  // Clearing the flag is enough to bring "Default" back; the original text was never overwritten.
  qmSBAR_DEFAULTCATEGORYNAME.Translated = false;
  EXPECT_EQ(kit::wkGetResString(&qmSBAR_DEFAULTCATEGORYNAME), u"Default");
}

TEST(BarStrsTest, APlaceholderTakesTheNameInsideTheQuotesTheTextHolds) {
  // The quotes come from the stored text and the argument supplies only the bare name, so a caller
  // that quoted the name itself would double them.
  EXPECT_EQ(Format(kit::wkGetResString(&qmSBAR_WANTTODELETETOOLBAR), {String(u"Standard")}),
            u"Are you sure you want to delete the 'Standard' toolbar?");
  // Two placeholders take the arguments in order: A is the toolbar already merged, B the one it is
  // merged with.
  EXPECT_EQ(Format(kit::wkGetResString(&qmSBAR_TOOLBARSALREADYMERGED), {String(u"A"), String(u"B")}),
            u"The 'A' toolbar is already merged with the 'B' toolbar");
}

}  // namespace
