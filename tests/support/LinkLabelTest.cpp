// The link label's caption: markup parsed into a node tree, and the hit
// tests over the rectangles the text was laid out in; then the label on a
// form, through real input and its pixels.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/StringLists.h"
#include "platform/vcl/ControlFormFixture.h"
#include "platform/vcl/StdCtrls.h"
#include "support/LinkLabel.h"
#include "support/LinkLabelParser.h"

#include "LauncherRecorder.h"

using namespace support;

namespace {

class LinkLabelTest : public ::testing::Test {
 protected:
  // The counter behind link and placeholder numbers outlives parsers and trees, so expected
  // numbers would otherwise depend on the order of the tests.
  void SetUp() override { ResetNodeNumbering(); }

  std::unique_ptr<TNodeTree> Parse(const String& text) { return FParser->Parse(text); }

  // The tree as text: strings in quotes, other nodes by type with their
  // children in brackets.
  static String Dump(TNode* node) {
    // Indexed by the value of GetNodeType, so the entries must stay in the order of that
    // enumeration.
    static const char16_t* names[] = {u"Node", u"Parent", u"Area", u"Style",  u"Color",  u"Link",
                                      u"Dynamic", u"Root", u"String", u"Action", u"Unknown"};
    if (auto* s = dynamic_cast<TStringNode*>(node)) return u"'" + s->Text() + u"'";
    String out = names[node->GetNodeType()];
    // Anything that can hold children gets brackets even when it has none, so an empty caption
    // reads "Root[]", while Action and Unknown stand bare.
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
  // The tree is a temporary that lives to the end of this statement. The text is built by then and
  // returned by value.
  String DumpTree(const String& caption) { return Dump(Parse(caption)->Root()); }

  Ref<IParser> FParser{NewObject<TDefaultParser>()};
};

// An end tag's name is not compared: "</I>" closes an open "<B>". With no level open it ends the
// parse, so "A</B>B" keeps just "A". Only the pair CR LF is dropped, and a lone CR or LF stays in
// the text. "&lt;" yields a literal character that starts no tag, and "&amp;" stays as written.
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
  // Tag names match in either case, and a parameter may contain spaces. A link without "=" has an
  // empty parameter.
  auto tree = Parse(u"<i>x</i><u>y</u><LINK=Next Page>more</LINK><link>bare</link>");
  auto* italic = static_cast<TStyleNode*>(tree->Root()->Children()[0]);
  EXPECT_EQ(italic->Style(), fsItalic);
  EXPECT_EQ(static_cast<TStyleNode*>(tree->Root()->Children()[1])->Style(), fsUnderline);
  auto* link = static_cast<TLinkNode*>(tree->Root()->Children()[2]);
  EXPECT_EQ(link->Param(), u"Next Page");
  EXPECT_EQ(link->Text(), u"more");
  EXPECT_EQ(static_cast<TLinkNode*>(tree->Root()->Children()[3])->Param(), u"");

  // Names, "$" hexadecimal and decimal values are read. 16711680 is 0xFF0000, and as TColor keeps
  // blue in the highest of its three bytes, that is clBlue. "COLORS" still makes a colour node, as
  // the tag is recognised by how it begins.
  struct Case {
    const char16_t* tag;
    TColor color;
  } colors[] = {{u"<COLOR=clRed>", clRed},        {u"<color=$FF>", 0xFF},
                {u"<COLOR=clBogus>", 0},          {u"<COLORS>", 0},
                {u"<Color=16711680>", clBlue},    {u"<COLOR=clWindowText>", clWindowText}};
  for (const Case& c : colors) {
    // Held in a local because the nodes read below live only as long as their tree.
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
  // The first argument is a position within one tree and starts at 0 in each. Number runs on
  // across trees, so the only link of the second tree is found at position 0 but has number 2.
  EXPECT_EQ(static_cast<TLinkNode*>(first->GetSpecificNodeOfClass(0, TLinkNode::StaticClass()))->Number(), 0);
  EXPECT_EQ(static_cast<TLinkNode*>(first->GetSpecificNodeOfClass(1, TLinkNode::StaticClass()))->Number(), 1);
  EXPECT_EQ(first->GetSpecificNodeOfClass(2, TLinkNode::StaticClass()), nullptr);
  EXPECT_EQ(static_cast<TLinkNode*>(second->GetSpecificNodeOfClass(0, TLinkNode::StaticClass()))->Number(), 2);
  ResetNodeNumbering();
  // This parse uses up number 0. The next one gets 1 even though the first tree is already gone.
  EXPECT_EQ(Parse(u"<LINK=d>4</LINK>")->Root()->Children()[0]->GetNodeType(), ntLinkNode);
  EXPECT_EQ(static_cast<TLinkNode*>(Parse(u"<LINK=d>4</LINK>")->Root()->Children()[0])->Number(), 1);
}

TEST_F(LinkLabelTest, DeepNestingIsRefused) {
  String deep;
  // None of these tags is closed, so each opens a further level. The parser has to give up with
  // its own error before such depth uses up the stack.
  for (int i = 0; i < 100000; ++i) deep += u"<B>";
  EXPECT_THROW(Parse(deep), EParserError);
  String ok;
  // Exactly the permitted depth still parses, text included. The "<U>" added further down is the
  // first level too many.
  for (int i = 0; i < MaxNestingDepth; ++i) ok += u"<B>";
  auto tree = Parse(ok + u"x");
  EXPECT_EQ(tree->Root()->Text(), u"x");
  // Written out rather than with EXPECT_THROW because the message is compared as well. FAIL()
  // covers the case that nothing is thrown.
  try {
    Parse(ok + u"<U>x");
    FAIL();
  } catch (const EParserError& e) {
    EXPECT_EQ(e.Message(), SNestingTooDeep);
  }
}

// Adds no GetNodeType of its own, so a call reaches the base's version, which raises ENodeError.
class TOwnNode : public TNode {
  QM_CLASS(TOwnNode, TNode)
};
QM_CLASS_IMPL(TOwnNode)

class Supplier : public TInterfacedObject, public virtual IDynamicNodeHandler {
  QM_CLASS(Supplier, TInterfacedObject)
 public:
  // Gives every placeholder the same text and keeps the numbers in the order in which the parser
  // asks for them.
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
  // Four characters 262144 times make 1048576. Starting again from the front after each
  // replacement would take quadratic time at this length.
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
  // The numbers the handler never sees went to the nested placeholders: the first tag is 0, the
  // DYNAMIC in its content 1, the second tag 2. A handler called for nested ones would have added
  // entries here.
  EXPECT_EQ(supplier->Numbers, (std::vector<Integer>{0, 2}));
  // Moved nodes belong to the receiving tree.
  auto* dynamic = static_cast<TDynamicNode*>(tree->Root()->GetFirstNodeOfClass(TDynamicNode::StaticClass()));
  auto* inner = static_cast<TStyleNode*>(dynamic->Children()[0]);
  // Supplied content is parsed as a tree of its own and then moved, so parent and root pointers
  // have to be set anew. The root is checked one level further down too, since changing just the
  // moved node would leave its children pointing elsewhere.
  EXPECT_EQ(inner->Parent(), dynamic);
  EXPECT_EQ(inner->Root(), tree->Root());
  EXPECT_EQ(inner->Children()[0]->Root(), tree->Root());
  FParser->SetDynamicNodeHandler(nullptr);
}

TEST_F(LinkLabelTest, ParsesAStringListsText) {
  TOwned<TStringList> list = MakeOwned<TStringList>();
  list->Add(u"<B>one");
  list->Add(u"two</B>");
  // The line break between the two items leaves no trace in the text, and the bold opened in the
  // first item runs on into the second.
  EXPECT_EQ(Dump(FParser->Parse(list.get())->Root()), u"Root[Style['onetwo']]");
}

TEST_F(LinkLabelTest, ElementEnumeratorPeeksAndPops) {
  Ref<IElementEnumerator> e(NewObject<TElementEnumerator>(u"a<B>"));
  TElement el;
  e->PeekNextElement(el);
  EXPECT_EQ(el.Kind, ekString);
  // Peeking twice and then popping still gives "a", so a peek doesn't move on.
  e->PeekNextElement(el);
  e->PopNextElement(el);
  EXPECT_EQ(el.Text, u"a");
  e->PopNextElement(el);
  EXPECT_EQ(el.Kind, ekBeginTag);
  // The element's text is the tag without its angle brackets.
  EXPECT_EQ(el.Text, u"B");
  EXPECT_TRUE(e->IsEndReached());
  // Reading past the end raises an error and doesn't hand back an empty element, so callers ask
  // IsEndReached first.
  EXPECT_THROW(e->PeekNextElement(el), EParserError);
}

TEST_F(LinkLabelTest, TreeAnswersItsColoursAndTypes) {
  TNodeTree tree;
  // Compared as an unsigned bit pattern because the top bit is set.
  EXPECT_EQ(static_cast<uint32_t>(tree.Root()->Color()), 0xFF000008u);
  EXPECT_TRUE(tree.Root()->Styles().Empty());
  TLinkNode* link = NewObject<TLinkNode>();
  tree.Root()->AddChild(link, tree.Root());
  // Indexed by the state's value, so the entries stand in the order normal, clicked, hot.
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
  // Gives the root the children "go " and outer. Outer holds "to ", inner with "here", and " now".
  auto tree = Parse(u"go <LINK=outer>to <LINK=inner>here</LINK> now</LINK>");
  auto* go = static_cast<TStringNode*>(tree->Root()->Children()[0]);
  auto* outer = static_cast<TLinkNode*>(tree->Root()->Children()[1]);
  auto* to = static_cast<TStringNode*>(outer->Children()[0]);
  auto* inner = static_cast<TLinkNode*>(outer->Children()[1]);
  auto* here = static_cast<TStringNode*>(inner->Children()[0]);
  // The rectangles lie side by side without sharing a point, so each tested point belongs to at
  // most one string. " now" gets none.
  go->AddRect({0, 0, 9, 10});
  to->AddRect({10, 0, 19, 10});
  here->AddRect({20, 0, 39, 10});
  here->AddRect({0, 11, 9, 20});  // wrapped onto the next line

  // Of two nested links only the outer one is enumerated.
  Ref<INodeEnumerator> links = tree->GetTopLevelNodeEnumerator(TLinkNode::StaticClass());
  ASSERT_TRUE(links->HasNext());
  EXPECT_EQ(links->GetNext(), outer);
  EXPECT_FALSE(links->HasNext());
  // GetNext past the last node raises an error instead of returning null. Reset then makes the
  // same enumerator usable again.
  EXPECT_THROW(links->GetNext(), ENodeError);
  links->Reset();
  EXPECT_TRUE(links->HasNext());

  // (19, 10) is the corner of the rectangle of "to ": hit tests count the right and bottom edges
  // as inside, unlike the half-open ranges used for pixels elsewhere.
  EXPECT_TRUE(tree->IsPointInNodeClass({19, 10}, TLinkNode::StaticClass()));  // right and bottom edges
  // (5, 5) lies on "go ", which is in no link. The next line finds the same point when any node
  // will do.
  EXPECT_FALSE(tree->IsPointInNodeClass({5, 5}, TLinkNode::StaticClass()));
  EXPECT_TRUE(tree->IsPointInTree({5, 5}));
  EXPECT_FALSE(tree->IsPointInTree({50, 50}));
  EXPECT_EQ(tree->GetNodeAtPointOfClass({12, 5}, TLinkNode::StaticClass()), outer);
  // The text at (25, 5) sits two links deep, and asking the tree for a string there finds none
  // although its rectangle holds the point.
  EXPECT_EQ(tree->GetNodeAtPointOfClass({25, 5}, TStringNode::StaticClass()), nullptr);
  EXPECT_EQ(outer->GetNodeAtPointOfClass({25, 5}, TLinkNode::StaticClass()), inner);

  Ref<IRectEnumerator> rects = outer->GetRectEnumerator();
  std::vector<TRect> seen;
  TRect r;
  while (rects->HasNext()) {
    rects->GetNext(r);
    seen.push_back(r);
  }
  // An area has no text of its own here: it lists the rectangles of the strings below it, nested
  // links included, in the order of the text. The wrapped word gives two.
  EXPECT_EQ(seen, (std::vector<TRect>{{10, 0, 19, 10}, {20, 0, 39, 10}, {0, 11, 9, 20}}));
  EXPECT_THROW(rects->GetNext(r), ENodeError);

  // Once collected, the root tests links by its own rectangles only.
  tree->Root()->RetrieveRectsOfTLinkNodeChildren();
  // One from "to " and two from "here". "go " stands outside the links and adds nothing.
  EXPECT_EQ(tree->Root()->RectArray().size(), 3u);
  here->ClearRects();
  // (5, 15) lies in the wrapped rectangle that has just been cleared from "here". It still counts
  // as a link, which shows that the root answers from its own copies. They must be collected again
  // after a new layout.
  EXPECT_TRUE(tree->IsPointInNodeClass({5, 15}, TLinkNode::StaticClass()));
  EXPECT_EQ(outer->Text(), u"to here now");
}

TEST_F(LinkLabelTest, WordInfoIsBoundsChecked) {
  TStringNode node(u"w");
  node.AddWordInfo({true, 3}, 12);
  EXPECT_TRUE(node.IsWordInfoInArray(0));
  EXPECT_EQ(node.GetWordInfo(0).Width, 12);
  EXPECT_TRUE(node.GetWordInfo(0).SpaceInfo.LastWordEndsWithSpace);
  // The smallest Integer is written as a subtraction because 2147483648 doesn't fit the type
  // before the minus sign applies. One entry was added, so 1 is already out of range.
  for (Integer bad : {-1, 1, -2147483647 - 1}) {
    EXPECT_FALSE(node.IsWordInfoInArray(bad));
    EXPECT_THROW(node.GetWordInfo(bad), ENodeError);
  }
}

TEST(StringToolsTest, ReplaceEndsAndMatchesTheRestartingLoop) {
  // The second row in steps: "aabb" holds "ab" at its second character and becomes "aab", which
  // holds it again and becomes "aa". A single pass would stop at "aab". The flag says that a match
  // was found, not that the text differs, as the last row shows.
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
    // Replace changes its argument in place, so each row works on a copy.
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
  // CR LF pairs go in one pass: of CR CR LF the first CR stays, and LF CR is no pair.
  EXPECT_EQ(TStringTools::RemoveCRLF(u"a\r\nb\r\r\nc\n\r"), u"ab\rc\n\r");
  EXPECT_EQ(TStringTools::EscapeBackslashes(u"a\\b\\\\"), u"a\\\\b\\\\\\\\");
  // Decoding doesn't look again at what it has produced: "&l&lt;t;" gives "&l<t;" and stops. An
  // entity without its semicolon stays as it is.
  EXPECT_EQ(TStringTools::DecodeAngleEntities(u"&lt;&gt;&l&lt;t;&amp;&gt"), u"<>&l<t;&amp;&gt");
}

}  // namespace

// ---------------------------------------------------------------------------
// The label on a form, through real input and its pixels.


namespace {

// Counts full paints, so tests can tell them from the redrawing of a single link, which doesn't go
// through Paint.
class TCountingLabel : public TAuxCustomLinkLabel {
  QM_CLASS(TCountingLabel, TAuxCustomLinkLabel)
 public:
  explicit TCountingLabel(TComponent* owner) : TAuxCustomLinkLabel(owner) {}
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    TAuxCustomLinkLabel::Paint();
  }
};
QM_CLASS_IMPL(TCountingLabel)


class LinkLabelControlTest : public TControlFormTest {
 protected:
  void SetUp() override {
    TControlFormTest::SetUp();
    Form = NewForm(320, 200);
    Form->SetColor(clWhite);
    L = Add<TCountingLabel>(Form);
    L->SetBounds(10, 10, 200, 17);
    L->Font()->SetSize(14);
  }
  struct TClick {
    Integer Number;
    String Text, Param;
  };
  void NoteClicks() {
    // The texts are copied into the list, so they stay readable after a handler or a new caption
    // has replaced the tree.
    L->OnLinkClick = [this](TObject*, Integer n, const String& text, const String& param) {
      Clicks.push_back({n, text, param});
    };
  }
  // Looked up anew on each call, since every new caption brings a new tree. With too few links the
  // result is null, and the helpers below don't check for that.
  TLinkNode* Link(Integer index) {
    return static_cast<TLinkNode*>(L->NodeTree()->GetSpecificNodeOfClass(index, TLinkNode::StaticClass()));
  }
  // The link's area on the label, from the rectangles of its text.
  TRect LinkRect(Integer index) {
    // Takes the first rectangle only, which is enough for links that don't wrap. They are filled
    // in by painting, so the tests pump before asking for one.
    Ref<IRectEnumerator> rects = Link(index)->GetRectEnumerator();
    TRect r;
    rects->GetNext(r);
    // Recorded rectangles count from where the text starts, not from the label's corner, so the
    // starting point is added to all four sides.
    const TPoint s = L->NodeTree()->Root()->StartingPoint();
    return Rect(r.Left + s.X, r.Top + s.Y, r.Right + s.X, r.Bottom + s.Y);
  }
  // A point on the form over the middle of a link.
  POINT OverLink(Integer index) {
    const TRect r = LinkRect(index);
    // Mouse input is given in form coordinates, hence the label's position. A link from (40, 0) to
    // (80, 16) on a label at (10, 10) gives (10 + 60, 10 + 8) = (70, 18).
    return POINT{L->Left() + (r.Left + r.Right) / 2, L->Top() + (r.Top + r.Bottom) / 2};
  }
  int CountInLink(Integer index, TColor color) { return CountColor(L, LinkRect(index), Rgb(color)); }
  // The pixels come row by row, so two lists taken with the same rectangle can be compared
  // directly. The link's right and bottom edges count as outside.
  std::vector<COLORREF> PixelsOutside(const TRect& skip) {
    std::vector<COLORREF> out;
    for (int y = 0; y < L->Height(); ++y)
      for (int x = 0; x < L->Width(); ++x)
        if (!(x >= skip.Left && x < skip.Right && y >= skip.Top && y < skip.Bottom)) out.push_back(Pixel(L, x, y));
    return out;
  }
  // Measured on a bitmap of its own with the label's font and no style, so the expected height
  // doesn't come from the label's own layout.
  Integer LineHeight() {
    TOwned<TBitmap> b = MakeOwned<TBitmap>(4, 4);
    b->Canvas()->SetFont(L->Font());
    b->Canvas()->Font()->SetStyle({});
    return b->Canvas()->TextHeight(u"Yy");
  }

  TForm* Form = nullptr;
  TCountingLabel* L = nullptr;
  std::vector<TClick> Clicks;
};

TEST_F(LinkLabelControlTest, StartsWithItsDefaults) {
  // Has neither owner nor parent, so nothing from a form can alter the values read.
  TOwned<TAuxCustomLinkLabel> fresh = MakeOwned<TAuxCustomLinkLabel>(static_cast<TComponent*>(nullptr));
  EXPECT_EQ(fresh->Width(), 160);
  EXPECT_EQ(fresh->Height(), 17);
  // TColor holds blue in its high byte and red in its low one, so the three values are blue, red
  // and purple.
  EXPECT_EQ(fresh->LinkColor(), static_cast<TColor>(0xFF0000));
  EXPECT_EQ(fresh->LinkColorClicked(), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(fresh->LinkColorHot(), static_cast<TColor>(0x800080));
  EXPECT_EQ(fresh->LinkStyle(), TFontStyles{fsUnderline});
  EXPECT_EQ(fresh->LinkCursor(), -21);
  EXPECT_EQ(fresh->Layout(), tlTop);
  EXPECT_TRUE(fresh->AutoHeight());
  EXPECT_FALSE(fresh->Transparent());
  EXPECT_FALSE(fresh->HotLinks());
  EXPECT_TRUE(fresh->ControlStyle().Contains(csParentBackground));
}

TEST_F(LinkLabelControlTest, TheSameCaptionTwiceParsesOnce) {
  int changes = 0;
  L->OnCaptionChanged = [&](TObject*) { ++changes; };
  L->SetCaption(u"a <B>b</B>");
  // Kept to compare the address: a second parse would put a new tree in its place.
  TNodeTree* tree = L->NodeTree();
  L->SetCaption(u"a <B>b</B>");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(L->NodeTree(), tree);
  EXPECT_EQ(L->Text()->Count(), 1);
  // Lines set as a list become one caption.
  TOwned<TStringList> lines = MakeOwned<TStringList>();
  lines->Add(u"one");
  lines->Add(u"<B>two</B>");
  L->SetText(lines.get());
  // Two lines given as a list are one change, not one for each line.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(L->NodeTree()->Root()->Text(), u"onetwo");
}

TEST_F(LinkLabelControlTest, TheHeightFollowsTheTextUnlessAlignedToASide) {
  L->SetMarginHeight(3);
  L->SetCaption(u"Hello <P>World");
  Pump();
  // "<P>" leaves an empty line, so there are three: "Hello ", the gap and "World". The margin of 3
  // counts above and below, giving 6. With lines of 20 pixels that makes 66.
  EXPECT_EQ(L->Height(), 3 * LineHeight() + 6);
  L->SetMarginHeight(0);
  L->SetCaption(u"one line");
  L->SetAlign(alLeft);
  // Read after the alignment has taken effect. The paint that follows must leave this height
  // alone.
  const Integer aligned = L->Height();
  Pump();
  EXPECT_EQ(L->Height(), aligned);
  L->SetAlign(alNone);
  // The height is worked out while painting, so one is asked for before the new value is read.
  L->Invalidate();
  Pump();
  EXPECT_EQ(L->Height(), LineHeight());
}

TEST_F(LinkLabelControlTest, AClickOnTheSecondLinkReportsItsNumberTextAndParameter) {
  NoteClicks();
  L->SetCaption(u"Read <LINK=First Page>this</LINK> or <LINK=Next Page>more</LINK>");
  Pump();
  const POINT p = OverLink(1);
  TestClick(Form->Handle(), p.x, p.y);
  Pump();
  ASSERT_EQ(Clicks.size(), 1u);
  // Numbers count from 0, so the second link is 1.
  EXPECT_EQ(Clicks[0].Number, 1);
  EXPECT_EQ(Clicks[0].Text, u"more");
  EXPECT_EQ(Clicks[0].Param, u"Next Page");
  // Outside the links nothing is reported.
  TestClick(Form->Handle(), L->Left() + 2, L->Top() + 2);
  Pump();
  EXPECT_EQ(Clicks.size(), 1u);
}

TEST_F(LinkLabelControlTest, AParameterWithShellCharactersReachesTheLauncherAsOneArgument) {
  // Holds blanks, both kinds of quote, a backtick, "$", ";", "|" and "&". There is no ">" in it,
  // as that would end the LINK tag early.
  const String param = u"mailto:a@b?x=$(touch p);rm -rf ~|`id`&y='\"";
  // In place before the click, so it is there when the handler launches something.
  TLauncherRecorder recorder;
  L->OnLinkClick = [&](TObject*, Integer, const String&, const String& linkParam) {
    Clicks.push_back({0, u"", linkParam});
    ShellExecute(nullptr, u"open", linkParam.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  };
  L->SetCaption(u"<LINK=" + param + u">mail</LINK>");
  Pump();
  const POINT p = OverLink(0);
  TestClick(Form->Handle(), p.x, p.y);
  Pump();
  ASSERT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Clicks[0].Param, param);
  // The recorder sees bytes, so the text is compared in UTF-8. A shell splitting or expanding it
  // would show as more than one argument or a different one.
  EXPECT_EQ(recorder.Take(), TLauncherRecorder::OneArgument(UTF8Encode(param)));
}

TEST_F(LinkLabelControlTest, APressedLinkIsDrawnInTheClickedColourAndAloneWithoutAPaint) {
  L->SetCaption(u"Go <LINK=x>there</LINK> now");
  Pump();
  const TRect link = LinkRect(0);
  // Taken before the press, to show later that the rest of the label keeps exactly the same
  // pixels.
  const std::vector<COLORREF> outside = PixelsOutside(link);
  EXPECT_GT(CountInLink(0, clBlue), 0);
  // The first paint is over, so any rise in this number would mean that the press or release
  // painted the whole label.
  const int paints = L->Paints;
  const POINT p = OverLink(0);
  TestMouseDown(Form->Handle(), p.x, p.y);
  Pump();
  EXPECT_GT(CountInLink(0, clRed), 0);
  EXPECT_EQ(CountInLink(0, clBlue), 0);
  EXPECT_EQ(PixelsOutside(link), outside);
  TestMouseUp(Form->Handle(), p.x, p.y);
  Pump();
  EXPECT_GT(CountInLink(0, clBlue), 0);
  EXPECT_EQ(CountInLink(0, clRed), 0);
  EXPECT_EQ(L->Paints, paints);
  EXPECT_EQ(PixelsOutside(link), outside);
}

TEST_F(LinkLabelControlTest, HotLinksLightUpUnderTheMouseAndOtherwiseOnlyTheCursorChanges) {
  // A cursor other than the default, so its return shows that the label gives back the one that
  // was set.
  L->SetCursor(crIBeam);
  L->SetCaption(u"Go <LINK=x>there</LINK> now");
  Pump();
  const POINT p = OverLink(0);
  TestMouseMove(Form->Handle(), p.x, p.y);
  Pump();
  EXPECT_EQ(L->Cursor(), crHandPoint);
  EXPECT_GT(CountInLink(0, clBlue), 0);
  EXPECT_EQ(CountInLink(0, clPurple), 0);
  TestMouseMove(Form->Handle(), L->Left() + 2, L->Top() + 2);
  Pump();
  EXPECT_EQ(L->Cursor(), crIBeam);

  L->SetHotLinks(true);
  // Read after hot links are switched on, so that the count covers just the mouse moves that
  // follow.
  const int paints = L->Paints;
  TestMouseMove(Form->Handle(), p.x, p.y);
  Pump();
  EXPECT_GT(CountInLink(0, clPurple), 0);
  EXPECT_EQ(CountInLink(0, clBlue), 0);
  // Off the label altogether: the leave puts the link back.
  TestMouseMove(Form->Handle(), 300, 190);
  Pump();
  EXPECT_GT(CountInLink(0, clBlue), 0);
  EXPECT_EQ(CountInLink(0, clPurple), 0);
  EXPECT_EQ(L->Paints, paints);
}

TEST_F(LinkLabelControlTest, PlaceHoldersShowWhatTheProgramSupplies) {
  // Set before the caption, since the placeholders are filled while that is parsed.
  L->OnDynamicTagInit = [](TObject*, String& source, Integer number) {
    source = number == 0 ? u"<B>first</B>" : u"second";
  };
  L->SetCaption(u"a <DYNAMIC> b <DYNAMIC>");
  // The contents come back as plain text, without the tags that were supplied.
  EXPECT_EQ(L->GetDynamicTagContents(0), u"first");
  EXPECT_EQ(L->GetDynamicTagContents(1), u"second");
  // Only placeholder 1 changes. The root's text below shows that the first one kept its content.
  L->UpdateDynamicTag(1, u"<I>new</I>");
  EXPECT_EQ(L->GetDynamicTagContents(1), u"new");
  EXPECT_EQ(L->NodeTree()->Root()->Text(), u"a first b new");
  try {
    // The caption has placeholders 0 and 1, so 2 is the first number with no node.
    L->GetDynamicTagContents(2);
    ADD_FAILURE() << "no error";
  } catch (const ELinkLabelError& e) {
    EXPECT_EQ(e.Message(), u"Unable to locate specified node");
  }
  try {
    L->UpdateDynamicTag(7, u"x");
    ADD_FAILURE() << "no error";
  } catch (const ELinkLabelError& e) {
    EXPECT_EQ(e.Message(), u"TAuxCustomLinkLabel.UpdateDynamicTag: Tag not found");
  }
}

TEST_F(LinkLabelControlTest, ATransparentLabelShowsItsParentsPixels) {
  Form->SetColor(clYellow);
  L->SetColor(clAqua);
  L->SetCaption(u"x");
  Pump();
  // (150, 5) is far to the right of the single "x", so the pixel shows the background and no text.
  EXPECT_EQ(Pixel(L, 150, 5), Rgb(clAqua));
  L->SetTransparent(true);
  Pump();
  EXPECT_TRUE(L->Transparent());
  EXPECT_EQ(Pixel(L, 150, 5), Rgb(clYellow));
  EXPECT_FALSE(L->ControlStyle().Contains(csParentBackground));
}

TEST_F(LinkLabelControlTest, AFontOrLinkStyleChangeClearsTheWordMeasurements) {
  L->SetCaption(u"plain <LINK=x>link</LINK>");
  Pump();
  TStringNode* plain = static_cast<TStringNode*>(L->NodeTree()->Root()->Children()[0]);
  auto* linkText = static_cast<TStringNode*>(Link(0)->Children()[0]);
  ASSERT_TRUE(plain->IsWordInfoInArray(0));
  // Measured at size 14 and not yet bold. The comparison at the end needs the same size, so the
  // font goes back to 14 before the style changes.
  const Integer plainWidth = linkText->GetWordInfo(0).Width;
  L->Font()->SetSize(20);
  // The measurements go as soon as the font changes, before any paint. The following Pump fills
  // them in again at the new size.
  EXPECT_FALSE(plain->IsWordInfoInArray(0));
  Pump();
  ASSERT_TRUE(linkText->IsWordInfoInArray(0));
  L->Font()->SetSize(14);
  Pump();
  // A bold link measures its words again, in bold.
  L->SetLinkStyle({fsBold});
  EXPECT_FALSE(linkText->IsWordInfoInArray(0));
  Pump();
  ASSERT_TRUE(linkText->IsWordInfoInArray(0));
  EXPECT_GT(linkText->GetWordInfo(0).Width, plainWidth);
}

TEST_F(LinkLabelControlTest, AHandlerMayFreeTheLabelOrChangeItsCaption) {
  L->SetCaption(u"<LINK=a>one</LINK> <LINK=b>two</LINK>");
  Pump();
  // The handler replaces the tree that holds the clicked link, so the label can't use that node
  // once the handler returns.
  L->OnLinkClick = [this](TObject*, Integer, const String&, const String&) { L->SetCaption(u"<LINK=c>new</LINK>"); };
  POINT p = OverLink(1);
  TestClick(Form->Handle(), p.x, p.y);
  Pump();
  EXPECT_EQ(L->Caption(), u"<LINK=c>new</LINK>");
  // Worked out again because the new caption has a new tree and its link lies elsewhere.
  p = OverLink(0);
  L->OnLinkClick = [this](TObject* sender, Integer, const String&, const String&) {
    // The handler goes with the label: nothing of it is read afterwards.
    TCountingLabel*& label = L;
    FreeObject(sender);
    label = nullptr;
  };
  TestClick(Form->Handle(), p.x, p.y);
  Pump();
  EXPECT_EQ(L, nullptr);
}

TEST_F(LinkLabelControlTest, SizesThatLeaveNoRoomPaintNothingAndRaiseNothing) {
  L->SetCaption(u"some <B>text</B>");
  // Margins wider than the label.
  L->SetMarginWidth(150);
  L->Invalidate();
  EXPECT_NO_THROW(Pump());
  L->SetMarginWidth(0);
  // A label of no size.
  L->SetAutoHeight(false);
  L->SetBounds(10, 10, 0, 0);
  EXPECT_NO_THROW(L->Repaint());
  EXPECT_NO_THROW(Pump());
  // A height the constraints refuse: the label still paints its text.
  L->SetBounds(10, 10, 200, 17);
  L->SetAutoHeight(true);
  L->SetCaption(u"a<P>b<P>c");
  // "a<P>b<P>c" needs five lines counting the gaps, far more than 17 pixels. The label can't reach
  // the height it works out, so it must not wait for it before drawing.
  L->Constraints()->SetMaxHeight(17);
  L->Invalidate();
  Pump();
  EXPECT_EQ(L->Height(), 17);
  EXPECT_GT(CountColor(L, Rect(0, 0, 200, 17), Rgb(clBlack)), 0);
}

TEST_F(LinkLabelControlTest, AGalleryPictureShowsStylesColoursLinksAndAHotLink) {
  Form->SetColor(clBtnFace);
  L->SetBounds(10, 10, 300, 17);
  L->SetHotLinks(true);
  L->SetCaption(
      u"<B>Quillmap</B> shows <COLOR=clGreen>units</COLOR> and <COLOR=clMaroon>forms</COLOR>.<BR>"
      u"Open the <LINK=help>help</LINK> or the <LINK=site>web site</LINK>.");
  Pump();
  // Needs the paint from the Pump above, which records where the links lie. The mouse then stays
  // on the second link so that the saved picture shows it hot.
  const POINT p = OverLink(1);
  TestMouseMove(Form->Handle(), p.x, p.y);
  Pump();
  EXPECT_GT(CountInLink(1, clPurple), 0);
  const std::filesystem::path dir = std::filesystem::path(QM_BUILD_DIR) / "gallery";
  // Creates missing parent folders as well and accepts one that already exists, so the test can be
  // repeated.
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(TestSaveWindowPng(Form->Handle(), UTF8ToString((dir / "link_label.png").string())));
}

}  // namespace
