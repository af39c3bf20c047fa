// Search and replace in an editor with each of the two engines: the scope
// from the caret, the selection and the options, backward searches,
// replace-all as one undo step, prompted replacements, a missing engine,
// and a run that the engine stops part way.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "SrcEditFixture.h"
#include "editor/Search.h"

using namespace editor;

namespace {

enum class TEngine { Text, RegEx };

// Each TEST_P body runs once per engine, so its expectations must hold for both. The patterns are
// plain letters and digits, which mean the same as text and as a regular expression.
class TSrcEditSearchTest : public TSrcEditFormTest, public ::testing::WithParamInterface<TEngine> {
 protected:
  // The fixture owns the engine and the editor only refers to it. Another call frees the previous
  // engine, so a looping test must search only in the editor of its current pass.
  TSrcEdit* NewSearchEditor(const String& text) {
    TSrcEdit* e = NewEditor(text);
    if (GetParam() == TEngine::Text)
      FEngine = MakeOwned<TSrcEditTextSearch>(nullptr);
    else
      FEngine = MakeOwned<TSrcEditRegExSearch>(nullptr);
    e->SetSearchEngine(FEngine.get());
    return e;
  }
  // The caret is compared along with the block because it shows the direction: a forward match
  // leaves it at the block's end, a backward one at its start.
  struct TSelection {
    TBufferCoord begin, end, caret;
    friend bool operator==(const TSelection&, const TSelection&) = default;
  };
  static TSelection Selection(TSrcEdit* e) { return {e->BlockBegin(), e->BlockEnd(), e->CaretXY()}; }
  TOwned<TSrcEditSearchCustom> FEngine;
};

TEST_P(TSrcEditSearchTest, ASearchSelectsTheNearestMatchInItsDirection) {
  const struct {
    TBufferCoord caret;
    TSrcSearchOptions options;
    Integer result;
    TSelection expected;
  } cases[] = {
      {{1, 1}, {}, 1, {{3, 1}, {6, 1}, {6, 1}}},
      {{6, 1}, {}, 1, {{7, 1}, {10, 1}, {10, 1}}},
      {{6, 1}, {ssoSelectedOnly}, 1, {{7, 1}, {10, 1}, {10, 1}}},  // no selection: from the caret
      {{4, 2}, {ssoEntireScope}, 1, {{3, 1}, {6, 1}, {6, 1}}},
      {{9, 1}, {ssoBackwards}, 1, {{3, 1}, {6, 1}, {3, 1}}},
      {{1, 2}, {ssoBackwards}, 1, {{7, 1}, {10, 1}, {7, 1}}},
      {{2, 2}, {}, 0, {{2, 2}, {2, 2}, {2, 2}}},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TSrcEdit* e = NewSearchEditor(u"x abc abc\nabd");
    e->SetCaretXY(c.caret);
    // Without ssoReplace or ssoReplaceAll the replacement has no effect: the result counts the
    // match found and the text stays as it was.
    EXPECT_EQ(e->SearchReplace(u"abc", u"", c.options), c.result) << i;
    EXPECT_EQ(Selection(e), c.expected) << i;
    EXPECT_EQ(Joined(e), u"x abc abc|abd") << i;
  }
}

// Later matches must shift by what earlier replacements added. With "vwxyz" the second match moves
// from column 5 to 7 and the third from 9 to 13. With a break in the replacement, the second moves
// to column 3 of the next line, after "w-".
TEST_P(TSrcEditSearchTest, ReplaceAllKeepsLaterMatchesInPlaceAndIsUndoneInOneStep) {
  // Trimming takes the general replacement, a break in the replacement too.
  const struct {
    TSrcEditorOptions extra;
    String replacement, expected;
  } cases[] = {
      {{}, u"vwxyz", u"vwxyz-vwxyz-vwxyz|no|vwxyz"},
      {{eoTrimTrailingSpaces}, u"vwxyz", u"vwxyz-vwxyz-vwxyz|no|vwxyz"},
      {{}, u"v\r\nw", u"v|w-v|w-v|w|no|v|w"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    TSrcEdit* e = NewSearchEditor(u"abc-abc-abc\nno\nabc");
    e->SetOptions(e->Options() + c.extra);
    Integer transients = 0;
    e->OnPaintTransient = [&](TObject*, TCanvas*, TTransientType t) { transients += t == ttBefore ? 1 : -1; };
    EXPECT_EQ(e->SearchReplace(u"abc", c.replacement, {ssoReplaceAll, ssoEntireScope}), 4) << i;
    EXPECT_EQ(Joined(e), c.expected) << i;
    EXPECT_EQ(e->PaintLock(), 0) << i;
    EXPECT_EQ(transients, 0) << i;
    e->Undo();
    EXPECT_EQ(Joined(e), u"abc-abc-abc|no|abc") << i;
    EXPECT_FALSE(e->UndoList()->CanUndo()) << i;
    e->Redo();
    EXPECT_EQ(Joined(e), c.expected) << i;
    // The handler refers to this pass's counter, so it is removed before the counter goes out of
    // scope.
    e->OnPaintTransient = nullptr;
  }
}

TEST_P(TSrcEditSearchTest, AReplacementOfTheSelectionOnlyStaysInsideIt) {
  TSrcEdit* e = NewSearchEditor(u"abc abc\nabc abc\nabc");
  e->SetCaretAndSelection(TBufferCoord{1, 3}, TBufferCoord{5, 1}, TBufferCoord{1, 3});
  EXPECT_EQ(e->SearchReplace(u"abc", u"ABCDE", {ssoReplaceAll, ssoSelectedOnly}), 3);
  EXPECT_EQ(Joined(e), u"abc ABCDE|ABCDE ABCDE|abc");
}

TEST_P(TSrcEditSearchTest, LineAndColumnSelectionModesStillReplaceOnlyTheMatch) {
  // Deleting a selection in line mode takes whole lines, yet a match must lose only its own
  // characters. The leading tab sets display columns apart from character columns.
  for (const TSrcSelectionMode mode : {smLine, smColumn}) {
    TSrcEdit* e = NewSearchEditor(u"\tone two three two");
    e->SetSelectionMode(mode);
    EXPECT_EQ(e->SearchReplace(u"two", u"2", {ssoReplace}), 1) << mode;
    EXPECT_EQ(e->LineText(), u"\tone 2 three two") << mode;
    EXPECT_EQ(e->SearchReplace(u"two", u"2", {ssoReplaceAll, ssoEntireScope}), 1) << mode;
    EXPECT_EQ(e->LineText(), u"\tone 2 three 2") << mode;
    e->Undo();
    e->Undo();
    EXPECT_EQ(e->LineText(), u"\tone two three two") << mode;
  }
}

TEST_P(TSrcEditSearchTest, PromptAnswersSkipReplaceAndCancelTheirMatches) {
  TSrcEdit* e = NewSearchEditor(u"abc abc abc abc");
  std::vector<TSrcReplaceAction> answers = {raSkip, raReplace, raCancel};
  std::vector<Integer> columns;
  e->OnReplaceText = [&](TObject*, const String& s, const String& r, Integer line, Integer column,
                         TSrcReplaceAction& action) {
    // The action arrives as raCancel, so a handler that leaves it alone ends the run.
    EXPECT_EQ(action, raCancel);
    EXPECT_EQ(s, u"abc");
    EXPECT_EQ(r, u"xy");
    EXPECT_EQ(line, 1);
    columns.push_back(column);
    action = answers[columns.size() - 1];
  };
  // The result counts the matches asked about, the skipped and the cancelled one included, though
  // only one was replaced. The third match is reported at column 8, not 9, because "xy" is one
  // character shorter than "abc".
  EXPECT_EQ(e->SearchReplace(u"abc", u"xy", {ssoReplaceAll, ssoPrompt}), 3);
  EXPECT_EQ(e->LineText(), u"abc xy abc abc");
  EXPECT_EQ(columns, (std::vector<Integer>{1, 5, 8}));
  EXPECT_EQ(e->PaintLock(), 0);
}

TEST_P(TSrcEditSearchTest, ReplaceAllFromThePromptReplacesTheRestUnaskedAsOneUndoStep) {
  TSrcEdit* e = NewSearchEditor(u"a1 a1\na1");
  Integer asked = 0;
  e->OnReplaceText = [&](TObject*, const String&, const String&, Integer, Integer, TSrcReplaceAction& action) {
    action = ++asked == 1 ? raSkip : raReplaceAll;
  };
  EXPECT_EQ(e->SearchReplace(u"a1", u"b22", {ssoReplaceAll, ssoPrompt}), 3);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Joined(e), u"a1 b22|b22");
  e->Undo();
  EXPECT_EQ(Joined(e), u"a1 a1|a1");
}

TEST_P(TSrcEditSearchTest, AMissingEngineRaisesBeforeAnythingAndAnEmptyPatternFindsNothing) {
  TSrcEdit* e = NewSearchEditor(u"abc");
  e->SetSearchEngine(nullptr);
  // The empty pattern raises as well, which fixes the order of the checks: first the engine, then
  // the pattern.
  for (const String& pattern : {String(u"abc"), String()}) {
    try {
      e->SearchReplace(pattern, u"x", {ssoReplaceAll});
      ADD_FAILURE() << "no error";
    } catch (const ESrcEditError& error) {
      EXPECT_EQ(error.Message(), u"No search engine has been assigned");
    }
  }
  e->SetSearchEngine(FEngine.get());
  EXPECT_EQ(e->SearchReplace(u"", u"x", {ssoReplaceAll}), 0);
  EXPECT_EQ(e->LineText(), u"abc");
  // A freed engine is forgotten.
  FEngine.reset();
  EXPECT_EQ(e->SearchEngine(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, TSrcEditSearchTest, ::testing::Values(TEngine::Text, TEngine::RegEx),
                         [](const auto& info) { return info.param == TEngine::Text ? "Text" : "RegEx"; });

// An engine that fails on the lines that hold "stop", as a regular
// expression that runs out of its budget does.
class TFailingSearch : public TSrcEditTextSearch {
 public:
  explicit TFailingSearch(TComponent* AOwner) : TSrcEditTextSearch(AOwner) {}
  // Throws before the base class searches, so a line with "stop" yields no matches, while
  // replacements on earlier lines have already been made.
  Integer FindAll(const String& NewText) override {
    if (NewText.find(u"stop") != String::npos) throw ERegularExpressionError(u"budget spent");
    return TSrcEditTextSearch::FindAll(NewText);
  }
};

// Runs with their own engines: empty matches of a pattern, and runs that
// an error of the engine ends.
class TSrcEditSearchRunTest : public TSrcEditFormTest {};

TEST_F(TSrcEditSearchRunTest, AnEmptyMatchInLineModeTakesItsReplacementIntoTheLine) {
  TSrcEdit* e = NewEditor(u"one\ntwo");
  TOwned<TSrcEditRegExSearch> engine = MakeOwned<TSrcEditRegExSearch>(nullptr);
  e->SetSearchEngine(engine.get());
  e->SetSelectionMode(smLine);
  // The match of "^" has no width. Even in line mode it must insert at its place and leave the
  // line's own text alone.
  EXPECT_EQ(e->SearchReplace(u"^", u"// ", {ssoReplaceAll, ssoEntireScope}), 2);
  EXPECT_EQ(Joined(e), u"// one|// two");
  e->Undo();
  EXPECT_EQ(Joined(e), u"one|two");
  // Empty matches replaced by line breaks: each place once, and the run
  // ends.
  e->SetSelectionMode(smNormal);
  e->SetText(u"ab");
  // "x*" matches emptily before "a", before "b" and at the end, hence 3. Each break moves the rest
  // of the line to column 1 of a new line, where the place just handled must not match again, or
  // the run would not end.
  EXPECT_EQ(e->SearchReplace(u"x*", u"-\r\n", {ssoReplaceAll, ssoEntireScope}), 3);
  EXPECT_EQ(Joined(e), u"-|a-|b-|");
}


TEST_F(TSrcEditSearchRunTest, AReplaceAllThatTheEngineStopsKeepsItsReplacementsAsOneUndoStep) {
  TSrcEdit* e = NewEditor(u"abc abc\nabc\nstop abc\nabc");
  TOwned<TFailingSearch> engine = MakeOwned<TFailingSearch>(nullptr);
  e->SetSearchEngine(engine.get());
  std::vector<TTransientType> transients;
  e->OnPaintTransient = [&](TObject*, TCanvas*, TTransientType t) { transients.push_back(t); };
  EXPECT_THROW(e->SearchReplace(u"abc", u"X", {ssoReplaceAll, ssoEntireScope}), ERegularExpressionError);
  EXPECT_EQ(Joined(e), u"X X|X|stop abc|abc");
  EXPECT_EQ(e->PaintLock(), 0);
  EXPECT_EQ(e->UndoList()->BlockCount(), 0);
  ASSERT_FALSE(transients.empty());
  EXPECT_EQ(transients.back(), ttAfter);
  // The run's undo block is closed: what comes next is a step of its own.
  TBufferCoord to{1, 4};
  e->CommandProcessor(ecGotoXY, 0, &to);
  e->CommandProcessor(ecChar, u'z', nullptr);
  // Takes back the "z" alone. Were the run's block still open, the character would belong to it
  // and one undo would remove both.
  e->Undo();
  EXPECT_EQ(Joined(e), u"X X|X|stop abc|abc");
  e->Undo();
  EXPECT_EQ(Joined(e), u"abc abc|abc|stop abc|abc");
  EXPECT_FALSE(e->UndoList()->CanUndo());
}

TEST_F(TSrcEditSearchRunTest, RunawayPatternsEndInTheRegularExpressionErrorLeavingTextAndSelection) {
  // Neither line holds the letter its pattern ends with. Under "(a+)+" a run of n letters splits
  // in 2^(n-1) ways, 4 for "aaa", so a backtracking matcher could not finish by trying them all.
  const struct {
    String pattern;
    String line;
  } cases[] = {
      {u"(a+)+b", String(30000, u'a')},
      {u"(x*)*y", String(10 * 1024 * 1024, u'x')},
  };
  TOwned<TSrcEditRegExSearch> engine = MakeOwned<TSrcEditRegExSearch>(nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    TSrcEdit* e = NewEditor(u"first\n" + cases[i].line);
    e->SetSearchEngine(engine.get());
    e->SetCaretAndSelection(TBufferCoord{3, 1}, TBufferCoord{1, 1}, TBufferCoord{3, 1});
    EXPECT_THROW(e->SearchReplace(cases[i].pattern, u"z", {ssoReplaceAll}), ERegularExpressionError) << i;
    EXPECT_EQ(e->Lines()->Get(1).size(), cases[i].line.size()) << i;
    EXPECT_EQ(e->BlockBegin(), (TBufferCoord{1, 1})) << i;
    EXPECT_EQ(e->BlockEnd(), (TBufferCoord{3, 1})) << i;
    EXPECT_EQ(e->PaintLock(), 0) << i;
  }
}

}  // namespace
