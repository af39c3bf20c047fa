// Word positions, the identifier at a position, bracket matching past
// strings and comments, and the highlighter's token at a position.
#include <gtest/gtest.h>

#include "editor/HighlighterPas.h"
#include "editor/SrcEdit.h"
#include "platform/rtl/Strings.h"
#include "tests/editor/SrcEditFixture.h"

using namespace editor;

namespace {

using TSrcEditWordsTest = TSrcEditFormTest;

TEST_F(TSrcEditWordsTest, WordPositionsStepOverBreaksAndLines) {
  TSrcEdit* e = NewEditor(u"uses Foo.Bar;\nx\n\n  end");
  using Fn = TBufferCoord (TCustomSrcEdit::*)(const TBufferCoord&);
  const struct {
    const char16_t* name;
    // With the method held in the row, one loop drives all four searches.
    Fn fn;
    TBufferCoord from, to;
  } cases[] = {
      {u"next in a word", &TCustomSrcEdit::NextWordPosEx, {2, 1}, {6, 1}},
      {u"next on a break", &TCustomSrcEdit::NextWordPosEx, {9, 1}, {10, 1}},
      {u"next after the last word", &TCustomSrcEdit::NextWordPosEx, {12, 1}, {14, 1}},
      {u"next on the last character", &TCustomSrcEdit::NextWordPosEx, {13, 1}, {1, 2}},
      {u"next onto an empty line", &TCustomSrcEdit::NextWordPosEx, {1, 2}, {1, 3}},
      {u"next onto indented words", &TCustomSrcEdit::NextWordPosEx, {1, 3}, {3, 4}},
      {u"next at the very end", &TCustomSrcEdit::NextWordPosEx, {6, 4}, {6, 4}},
      {u"start inside", &TCustomSrcEdit::WordStartEx, {11, 1}, {10, 1}},
      {u"start after a break", &TCustomSrcEdit::WordStartEx, {10, 1}, {10, 1}},
      {u"start past the end", &TCustomSrcEdit::WordStartEx, {40, 1}, {14, 1}},
      {u"end inside", &TCustomSrcEdit::WordEndEx, {7, 1}, {9, 1}},
      {u"end of the last word", &TCustomSrcEdit::WordEndEx, {4, 4}, {6, 4}},
      {u"previous inside", &TCustomSrcEdit::PrevWordPosEx, {12, 1}, {10, 1}},
      {u"previous after a break", &TCustomSrcEdit::PrevWordPosEx, {10, 1}, {6, 1}},
      {u"previous at a line start", &TCustomSrcEdit::PrevWordPosEx, {1, 4}, {1, 3}},
      {u"previous before indented words", &TCustomSrcEdit::PrevWordPosEx, {3, 4}, {1, 3}},
      {u"previous at the very start", &TCustomSrcEdit::PrevWordPosEx, {1, 1}, {1, 1}},
      {u"outside the buffer", &TCustomSrcEdit::NextWordPosEx, {3, 9}, {3, 9}},
  };
  for (const auto& c : cases) EXPECT_EQ((e->*c.fn)(c.from), c.to) << String(c.name);
}

TEST_F(TSrcEditWordsTest, CharacterClassesWithoutAHighlighter) {
  TSrcEdit* e = NewEditor(u"");
  EXPECT_TRUE(e->IsIdentChar(u'_'));
  EXPECT_FALSE(e->IsWordBreakChar(u'_'));
  EXPECT_FALSE(e->IsIdentChar(u'!'));  // 33 is a break
  EXPECT_TRUE(e->IsIdentChar(u'\u00e9'));
  EXPECT_FALSE(e->IsIdentChar(u'\u00a7'));  // the section sign breaks words
  EXPECT_TRUE(e->IsWhiteChar(u' '));
}

TEST_F(TSrcEditWordsTest, TheWordAtAPositionIsTheIdentifierUnderIt) {
  TSrcEdit* e = NewEditor(u"x := Alpha_1 + b;");
  const struct {
    // The word fills columns 6 to 12, so its first, a middle and its last character find it, while
    // the space at 13 finds nothing. Columns 0 and 18 lie outside the text and give an empty
    // string, not an error.
    Integer at;
    const char16_t* word;
  } cases[] = {{6, u"Alpha_1"}, {9, u"Alpha_1"}, {12, u"Alpha_1"}, {13, u""}, {16, u"b"}, {18, u""}, {0, u""}};
  for (const auto& c : cases) EXPECT_EQ(e->GetWordAtRowCol({c.at, 1}), c.word) << c.at;
}

TEST_F(TSrcEditWordsTest, BracketsMatchAcrossLinesAndPastStringsAndComments) {
  TSrcEdit* e = NewEditor(u"f('a)b', (x), { ) }\n  y) [z]");
  TSrcPasLex* lex = NewObject<TSrcPasLex>(e->Owner());
  const struct {
    bool highlighted;
    TBufferCoord at, match;
  } cases[] = {
      {true, {2, 1}, {4, 2}},    // the ")" in the string and the comment do not count
      {true, {4, 2}, {2, 1}},    // and backwards
      {true, {10, 1}, {12, 1}},  // a nested pair
      {true, {6, 2}, {8, 2}},    // another kind
      {true, {1, 1}, {0, 0}},    // no bracket
      {false, {2, 1}, {5, 1}},   // without a highlighter every bracket counts
      {false, {4, 2}, {0, 0}},   // and this one has no partner
  };
  for (const auto& c : cases) {
    e->SetHighlighter(c.highlighted ? lex : nullptr);
    EXPECT_EQ(e->GetMatchingBracketEx(c.at), c.match) << c.highlighted << " " << c.at.Char << "," << c.at.Line;
  }
  e->SetHighlighter(lex);
  e->SetCaretXY({2, 1});
  e->FindMatchingBracket();
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{4, 2}));
  // With no bracket under the caret the command must leave it in place, not send it to the {0, 0}
  // the search returns.
  e->SetCaretXY({1, 1});
  e->FindMatchingBracket();
  EXPECT_EQ(e->CaretXY(), (TBufferCoord{1, 1}));
}

TEST_F(TSrcEditWordsTest, TheHighlighterTokenAtAPositionCarriesItsAttribute) {
  TSrcEdit* e = NewEditor(u"{ open\n  still } begin 'text' end");
  TSrcPasLex* lex = NewObject<TSrcPasLex>(e->Owner());
  String token;
  TSrcHighlighterAttributes* attri = nullptr;
  EXPECT_FALSE(e->GetHighlighterAttriAtRowCol({2, 2}, token, attri));  // no highlighter yet
  e->SetHighlighter(lex);
  Integer kind = 0, start = 0;
  ASSERT_TRUE(e->GetHighlighterAttriAtRowColEx({3, 2}, token, kind, start, attri));
  EXPECT_EQ(attri, lex->CommentAttribute());  // the comment goes on from line 1
  EXPECT_EQ(start, 1);
  // A position inside a token gives the whole token: 12 lies in "begin" (11 to 15), and 20 below
  // in the string (17 to 22), quotes included.
  ASSERT_TRUE(e->GetHighlighterAttriAtRowCol({12, 2}, token, attri));
  EXPECT_EQ(token, u"begin");
  EXPECT_EQ(attri, lex->KeywordAttribute());
  ASSERT_TRUE(e->GetHighlighterAttriAtRowCol({20, 2}, token, attri));
  EXPECT_EQ(token, u"'text'");
  EXPECT_EQ(attri, lex->StringAttribute());
  EXPECT_FALSE(e->GetHighlighterAttriAtRowCol({40, 2}, token, attri));
  // The call before left the string's attribute in attri, so null here shows that a failed lookup
  // clears it.
  EXPECT_EQ(attri, nullptr);
}

}  // namespace
