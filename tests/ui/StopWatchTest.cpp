// Nested timing entries, their indented reports and pausing.

#include <gtest/gtest.h>

#include <vector>

#include "ui/StopWatch.h"

using namespace ui;

namespace {

// Records what a stop watch reports and checks it against a stack of nested entries. Attach hooks
// both events, so the descriptions land in Starts and Stops in the order they fire. The tests push
// entries with AddStopWatch, pop them last in, first out with RemoveStopWatch, and compare the two
// lists. The handlers capture the recorder's address, so it must stay in place while events fire.
struct TReports {
  std::vector<String> Starts, Stops;
  void Attach(TTarvixStopWatch* watch) {
    watch->OnStartStopWatch = [this](TObject*, const String& d) { Starts.push_back(d); };
    watch->OnStopStopWatch = [this](TObject*, const String& d, const TTimeSpan& span) {
      // Two readings may fall on the same tick, so a span of zero is accepted.
      EXPECT_GE(span.Ticks(), 0);
      Stops.push_back(d);
    };
  }
};

}  // namespace

TEST(TTarvixStopWatchTest, NestedEntriesAreIndentedByDepthAtStartAndStop) {
  TTarvixStopWatch watch(nullptr);
  TReports reports;
  reports.Attach(&watch);
  watch.SetIndentDescriptions(true);
  watch.AddStopWatch(u"a");
  watch.AddStopWatch(u"b");
  watch.AddStopWatch(u"c");
  EXPECT_TRUE(watch.RemoveStopWatch());
  EXPECT_TRUE(watch.RemoveStopWatch());
  EXPECT_TRUE(watch.RemoveStopWatch());
  EXPECT_FALSE(watch.RemoveStopWatch());  // empty
  // Each level of depth adds two spaces: a is at depth 0, b at 1 and c at 2. The stop report uses
  // the same depth as the start.
  EXPECT_EQ(reports.Starts, (std::vector<String>{u"a", u"  b", u"    c"}));
  EXPECT_EQ(reports.Stops, (std::vector<String>{u"    c", u"  b", u"a"}));
}

TEST(TTarvixStopWatchTest, PausedNothingIsPushedReportedOrRemoved) {
  TTarvixStopWatch watch(nullptr);
  TReports reports;
  reports.Attach(&watch);
  watch.AddStopWatch(u"x", true);  // pushed, then paused
  EXPECT_TRUE(watch.Paused());
  watch.AddStopWatch(u"y");
  // While paused, a plain removal fails and leaves x on the stack; y was never pushed, so the
  // count stays 1.
  EXPECT_FALSE(watch.RemoveStopWatch(false));
  EXPECT_EQ(watch.Count(), 1);
  EXPECT_EQ(reports.Starts, std::vector<String>{u"x"});
  EXPECT_TRUE(reports.Stops.empty());

  // Passing true lets the removal through although the watch was paused, and the stop is reported.
  EXPECT_TRUE(watch.RemoveStopWatch(true));
  EXPECT_EQ(reports.Stops, std::vector<String>{u"x"});
  EXPECT_EQ(watch.Count(), 0);
}

TEST(TTarvixStopWatchTest, WithoutIndentingDescriptionsStayAsGiven) {
  TTarvixStopWatch watch(nullptr);
  TReports reports;
  reports.Attach(&watch);
  watch.AddStopWatch(u"a");
  watch.AddStopWatch(u"b");
  watch.RemoveStopWatch();
  EXPECT_EQ(reports.Starts, (std::vector<String>{u"a", u"b"}));
  EXPECT_EQ(reports.Stops, std::vector<String>{u"b"});
  // Entries still on the stack go with the component.
}
