// The link label's text layout on a bitmap canvas: words, wrapping, breaks,
// words split across runs, and the word measurements kept on the nodes.

#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "support/LinkLabelParser.h"
#include "support/LinkLabelRenderer.h"

using namespace support;

namespace {

class TextHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNodeNumbering();
    Bitmap = MakeOwned<TBitmap>(400, 200);
    Canvas = Bitmap->Canvas();
  }
  // The caption laid out in (0, 0, right, 200).
  TNodeTree* Lay(const String& caption, Integer right) {
    Tree = Parser->Parse(caption);
    Renderer->RenderTree(Canvas, Rect(0, 0, right, 200), Tree.get());
    return Tree.get();
  }
  static TStringNode* Find(TParentNode* node, const String& text) {
    for (Integer i = 0; i < node->Children().Count(); ++i) {
      TNode* c = node->Children()[i];
      if (auto* s = NodeCast<TStringNode>(c); s && s->Text() == text) return s;
      if (auto* p = NodeCast<TParentNode>(c))
        if (TStringNode* s = Find(p, text)) return s;
    }
    return nullptr;
  }
  TStringNode* Node(const String& text) {
    TStringNode* s = Find(Tree->Root(), text);
    EXPECT_NE(s, nullptr) << UTF8Encode(text);
    return s;
  }
  Integer Width(const String& s, TFontStyles style = {}) {
    Canvas->Font()->SetStyle(style);
    return Canvas->TextWidth(s);
  }
  Integer LineHeight() {
    Canvas->Font()->SetStyle({});
    return Canvas->TextHeight(u"Yy");
  }

  TOwned<TBitmap> Bitmap;
  TCanvas* Canvas = nullptr;
  Ref<IParser> Parser{NewObject<TDefaultParser>()};
  Ref<IRenderer> Renderer{NewObject<TDefaultRenderer>()};
  std::unique_ptr<TNodeTree> Tree;
};

TEST_F(TextHandlerTest, WordsKeepTheirTrailingSpaceAndASecondSpaceIsAWord) {
  const struct {
    const char16_t* text;
    std::vector<String> words;
  } cases[] = {
      {u"a  b", {u"a ", u" ", u"b"}},
      {u"one two ", {u"one ", u"two "}},
      {u" x", {u" ", u"x"}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    Ref<IWordEnumerator> e(NewObject<TWordEnumerator>(c.text));
    std::vector<String> got;
    while (e->HasNext()) {
      const String peeked = e->PeekNext();
      got.push_back(e->PopNext());
      EXPECT_EQ(got.back(), peeked);
    }
    EXPECT_EQ(got, c.words) << UTF8Encode(c.text);
    EXPECT_EQ(e->GetCount(), static_cast<Integer>(c.words.size()));
    try {
      e->PopNext();
      ADD_FAILURE() << "no error at the end";
    } catch (const ETextHandlerError& x) {
      EXPECT_EQ(x.Message(), u"TWordEnumerator.GetNext: No more words to return");
    }
    e->Reset();
    EXPECT_EQ(e->HasNext(), !c.words.empty());
  }
}

// A handler whose buffer a test can fill with an element of its own.
class TOpenHandler : public TTextHandler {
 public:
  using TTextHandler::TTextHandler;
  using TTextHandler::Buffer;
};
class TForeignElement : public TParentTextElement {};

TEST_F(TextHandlerTest, AnElementOfAnotherKindIsAnError) {
  auto* h = NewObject<TOpenHandler>(Rect(0, 0, 100, 100), 0, 0, Canvas);
  Ref<ITextHandler> keep(h);
  h->Buffer().Add(std::make_unique<TForeignElement>());
  try {
    h->EmptyBuffer();
    ADD_FAILURE() << "no error";
  } catch (const ETextHandlerError& x) {
    EXPECT_EQ(x.Message(), u"TTextHandler.EmptyBuffer: Unsupported TParentTextElement descendant encountered");
  }
  // The failed buffer is gone: the pen position is final again.
  EXPECT_TRUE(h->IsPosCurrent());
}

TEST_F(TextHandlerTest, AWordWiderThanTheLineAtTheTopLeftStaysThere) {
  Lay(u"Supercalifragilistic", 20);
  const TRectArray& r = Node(u"Supercalifragilistic")->RectArray();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], Rect(0, 0, Width(u"Supercalifragilistic"), LineHeight()));
}

TEST_F(TextHandlerTest, AWordOverflowingALaterLineFirstClosesAnEmptyPiece) {
  Lay(u"a<BR>Supercalifragilistic", 20);
  const Integer lh = LineHeight();
  const TRectArray& r = Node(u"Supercalifragilistic")->RectArray();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], Rect(0, lh, 0, 2 * lh));
  EXPECT_EQ(r[1], Rect(0, 2 * lh, Width(u"Supercalifragilistic"), 3 * lh));
}

TEST_F(TextHandlerTest, TwoSpacesDoNotWrapByThemselvesAndAPieceKeepsItsSpacesInItsRectangle) {
  // The edge lies where the second space would end the line.
  Lay(u"aaa  bbb", Width(u"aaa "));
  const Integer lh = LineHeight();
  const TRectArray& r = Node(u"aaa  bbb")->RectArray();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0], Rect(0, 0, Width(u"aaa  "), lh));
  EXPECT_EQ(r[1], Rect(0, lh, Width(u"bbb"), 2 * lh));
}

TEST_F(TextHandlerTest, AWordSplitAcrossRunsWrapsAsOneWord) {
  // "bo" alone would fit the first line; "bold" does not.
  const Integer right = Width(u"xx bo") + 1;
  ASSERT_GT(Width(u"ld", {fsBold}), 1);
  Lay(u"xx bo<B>ld</B> word", right);
  const Integer lh = LineHeight();
  const TRectArray& bo = Node(u"xx bo")->RectArray();
  ASSERT_EQ(bo.size(), 2u);
  EXPECT_EQ(bo[1], Rect(0, lh, Width(u"bo"), 2 * lh));
  const TRectArray& ld = Node(u"ld")->RectArray();
  ASSERT_EQ(ld.size(), 1u);
  EXPECT_EQ(ld[0].Top, lh);
  EXPECT_EQ(ld[0].Left, Width(u"bo"));
  EXPECT_TRUE(Node(u"ld")->FirstWordWidthRetrieved());
}

TEST_F(TextHandlerTest, BreaksMoveByPlainLineHeights) {
  Canvas->Font()->SetSize(14);
  Lay(u"<B>a<BR>b<P>c</B>", 300);
  // Measured in the plain style, whatever style the canvas had.
  const Integer lh = LineHeight();
  EXPECT_EQ(Node(u"b")->RectArray()[0].Top, lh);
  EXPECT_EQ(Node(u"c")->RectArray()[0].Top, 3 * lh);
  EXPECT_EQ(Renderer->GetTextHeight(), 4 * lh);
}

TEST_F(TextHandlerTest, EachWordIsMeasuredOnceAcrossPasses) {
  // 100,000 words in one run, on a handler of its own.
  String text;
  for (int i = 0; i < 100000; ++i) text += u"w ";
  TNodeTree tree;
  auto* node = new TStringNode(text);
  tree.Root()->AddChild(node, tree.Root());
  for (Integer expected : {100000, 0}) {
    auto* h = NewObject<TTextHandler>(Rect(0, 0, 300, 100000), 0, 0, Canvas);
    Ref<ITextHandler> keep(h);
    h->TextOut(node, {}, clBlack);
    h->EmptyBuffer();
    EXPECT_EQ(h->WordsMeasured(), expected);
  }
  // 10,000 links without a space between them, and unclosed and misnested
  // tags: every word once in the first pass, none in the second.
  String links;
  for (int i = 0; i < 10000; ++i) links += u"<LINK=" + IntToStr(i) + u">l</LINK>";
  links += u"<B>open <I>mis</B>nested";
  Lay(links, 300);
  Renderer->RenderTree(Canvas, Rect(0, 0, 300, 200), Tree.get());
  Ref<INodeEnumerator> e = Tree->GetTopLevelNodeEnumerator(TLinkNode::StaticClass());
  Integer count = 0;
  while (e->HasNext()) {
    auto* link = static_cast<TLinkNode*>(e->GetNext());
    auto* s = NodeCast<TStringNode>(link->Children()[0]);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsWordInfoInArray(0));
    EXPECT_FALSE(s->IsWordInfoInArray(1));
    ++count;
  }
  EXPECT_EQ(count, 10000);
}

TEST_F(TextHandlerTest, AVeryLongLinkValueIsLaidOut) {
  const String value(1 << 20, u'v');
  Lay(u"<LINK=" + value + u">go</LINK> on", 300);
  auto* link = static_cast<TLinkNode*>(Tree->GetSpecificNodeOfClass(0, TLinkNode::StaticClass()));
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->Param().size(), value.size());
  EXPECT_EQ(Node(u"go")->RectArray().size(), 1u);
}

}  // namespace
