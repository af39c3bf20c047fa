// The text, number and duration helpers, as tables of inputs and results.
#include "foundation/Utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/rtl/Strings.h"

using namespace foundation;

namespace {

// The inputs sit on both sides of the points where a comma appears: 999 has none and 1000 has the
// first. 100000 checks that a group of zeros keeps its three digits, and 4294967295, the largest
// 32-bit unsigned value, checks that the helper does not go through a signed number.
TEST(IntToStrGrouped, GroupsDigitsInThrees) {
  const struct {
    Cardinal Value;
    String Text;
  } cases[] = {{0, u"0"},           {999, u"999"},           {1000, u"1,000"},
               {123456, u"123,456"}, {100000, u"100,000"},   {1234567, u"1,234,567"},
               {12345678, u"12,345,678"}, {4294967295u, u"4,294,967,295"}};
  for (const auto& c : cases) EXPECT_EQ(IntToStrGrouped(c.Value), c.Text) << c.Value;
}

// Zero units are dropped in front of the first unit shown but kept after it. For 2 * 86400 + 3 *
// 3600 + 5 the result has 2 days, 3 hours, then "0m" although no minutes remain, then 5 seconds.
// One day is written "day", two are "days".
TEST(FormatDuration, ShowsEverySmallerUnitOnceALargerOneShows) {
  const struct {
    Integer Seconds;
    String Text;
  } cases[] = {{0, u"0s"},
               {59, u"59s"},
               {60, u"1m 0s"},
               {61, u"1m 1s"},
               {3600, u"1h 0m 0s"},
               {86399, u"23h 59m 59s"},
               {86400, u"1 day 0h 0m 0s"},
               {2 * 86400, u"2 days 0h 0m 0s"},
               {2 * 86400 + 3 * 3600 + 5, u"2 days 3h 0m 5s"}};
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.Seconds), c.Text) << c.Seconds;
}

// A lone "<" or a ">" that comes first leaves the whole text alone, even when a proper tag
// follows, as "a > b <i>c</i>" shows. An empty pair "<>" counts as a tag and goes.
TEST(StripTags, RemovesCompleteTagsOnly) {
  const struct {
    String In, Out;
  } cases[] = {{u"", u""},
               {u"plain", u"plain"},
               {u"<b>bold</b> text", u"bold text"},
               {u"a<x>b<y>c", u"abc"},
               {u"a < b", u"a < b"},            // no ">" at all
               {u"a > b <i>c</i>", u"a > b <i>c</i>"},  // the first ">" precedes the first "<"
               {u"<>x", u"x"}};
  for (const auto& c : cases) EXPECT_EQ(StripTags(c.In), c.Out) << c.In;
}

// Adding is idempotent and leaves an empty text empty, so no lone backslash can arise from it.
// Removing takes the whole run at the end: "a" with three backslashes becomes "a", while a
// backslash inside the text stays.
TEST(TextHelpers, TrailingCharacters) {
  EXPECT_EQ(IncludeTrailingChar(u"", u'\\'), u"");
  EXPECT_EQ(IncludeTrailingChar(u"a", u'\\'), u"a\\");
  EXPECT_EQ(IncludeTrailingChar(u"a\\", u'\\'), u"a\\");
  EXPECT_EQ(ExcludeTrailingChar(u"a\\\\\\", u'\\'), u"a");
  EXPECT_EQ(ExcludeTrailingChar(u"\\\\", u'\\'), u"");
  EXPECT_EQ(ExcludeTrailingChar(u"a\\b", u'\\'), u"a\\b");
}

// The number is a minimum width: "abc" at width 2 comes back whole, and at width 5 it gains two
// blanks.
TEST(TextHelpers, PadRightNeverCutsShort) {
  EXPECT_EQ(PadRight(u"abc", 2), u"abc");
  EXPECT_EQ(PadRight(u"abc", 5), u"abc  ");
  EXPECT_EQ(PadRight(u"", 0), u"");
}

TEST(TextHelpers, AppendWithSeparatorOnlyBetweenParts) {
  String s;
  AppendWithSeparator(s, u"a", u", ");
  AppendWithSeparator(s, u"b", u", ");
  EXPECT_EQ(s, u"a, b");
}

// The literal is split after \x7F because a hex escape takes as many hex digits as follow, and the
// "e" would become part of it. DEL (0x7F) is replaced, yet 0x80 is kept although Unicode counts it
// as a control character too.
TEST(TextHelpers, ReplaceControlCharsKeepsEverythingFrom128Up) {
  EXPECT_EQ(ReplaceControlChars(u"a\tb\rc\nd\x7F" u"e\x1F", u' '), u"a b c d e ");
  EXPECT_EQ(ReplaceControlChars(u"\u0100\u4E00\u0080\u00A0", u'?'), u"\u0100\u4E00\u0080\u00A0");
}

// INT32_MAX against INT32_MIN must give 1; a comparison made by subtracting would overflow here.
// For booleans true comes before false, the reverse of the language's own order.
TEST(Compare, IntegersAndBooleans) {
  EXPECT_EQ(CompareInteger(1, 2), -1);
  EXPECT_EQ(CompareInteger(2, 2), 0);
  EXPECT_EQ(CompareInteger(INT32_MAX, INT32_MIN), 1);
  EXPECT_EQ(CompareBoolean(true, true), 0);
  EXPECT_EQ(CompareBoolean(false, false), 0);
  EXPECT_EQ(CompareBoolean(true, false), -1);
  EXPECT_EQ(CompareBoolean(false, true), 1);
  // Sorting with the comparison as a predicate shows the effect of that order: the true entries
  // move to the front.
  std::vector<bool> v{false, true, false, true};
  std::sort(v.begin(), v.end(), [](bool a, bool b) { return CompareBoolean(a, b) < 0; });
  EXPECT_EQ(v, (std::vector<bool>{true, true, false, false}));
}

}  // namespace

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/Types.h"
#include "platform/rtl/Variants.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"

namespace {

// The two variants hold different types, so comparing VType is enough to tell which one was
// chosen.
TEST(IfThenVariant, CopiesTheChosenValue) {
  Variant a(int32_t(5)), b(String(u"x"));
  EXPECT_EQ(IfThenVariant(true, a, b).VType(), a.VType());
  EXPECT_EQ(IfThenVariant(false, a, b).VType(), b.VType());
}

// Answers "<locked>" when the clipboard cannot be opened, so a failed comparison tells that case
// from a clipboard without text, which gives an empty result.
String ClipboardText() {
  String result;
  if (!OpenClipboard(nullptr)) return u"<locked>";
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT))
    if (auto* p = static_cast<const Char*>(GlobalLock(h))) {
      // The block belongs to the clipboard: it is copied while locked, and it is unlocked but not
      // freed here.
      result = p;
      GlobalUnlock(h);
    }
  CloseClipboard();
  return result;
}

// Leaves the clipboard empty, so that no block outlives the tests.
class Clipboard : public ::testing::Test {
 protected:
  // Runs after the test body, when a TClipboardHolder local to the test has already been destroyed
  // and has let the clipboard go.
  void TearDown() override {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
};

// Kinds run from 1 to 3; the neighbours 0 and 4 give format 0. Registering a name again returns
// the number it already has, which lets the test compare by name.
TEST_F(Clipboard, FormatsAreRegisteredAtStartUp) {
  for (Integer kind = 1; kind <= 3; ++kind) EXPECT_NE(ClipboardFormatOfKind(kind), 0u) << kind;
  EXPECT_EQ(ClipboardFormatOfKind(0), 0u);
  EXPECT_EQ(ClipboardFormatOfKind(4), 0u);
  EXPECT_EQ(ClipboardFormatOfKind(1), RegisterClipboardFormat(u"CF_TARVIX_ADDRESS"));
  EXPECT_EQ(ClipboardFormatOfKind(3), RegisterClipboardFormat(u"CF_TARVIX_SUBNET_STRUCTURE"));
}

// Kind 0 adds text alone, hence the check that the format of kind 2 is absent before the second
// copy and present after it.
TEST_F(Clipboard, CopiesTextAndTheKindsBlock) {
  CopyTextToClipboard(u"plain", 0);
  EXPECT_EQ(ClipboardText(), u"plain");
  EXPECT_FALSE(IsClipboardFormatAvailable(ClipboardFormatOfKind(2)));
  CopyTextToClipboard(u"subnet \u00E4", 2);
  EXPECT_EQ(ClipboardText(), u"subnet \u00E4");
  EXPECT_TRUE(IsClipboardFormatAvailable(ClipboardFormatOfKind(2)));
}

// Another thread stands for another program that holds the clipboard open.
class TClipboardHolder {
 public:
  // The constructor returns only after the thread has made its OpenClipboard call and set FOpen,
  // so the caller's copy cannot run ahead of it. The thread then polls FRelease every 5 ms until
  // released or until the time is up.
  explicit TClipboardHolder(std::chrono::milliseconds hold) {
    FThread = std::thread([this, hold] {
      OpenClipboard(nullptr);
      FOpen = true;
      auto until = std::chrono::steady_clock::now() + hold;
      while (!FRelease && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      CloseClipboard();
    });
    while (!FOpen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The flag must be set before the join; otherwise a holder made for one hour would block the
  // test for that hour.
  ~TClipboardHolder() {
    FRelease = true;
    FThread.join();
  }

 private:
  // The thread is started in the constructor's body, not in an initialiser, because it uses the
  // two flags declared after it, which must exist first.
  std::thread FThread;
  std::atomic<bool> FOpen{false}, FRelease{false};
};

// The hold of 30 ms ends by itself, so the copy succeeds if it keeps trying for longer than that.
TEST_F(Clipboard, ReleasedSoonIsWrittenOnALaterAttempt) {
  TClipboardHolder holder(std::chrono::milliseconds(30));
  EXPECT_NO_THROW(CopyTextToClipboard(u"later", 0));
  EXPECT_EQ(ClipboardText(), u"later");
}

// The test ends without waiting out the hour, since leaving the scope runs the holder's
// destructor, also when FAIL returns early.
TEST_F(Clipboard, HeldThroughEveryAttemptRaisesTheMakersError) {
  TClipboardHolder holder(std::chrono::hours(1));  // held until the copy has given up
  try {
    CopyTextToClipboard(u"never", 0);
    FAIL() << "no error";
  } catch (const ETarvixError& e) {
    EXPECT_EQ(e.Message(), u"Another application is currently using the clipboard. Please try again in a few moments.");
  }
}

}  // namespace
