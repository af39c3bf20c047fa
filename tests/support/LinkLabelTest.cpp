// The link label's caption: markup parsed into a node tree, and the hit
// tests over the rectangles the text was laid out in.

#include <gtest/gtest.h>

#include "platform/rtl/StringLists.h"
#include "support/LinkLabelParser.h"

using namespace support;

namespace {

class LinkLabelTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetNodeNumbering(); }

  std::unique_ptr<TNodeTree> Parse(const String& text) { return FParser->Parse(text); }

  // The tree as text: strings in quotes, other nodes by type with their
  // children in brackets.
  static String Dump(TNode* node) {
    static const char16_t* names[] = {u"Node", u"Parent", u"Area", u"Style",  u"Color",  u"Link",
                                      u"Dynamic", u"Root", u"String", u"Action", u"Unknown"};
    if (auto* s = dynamic_cast<TStringNode*>(node)) return u"'" + s->Text() + u"'";
    String out = names[node->GetNodeType()];
    if (auto* p = dynamic_cast<TParentNode*>(node)) {
      out += u"[";
      for (Integer i = 0; i < p->Children().Count(); ++i) {
        if (i) out += u" ";
        out += Dump(p->Children()[i]);
      }
      out += u"]";
    }
    return out;
  }
  String DumpTree(const String& caption) { return Dump(Parse(caption)->Root()); }

  Ref<IParser> FParser{NewObject<TDefaultParser>()};
};

TEST_F(LinkLabelTest, MarkupBecomesNodes) {
  struct Case {
    const char16_t* caption;
    const char16_t* tree;
  } cases[] = {
      {u"Hello <B>bold</B> world", u"Root['Hello ' Style['bold'] ' world']"},
      {u"<B>bold</I> plain", u"Root[Style['bold'] ' plain']"},
      {u"A</B>B", u"Root['A']"},
      {u"line1\r\nline2", u"Root['line1line2']"},
      {u"a\nb\rc", u"Root['a\nb\rc']"},
      {u"x<BR>y<P>z", u"Root['x' Action 'y' Action 'z']"},
      {u"<FOO>hidden</B>", u"Root[Unknown 'hidden']"},
      {u"<B>a<I>b</I>c</B>d", u"Root[Style['a' Style['b'] 'c'] 'd']"},
      // BR opens no level: the end tag after it closes the bold.
      {u"<B>a<BR></B>b", u"Root[Style['a' Action] 'b']"},
      {u"&lt;B&gt; &amp;", u"Root['<B> &amp;']"},
      {u"", u"Root[]"},
      // A trailing "<" or "</" is an empty tag; a tag without ">" takes the
      // rest of the text but its last character.
      {u"a<", u"Root['a' Unknown]"},
      {u"a</", u"Root['a']"},
      {u"a<Bxy", u"Root['a' Unknown]"},
      {u"<B", u"Root[Unknown]"},
      {u"<>x", u"Root[Unknown 'x']"},
  };
  for (const Case& c : cases) EXPECT_EQ(DumpTree(c.caption), c.tree) << String(c.caption).size();
}

TEST_F(LinkLabelTest, TagsCarryStylesColoursAndLinks) {
  auto tree = Parse(u"<i>x</i><u>y</u><LINK=Next Page>more</LINK><link>bare</link>");
  auto* italic = static_cast<TStyleNode*>(tree->Root()->Children()[0]);
  EXPECT_EQ(italic->Style(), fsItalic);
  EXPECT_EQ(static_cast<TStyleNode*>(tree->Root()->Children()[1])->Style(), fsUnderline);
  auto* link = static_cast<TLinkNode*>(tree->Root()->Children()[2]);
  EXPECT_EQ(link->Param(), u"Next Page");
  EXPECT_EQ(link->Text(), u"more");
  EXPECT_EQ(static_cast<TLinkNode*>(tree->Root()->Children()[3])->Param(), u"");

  struct Case {
    const char16_t* tag;
    TColor color;
  } colors[] = {{u"<COLOR=clRed>", clRed},        {u"<color=$FF>", 0xFF},
                {u"<COLOR=clBogus>", 0},          {u"<COLORS>", 0},
                {u"<Color=16711680>", clBlue},    {u"<COLOR=clWindowText>", clWindowText}};
  for (const Case& c : colors) {
    auto t = Parse(String(c.tag) + u"x");
    ASSERT_EQ(t->Root()->Children()[0]->GetNodeType(), ntColorNode) << String(c.tag).size();
    // An unreadable value is clNone, which takes the node's area colour,
    // still black.
    EXPECT_EQ(static_cast<TColorNode*>(t->Root()->Children()[0])->Color(), c.color);
  }
  EXPECT_EQ(Parse(u"<LINKS>x")->Root()->Children()[0]->GetNodeType(), ntLinkNode);
}

TEST_F(LinkLabelTest, LinksAreNumberedAcrossParses) {
  auto first = Parse(u"<LINK=a>1</LINK> <LINK=b>2</LINK>");
  auto second = Parse(u"<LINK=c>3</LINK>");
  EXPECT_EQ(static_cast<TLinkNode*>(first->GetSpecificNodeOfClass(0, TLinkNode::StaticClass()))->Number(), 0);
  EXPECT_EQ(static_cast<TLinkNode*>(first->GetSpecificNodeOfClass(1, TLinkNode::StaticClass()))->Number(), 1);
  EXPECT_EQ(first->GetSpecificNodeOfClass(2, TLinkNode::StaticClass()), nullptr);
  EXPECT_EQ(static_cast<TLinkNode*>(second->GetSpecificNodeOfClass(0, TLinkNode::StaticClass()))->Number(), 2);
  ResetNodeNumbering();
  EXPECT_EQ(Parse(u"<LINK=d>4</LINK>")->Root()->Children()[0]->GetNodeType(), ntLinkNode);
  EXPECT_EQ(static_cast<TLinkNode*>(Parse(u"<LINK=d>4</LINK>")->Root()->Children()[0])->Number(), 1);
}

TEST_F(LinkLabelTest, DeepNestingIsRefused) {
  String deep;
  for (int i = 0; i < 100000; ++i) deep += u"<B>";
  EXPECT_THROW(Parse(deep), EParserError);
  String ok;
  for (int i = 0; i < MaxNestingDepth; ++i) ok += u"<B>";
  auto tree = Parse(ok + u"x");
  EXPECT_EQ(tree->Root()->Text(), u"x");
  try {
    Parse(ok + u"<U>x");
    FAIL();
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Message(), SNestingTooDeep);
  }
}

class TOwnNode : public TNode {
  QM_CLASS(TOwnNode, TNode)
};
QM_CLASS_IMPL(TOwnNode)

class Supplier : public TInterfacedObject, public virtual IDynamicNodeHandler {
  QM_CLASS(Supplier, TInterfacedObject)
 public:
  void SupplyDynamicSource(String& source, TDynamicNode* node) override {
    Numbers.push_back(node->Number());
    source = Source;
  }
  String Source;
  std::vector<Integer> Numbers;
};
QM_CLASS_IMPL(Supplier)

TEST_F(LinkLabelTest, AMegabyteOfEntitiesDecodes) {
  String caption;
  for (int i = 0; i < 262144; ++i) caption += u"&lt;";
  auto tree = Parse(caption);
  EXPECT_EQ(tree->Root()->Text(), String(262144, u'<'));
}

TEST_F(LinkLabelTest, DynamicTagsTakeParsedContent) {
  Ref<Supplier> supplier(NewObject<Supplier>());
  supplier->Source = u"<B>in</B><DYNAMIC>";
  FParser->SetDynamicNodeHandler(Ref<IDynamicNodeHandler>(supplier.Get()));
  auto tree = Parse(u"<U><DYNAMIC></U>after<DYNAMIC>");
  // DYNAMIC opens no level; its supplied content is parsed without a
  // handler, so the DYNAMIC inside it stays empty.
  EXPECT_EQ(Dump(tree->Root()), u"Root[Style[Dynamic[Style['in'] Dynamic[]]] 'after' Dynamic[Style['in'] Dynamic[]]]");
  EXPECT_EQ(supplier->Numbers, (std::vector<Integer>{0, 2}));
  // Moved nodes belong to the receiving tree.
  auto* dynamic = static_cast<TDynamicNode*>(tree->Root()->GetFirstNodeOfClass(TDynamicNode::StaticClass()));
  auto* inner = static_cast<TStyleNode*>(dynamic->Children()[0]);
  EXPECT_EQ(inner->Parent(), dynamic);
  EXPECT_EQ(inner->Root(), tree->Root());
  EXPECT_EQ(inner->Children()[0]->Root(), tree->Root());
  FParser->SetDynamicNodeHandler(nullptr);
}

TEST_F(LinkLabelTest, ParsesAStringListsText) {
  TOwned<TStringList> list = MakeOwned<TStringList>();
  list->Add(u"<B>one");
  list->Add(u"two</B>");
  EXPECT_EQ(Dump(FParser->Parse(list.get())->Root()), u"Root[Style['onetwo']]");
}

TEST_F(LinkLabelTest, ElementEnumeratorPeeksAndPops) {
  Ref<IElementEnumerator> e(NewObject<TElementEnumerator>(u"a<B>"));
  TElement el;
  e->PeekNextElement(el);
  EXPECT_EQ(el.Kind, ekString);
  e->PeekNextElement(el);
  e->PopNextElement(el);
  EXPECT_EQ(el.Text, u"a");
  e->PopNextElement(el);
  EXPECT_EQ(el.Kind, ekBeginTag);
  EXPECT_EQ(el.Text, u"B");
  EXPECT_TRUE(e->IsEndReached());
  EXPECT_THROW(e->PeekNextElement(el), EParserError);
}

TEST_F(LinkLabelTest, TreeAnswersItsColoursAndTypes) {
  TNodeTree tree;
  EXPECT_EQ(static_cast<uint32_t>(tree.Root()->Color()), 0xFF000008u);
  EXPECT_TRUE(tree.Root()->Styles().Empty());
  TLinkNode* link = NewObject<TLinkNode>();
  tree.Root()->AddChild(link, tree.Root());
  const uint32_t expected[] = {0x80000400u, 0x80000401u, 0x80000402u};
  for (TLinkState s : {lsNormal, lsClicked, lsHot}) {
    link->SetState(s);
    EXPECT_EQ(static_cast<uint32_t>(link->Color()), expected[s]);
  }
  TOwnNode own;
  EXPECT_THROW(own.GetNodeType(), ENodeError);
  EXPECT_THROW(TStaticObject(), EGenericToolsError);
}

// A caption laid out by hand: the rectangles a text handler would record.
TEST_F(LinkLabelTest, HitTestsReadTheRecordedRectangles) {
  auto tree = Parse(u"go <LINK=outer>to <LINK=inner>here</LINK> now</LINK>");
  auto* go = static_cast<TStringNode*>(tree->Root()->Children()[0]);
  auto* outer = static_cast<TLinkNode*>(tree->Root()->Children()[1]);
  auto* to = static_cast<TStringNode*>(outer->Children()[0]);
  auto* inner = static_cast<TLinkNode*>(outer->Children()[1]);
  auto* here = static_cast<TStringNode*>(inner->Children()[0]);
  go->AddRect({0, 0, 9, 10});
  to->AddRect({10, 0, 19, 10});
  here->AddRect({20, 0, 39, 10});
  here->AddRect({0, 11, 9, 20});  // wrapped onto the next line

  // Of two nested links only the outer one is enumerated.
  Ref<INodeEnumerator> links = tree->GetTopLevelNodeEnumerator(TLinkNode::StaticClass());
  ASSERT_TRUE(links->HasNext());
  EXPECT_EQ(links->GetNext(), outer);
  EXPECT_FALSE(links->HasNext());
  EXPECT_THROW(links->GetNext(), ENodeError);
  links->Reset();
  EXPECT_TRUE(links->HasNext());

  EXPECT_TRUE(tree->IsPointInNodeClass({19, 10}, TLinkNode::StaticClass()));  // right and bottom edges
  EXPECT_FALSE(tree->IsPointInNodeClass({5, 5}, TLinkNode::StaticClass()));
  EXPECT_TRUE(tree->IsPointInTree({5, 5}));
  EXPECT_FALSE(tree->IsPointInTree({50, 50}));
  EXPECT_EQ(tree->GetNodeAtPointOfClass({12, 5}, TLinkNode::StaticClass()), outer);
  EXPECT_EQ(tree->GetNodeAtPointOfClass({25, 5}, TStringNode::StaticClass()), nullptr);
  EXPECT_EQ(outer->GetNodeAtPointOfClass({25, 5}, TLinkNode::StaticClass()), inner);

  Ref<IRectEnumerator> rects = outer->GetRectEnumerator();
  std::vector<TRect> seen;
  TRect r;
  while (rects->HasNext()) {
    rects->GetNext(r);
    seen.push_back(r);
  }
  EXPECT_EQ(seen, (std::vector<TRect>{{10, 0, 19, 10}, {20, 0, 39, 10}, {0, 11, 9, 20}}));
  EXPECT_THROW(rects->GetNext(r), ENodeError);

  // Once collected, the root tests links by its own rectangles only.
  tree->Root()->RetrieveRectsOfTLinkNodeChildren();
  EXPECT_EQ(tree->Root()->RectArray().size(), 3u);
  here->ClearRects();
  EXPECT_TRUE(tree->IsPointInNodeClass({5, 15}, TLinkNode::StaticClass()));
  EXPECT_EQ(outer->Text(), u"to here now");
}

TEST_F(LinkLabelTest, WordInfoIsBoundsChecked) {
  TStringNode node(u"w");
  node.AddWordInfo({true, 3}, 12);
  EXPECT_TRUE(node.IsWordInfoInArray(0));
  EXPECT_EQ(node.GetWordInfo(0).Width, 12);
  EXPECT_TRUE(node.GetWordInfo(0).SpaceInfo.LastWordEndsWithSpace);
  for (Integer bad : {-1, 1, -2147483647 - 1}) {
    EXPECT_FALSE(node.IsWordInfoInArray(bad));
    EXPECT_THROW(node.GetWordInfo(bad), ENodeError);
  }
}

TEST(StringToolsTest, ReplaceEndsAndMatchesTheRestartingLoop) {
  struct Case {
    const char16_t *oldS, *newS, *text, *result;
    bool replaced;
  } cases[] = {
      {u"&lt;", u"<", u"a&lt;b&lt;", u"a<b<", true},
      {u"ab", u"a", u"aabb", u"aa", true},  // each replacement makes the next occurrence
      {u"x", u"y", u"abc", u"abc", false},
      {u"", u"y", u"abc", u"abc", false},
      {u"a", u"aa", u"aba", u"aabaa", true},  // would never end: one pass instead
      {u"a", u"a", u"a", u"a", true},
  };
  for (const Case& c : cases) {
    String s = c.text;
    EXPECT_EQ(TStringTools::Replace(c.oldS, c.newS, s), c.replaced) << String(c.text).size();
    EXPECT_EQ(s, c.result);
  }
}

TEST(StringToolsTest, SmallTextHelpers) {
  EXPECT_TRUE(TStringTools::BeginsWith(u"LINK=x", u"LINK"));
  EXPECT_FALSE(TStringTools::BeginsWith(u"LI", u"LINK"));
  EXPECT_TRUE(TStringTools::EndsWith(u"a.pas", u".pas"));
  EXPECT_FALSE(TStringTools::EndsWith(u"s", u".pas"));
  EXPECT_EQ(TStringTools::RemoveCRLF(u"a\r\nb\r\r\nc\n\r"), u"ab\rc\n\r");
  EXPECT_EQ(TStringTools::EscapeBackslashes(u"a\\b\\\\"), u"a\\\\b\\\\\\\\");
  EXPECT_EQ(TStringTools::DecodeAngleEntities(u"&lt;&gt;&l&lt;t;&amp;&gt"), u"<>&l<t;&amp;&gt");
}

}  // namespace
