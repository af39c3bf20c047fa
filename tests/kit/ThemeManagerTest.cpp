// The theme-handle cache over a stand-in visual-style library.

#include <gtest/gtest.h>

#include "FakeUxTheme.h"
#include "kit/core/ThemeManager.h"
#include "platform/win/WinTestInput.h"

using namespace kit;

namespace {

TEST(ThemeManagerWithoutLibraryTest, NothingOpensAndClosingAnswersOne) {
  EXPECT_FALSE(qmThemesAvailable());
  EXPECT_EQ(qmOpenThemeHandle(totButton), nullptr);
  // The answer is 1 here, while the fixture's tests get 0 for a type that was not opened with the
  // library present.
  EXPECT_EQ(qmCloseThemeHandle(totButton), 1);
  EXPECT_FALSE(qmIsStandardThemeFile());
  EXPECT_EQ(qmThemeChangeReceiverHandle(), nullptr);
}

using TThemeManagerTest = TFakeUxThemeTest;

TEST_F(TThemeManagerTest, AClassListInAnotherCaseReusesTheHandleAndAnotherListReopens) {
  ASSERT_TRUE(qmThemesAvailable());
  HTHEME header = qmOpenThemeHandle(totHeader);
  ASSERT_NE(header, nullptr);
  // Without a class list, the type's own default is opened. The fake notes the opens that reach
  // it, so the count of 1 below shows that the next two calls were answered from the cache.
  EXPECT_EQ(FakeUxTheme().Opened, std::vector<String>{u"Header"});
  EXPECT_EQ(qmOpenThemeHandle(totHeader, u"header"), header);
  EXPECT_EQ(qmOpenThemeHandle(totHeader), header);
  EXPECT_EQ(FakeUxTheme().Opened.size(), 1u);
  // A type has one handle at a time: asking with a different list closes the old handle and
  // remembers the new list.
  HTHEME other = qmOpenThemeHandle(totHeader, u"Explorer::Header");
  EXPECT_NE(other, header);
  EXPECT_EQ(FakeUxTheme().Closed, std::vector<HANDLE>{header});
  EXPECT_EQ(qmThemeClassListName(totHeader), u"Explorer::Header");
  EXPECT_EQ(qmCloseThemeHandle(totTab), 0);  // never opened
}

TEST_F(TThemeManagerTest, ACustomListSurvivesAThemeChangeAndListenersHearOfIt) {
  qmOpenThemeHandle(totTab, u"Custom::Tab");
  int told = 0;
  {
    // The block ends the listener's life, which also ends its subscription; the second message
    // below must not reach it.
    TqmThemeChangedNotificator listener;
    listener.OnThemeChanged = [&told] {
      // The handles are closed before anyone hears of the change.
      EXPECT_EQ(FakeUxTheme().Closed.size(), 1u);
      ++told;
    };
    // SendMessage returns after the message has been handled, so the count can be checked at once.
    SendMessage(qmThemeChangeReceiverHandle(), WM_THEMECHANGED, 0, 0);
    EXPECT_EQ(told, 1);
  }
  SendMessage(qmThemeChangeReceiverHandle(), WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(told, 1);  // the listener left
  // No list is passed, yet the handle is opened again with the custom one: the change dropped the
  // handle but kept the list.
  qmOpenThemeHandle(totTab);
  EXPECT_EQ(FakeUxTheme().Opened.back(), u"Custom::Tab");
}

TEST_F(TThemeManagerTest, ASetWithAMissingClassIsUnavailable) {
  // Written in capitals to match the class whatever its case. One missing class makes a whole set
  // unavailable, while a set without it is unaffected.
  FakeUxTheme().MissingClasses = {u"TRACKBAR"};
  EXPECT_TRUE(qmThemesAvailable(TqmThemedObjectTypes{totButton, totEdit}));
  EXPECT_FALSE(qmThemesAvailable(TqmThemedObjectTypes{totButton, totTrackBar}));
}

TEST_F(TThemeManagerTest, ThemesSwitchedOffMakeNothingAvailable) {
  FakeUxTheme().Active = FALSE;
  // Setting the flag changes just the fake; this message makes the manager look at it again.
  SendMessage(qmThemeChangeReceiverHandle(), WM_THEMECHANGED, 0, 0);
  EXPECT_FALSE(qmThemesAvailable());
  EXPECT_EQ(qmOpenThemeHandle(totButton), nullptr);
}

TEST_F(TThemeManagerTest, TheStandardStyleFilesAreKnownByName) {
  EXPECT_TRUE(qmIsStandardThemeFile());
  // This path and the next differ in nothing but the file's base name, so that is what decides.
  FakeUxTheme().FileName = u"C:\\Themes\\royale.msstyles";
  EXPECT_TRUE(qmIsStandardThemeFile());
  FakeUxTheme().FileName = u"C:\\Themes\\aero.msstyles";
  EXPECT_FALSE(qmIsStandardThemeFile());
}

}  // namespace
