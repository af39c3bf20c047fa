// The string tree's text: the default text, the text events, paths,
// incremental search, the cached widths and what resets them, the caption
// chunk of the stream and the stored properties.
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streaming.h"
#include "platform/rtl/Streams.h"
#include "tests/tree/LazyStringTreeFixture.h"

namespace tree_test {
namespace {

using TBytes8 = std::vector<uint8_t>;


class LazyStringTree : public TLazyTreeTest {
 protected:
  // A windowless tree with `count` top-level nodes whose texts are `texts`
  // by index (the default text beyond them).
  TTextTree* TreeWithTexts(std::vector<String> texts) {
    TTextTree* t = NewTree<TTextTree>();
    FTexts = std::move(texts);
    t->OnGetText = [this](TBaseLazyTree*, PLazyNode node, TColumnIndex, TVSTTextType type, String& text) {
      // The column is ignored, so every column shows the same text. Static text and nodes past the
      // end are left as they came in.
      if (type == ttNormal && node->Index < FTexts.size()) text = FTexts[node->Index];
    };
    t->SetRootNodeCount(static_cast<uint32_t>(FTexts.size()));
    return t;
  }
  // The bytes are copied out because the stream and its memory go away when the function returns.
  static TBytes8 Saved(TBaseLazyTree* t) {
    TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
    t->SaveToStream(s.get());
    auto* p = static_cast<const uint8_t*>(s->Memory());
    return TBytes8(p, p + s->Size());
  }
  // Returns the HelpContext of the tree's own error, or 0 when loading succeeds. Any other
  // exception passes through and fails the test.
  static Integer LoadError(TBaseLazyTree* t, const TBytes8& bytes) {
    TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
    s->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    // Writing left the position at the end, where loading would find nothing to read.
    s->SetPosition(0);
    try {
      t->LoadFromStream(s.get());
    } catch (const ELazyTreeError& e) {
      return e.HelpContext();
    }
    return 0;
  }

  std::vector<String> FTexts;
};

TEST_F(LazyStringTree, ATextTheEventLeavesIsTheDefaultTextAndReadingInitialisesTheNode) {
  TTextTree* t = NewTree<TTextTree>();
  int inits = 0;
  t->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates&) { ++inits; };
  t->SetRootNodeCount(1);
  // Following the link directly asks nothing of the tree, so the one initialisation counted below
  // is put down to GetText.
  PLazyNode n = t->RootNode()->FirstChild;
  EXPECT_EQ(t->GetText(n, ColumnNone), u"Node");
  EXPECT_EQ(inits, 1);
  EXPECT_TRUE(n->States.Contains(vsInitialized));

  // This handler answers for column 1 only. For column 0 it leaves the text alone, and the default
  // must still be in it.
  t->OnGetText = [](TBaseLazyTree*, PLazyNode, TColumnIndex column, TVSTTextType, String& text) {
    if (column == 1) text = u"one";
  };
  EXPECT_EQ(t->GetText(n, 0), u"Node");
  EXPECT_EQ(t->GetText(n, 1), u"one");
  t->SetDefaultText(u"");
  EXPECT_EQ(t->GetText(n, 0), u"");
  EXPECT_THROW(t->GetText(nullptr, 0), EAssertionFailed);

  // An image's text starts empty, and initialises its node too.
  t->SetRootNodeCount(2);
  // A node that no one has read yet, so GetImageText is what has to initialise it.
  PLazyNode second = n->NextSibling;
  EXPECT_EQ(t->GetImageText(second, ikNormal, 0), u"");
  EXPECT_TRUE(second->States.Contains(vsInitialized));
  t->OnGetImageText = [](TBaseLazyTree*, PLazyNode, TLTImageKind kind, TColumnIndex column, String& text) {
    if (kind == ikState && column == 1) text = u"state";
  };
  EXPECT_EQ(t->GetImageText(second, ikState, 1), u"state");
  EXPECT_EQ(t->GetImageText(second, ikNormal, 1), u"");
  EXPECT_THROW(t->GetImageText(nullptr, ikNormal, 0), EAssertionFailed);
}

TEST_F(LazyStringTree, SettingATextStoresItThroughOnNewTextAndDropsTheCachedWidth) {
  TTextTree* t = TreeWithTexts({u"alpha"});
  PLazyNode n = t->RootNode()->FirstChild;
  std::vector<String> stored;
  // The handler keeps the text in a list of its own and does not change FTexts: SetText passes the
  // value on to the application.
  t->OnNewText = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex column, const String& text) {
    EXPECT_EQ(node, n);
    EXPECT_EQ(column, 2);
    stored.push_back(text);
  };
  *t->CachedWidth(n) = 77;
  // The cached width and this flag are set by hand, so that SetText has something to reset. The
  // width goes back to 0, and the row's height has to be measured again.
  n->States.Include(vsHeightMeasured);
  t->SetText(n, 2, u"beta");
  EXPECT_EQ(stored, std::vector<String>{u"beta"});
  EXPECT_EQ(*t->CachedWidth(n), 0u);
  EXPECT_FALSE(n->States.Contains(vsHeightMeasured));
  // Neither nil nor the hidden root has a cached width, so callers must check the pointer before
  // they read through it.
  EXPECT_EQ(t->CachedWidth(nullptr), nullptr);
  EXPECT_EQ(t->CachedWidth(t->RootNode()), nullptr);
}

TEST_F(LazyStringTree, APathJoinsTheTextsFromTheTopDownEachWithTheDelimiter) {
  TTextTree* t = NewTree<TTextTree>();
  PLazyNode top = t->Add();
  PLazyNode mid = t->Add(top);
  PLazyNode leaf = t->Add(mid);
  t->OnGetText = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex, TVSTTextType type, String& text) {
    text = node == top ? u"top" : node == mid ? u"mid" : u"leaf";
    // The star shows which kind of text Path asked for: with ttStatic, mid gives "top*" and
    // "mid*", each followed by the dot.
    if (type == ttStatic) text += u"*";
  };
  EXPECT_EQ(t->Path(top, 0, ttNormal, u'/'), u"top/");
  EXPECT_EQ(t->Path(leaf, 0, ttNormal, u'\\'), u"top\\mid\\leaf\\");
  EXPECT_EQ(t->Path(mid, 0, ttStatic, u'.'), u"top*.mid*.");
  // With no node to name, nil and the root both give the bare delimiter and not an empty string.
  EXPECT_EQ(t->Path(nullptr, 0, ttNormal, u'/'), u"/");
  EXPECT_EQ(t->Path(t->RootNode(), 0, ttNormal, u'/'), u"/");
}

TEST_F(LazyStringTree, IncrementalSearchMatchesACaseSensitivePrefixOfTheFocusedColumnsText) {
  TTextTree* t = TreeWithTexts({u"Alpha", u""});
  PLazyNode alpha = t->RootNode()->FirstChild;
  PLazyNode empty = alpha->NextSibling;
  // The result is 0 for a match and 1 for none. "Al" starts "Alpha" and matches, "al" differs in
  // case, and "Alphabet" is longer than the text. An empty search or an empty text never counts as
  // a match.
  const struct {
    PLazyNode node;
    const char16_t* search;
    Integer expected;
  } cases[] = {
      {alpha, u"Al", 0}, {alpha, u"Alpha", 0}, {alpha, u"al", 1}, {alpha, u"Alphabet", 1},
      {alpha, u"", 1},   {empty, u"", 1},      {empty, u"A", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.search));
    EXPECT_EQ(t->DoIncrementalSearch(c.node, c.search), c.expected);
  }
  // The focused column's text is the one searched.
  t->OnGetText = [](TBaseLazyTree* sender, PLazyNode, TColumnIndex column, TVSTTextType, String& text) {
    text = column == sender->FocusedColumn() ? u"focused" : u"other";
  };
  EXPECT_EQ(t->DoIncrementalSearch(alpha, u"foc"), 0);
  // An application's own search answers instead.
  t->OnIncrementalSearch = [](TBaseLazyTree*, PLazyNode, const String&, Integer& result) { result = 7; };
  EXPECT_EQ(t->DoIncrementalSearch(alpha, u"foc"), 7);
}

TEST_F(LazyStringTree, TheOptionsAreStringTreeOptionsWithCaptionsSavedAndEditsAccepted) {
  TTextTree* t = NewTree<TTextTree>();
  ASSERT_NE(dynamic_cast<TCustomStringTreeOptions*>(t->TreeOptions()), nullptr);
  // Both accessors must return the same object, or an option set through one would be missed
  // through the other.
  EXPECT_EQ(t->GetOptions(), t->TreeOptions());
  EXPECT_EQ(t->GetOptions()->StringOptions(), (TLTStringOptions{toSaveCaptions, toAutoAcceptEditChange}));
}

TEST_F(LazyStringTree, TheMainColumnsWidthIsMeasuredOnceAndOtherColumnsEveryTime) {
  TTextTree* t = NewShownTree<TTextTree>();
  int asked = 0;
  t->OnGetText = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, TVSTTextType, String& text) {
    ++asked;
    text = u"Some text";
  };
  t->SetRootNodeCount(1);
  PLazyNode n = t->RootNode()->FirstChild;
  // The width consists of the text and one text margin on either side, and the cached value
  // includes both margins.
  const Integer expected = 2 * t->TextMargin() + t->Canvas()->TextWidth(u"Some text");
  EXPECT_EQ(t->DoGetNodeWidth(n, ColumnNone), expected);
  EXPECT_EQ(*t->CachedWidth(n), static_cast<uint32_t>(expected));
  // The counter restarts after the first measurement. No further question for the text means that
  // the width came from the cache.
  asked = 0;
  EXPECT_EQ(t->DoGetNodeWidth(n, ColumnNone), expected);
  EXPECT_EQ(asked, 0);
  // A column other than the main one has no cache, so the text is asked for again, exactly once.
  EXPECT_EQ(t->DoGetNodeWidth(n, 3), expected);
  EXPECT_EQ(asked, 1);
  // An empty text is only the margins.
  t->SetDefaultText(u"");
  t->OnGetText = nullptr;
  // Column 3 is used because the main column would still answer with its cached width from the
  // earlier text.
  EXPECT_EQ(t->DoGetNodeWidth(n, 3), 2 * t->TextMargin());
}

// A fit of every column measures them in one walk over the nodes, which
// must not change a width. The
// texts repeat across rows and columns, some cells are bold or grey, one
// branch is deeper and one collapsed.
TEST_F(LazyStringTree, FittingEveryColumnGivesEachTheWidthItsOwnFitGives) {
  TTextTree* t = NewShownTree<TTextTree>();
  TLazyTreeColumns* cols = t->Header()->Columns();
  // A start width of 20 is narrower than any fitted result, so the check at the end can tell
  // whether a fit took place.
  for (int i = 0; i < 4; ++i) cols->Add()->SetWidth(20);
  t->Header()->SetMainColumn(1);
  t->OnGetText = [](TBaseLazyTree*, PLazyNode node, TColumnIndex column, TVSTTextType, String& text) {
    static const char16_t* const words[] = {u"Yes", u"No", u"a longer cell text", u"WWW", u"-"};
    // Row 2 in column 3 gives (2 + 3) % 5 = 0, "Yes", the same word as row 0 in column 0.
    text = words[(node->Index + static_cast<uint32_t>(column)) % 5];
  };
  t->OnPaintText = [](TBaseLazyTree*, TCanvas* canvas, PLazyNode node, TColumnIndex column, TVSTTextType) {
    // Bold changes the width of a text, so equal words may measure differently. "Yes" is bold
    // where row and column add up to 0 but not where they add up to 5, and a width remembered by
    // the text alone would be wrong for one of them.
    if ((node->Index + static_cast<uint32_t>(column)) % 3 == 0) canvas->Font()->SetStyle(TFontStyles{fsBold});
    if (node->Index % 2 == 1) canvas->Font()->SetColor(clGray);
  };
  t->SetRootNodeCount(7);
  PLazyNode second = t->RootNode()->FirstChild->NextSibling;
  t->SetChildCount(second, 3);
  t->SetChildCount(second->FirstChild, 2);
  t->FullExpand();
  // These children are added after FullExpand, so their branch stays collapsed and its hidden rows
  // are part of the test.
  t->SetChildCount(second->NextSibling, 2);

  t->Header()->AutoFitColumns(false, smaNoColumn, -1, -1);
  std::vector<Integer> together;
  for (int i = 0; i < 4; ++i) together.push_back(cols->Items(i)->Width());
  // A handler between the columns makes the header fit them one by one.
  for (int i = 0; i < 4; ++i) cols->Items(i)->SetWidth(20);
  // The handler does nothing. That it is assigned is enough to change the way the header goes
  // through the columns.
  t->OnAfterAutoFitColumn = [](TLTHeader*, TColumnIndex) {};
  t->Header()->AutoFitColumns(false, smaNoColumn, -1, -1);
  t->OnAfterAutoFitColumn = nullptr;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cols->Items(i)->Width(), together[static_cast<size_t>(i)]) << "column " << i;
    // Without this check, two fits that did nothing would agree at 20 and pass.
    EXPECT_GT(together[static_cast<size_t>(i)], 20) << "column " << i;
  }
}

TEST_F(LazyStringTree, AFontChangeMeasuresTheFontAgainAndResetsEveryCachedWidth) {
  TTextTree* t = NewShownTree<TTextTree>();
  t->SetRootNodeCount(2);
  PLazyNode first = t->RootNode()->FirstChild;
  t->SetChildCount(first, 1);
  // The list holds a first node, its child and its sibling, so a reset that missed a level or
  // stopped after one node would show.
  const std::vector<PLazyNode> nodes = {first, first->FirstChild, first->NextSibling};
  for (PLazyNode n : nodes) *t->CachedWidth(n) = 50;
  const Integer oldHeight = t->TextHeight(), oldEllipsis = t->EllipsisWidth();
  EXPECT_GT(oldHeight, 0);
  EXPECT_GT(oldEllipsis, 0);
  // Three times the size makes line height and ellipsis clearly larger, beyond what rounding could
  // hide.
  t->Font()->SetSize(t->Font()->Size() * 3);
  for (PLazyNode n : nodes) EXPECT_EQ(*t->CachedWidth(n), 0u);
  EXPECT_GT(t->TextHeight(), oldHeight);
  EXPECT_GT(t->EllipsisWidth(), oldEllipsis);

  // The font change has already set the widths to 0, so they are filled again for
  // DropCachedNodeData to have something to clear.
  for (PLazyNode n : nodes) *t->CachedWidth(n) = 50;
  t->DropCachedNodeData();
  for (PLazyNode n : nodes) EXPECT_EQ(*t->CachedWidth(n), 0u);
  *t->CachedWidth(first) = 50;
  t->ReinitNode(first, false);
  EXPECT_EQ(*t->CachedWidth(first), 0u);
}

TEST_F(LazyStringTree, ACellIsEmptyOnlyWithoutText) {
  TTextTree* t = TreeWithTexts({u"x", u""});
  PLazyNode full = t->RootNode()->FirstChild;
  PLazyNode empty = full->NextSibling;
  bool asked = false;
  // The handler calls every cell not empty. A cell with text is never put to it, while for one
  // without text its answer overrules the tree's.
  t->OnGetCellIsEmpty = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, bool& isEmpty) {
    asked = true;
    isEmpty = false;
  };
  EXPECT_FALSE(t->DoGetCellIsEmpty(full, 0));
  EXPECT_FALSE(asked);
  EXPECT_FALSE(t->DoGetCellIsEmpty(empty, 0));
  EXPECT_TRUE(asked);
}

// ---------------------------------------------------------------------------
// The caption chunk

TEST_F(LazyStringTree, ANodeShowingNodeSavesItsCaptionChunkAndLoadsItBackThroughSetText) {
  TTextTree* t = NewTree<TTextTree>();
  t->AddChild(nullptr);
  t->GetFirst();
  const TBytes8 expected = {
      0x45, 0x20, 0x56, 0x00, 0x54, 0x00, 0x02, 0x00, 0x20, 0x00, 0x46, 0x20, 0x01, 0x00, 0x00, 0x00,
      0x01, 0x00, 0x00, 0x00, 0x29, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x11, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x81, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x4E, 0x00, 0x6F, 0x00, 0x64, 0x00, 0x65,
      0x00};
  // The whole stream is compared byte for byte, so a change to any part of the format shows up
  // here. The same fixed bytes are then loaded, which tests reading independently of what Saved
  // produced.
  EXPECT_EQ(Saved(t), expected);

  TTextTree* loaded = NewTree<TTextTree>();
  std::vector<String> stored;
  loaded->OnNewText = [&](TBaseLazyTree*, PLazyNode node, TColumnIndex column, const String& text) {
    EXPECT_EQ(node, loaded->RootNode()->FirstChild);
    // The chunk holds a single caption, and loading hands it to the main column.
    EXPECT_EQ(column, loaded->Header()->MainColumn());
    stored.push_back(text);
  };
  EXPECT_EQ(LoadError(loaded, expected), 0);
  EXPECT_EQ(stored, std::vector<String>{u"Node"});
  ExpectConsistent(loaded);

  // Without the option, or for an empty caption, there is no chunk.
  t->GetOptions()->SetStringOptions({});
  // The full stream has 65 bytes. The 16 that are gone are the caption chunk: 8 bytes of header
  // and 4 characters of 2 bytes each.
  EXPECT_EQ(Saved(t).size(), 49u);
  t->GetOptions()->SetStringOptions({toSaveCaptions});
  t->SetDefaultText(u"");
  EXPECT_EQ(Saved(t).size(), 49u);
}

TEST_F(LazyStringTree, ACaptionChunkLargerThanItsNodeRaisesAndAnOddOneEndsWhereItsAnchorSays) {
  TTextTree* source = NewTree<TTextTree>();
  source->AddChild(nullptr);
  source->GetFirst();
  const TBytes8 good = Saved(source);
  // The caption chunk's size field sits at offset 53, the anchor's at 20.
  auto withSizes = [&](uint32_t anchor, uint32_t caption, size_t bodyBytes) {
    // The first 57 bytes end with the caption's size field, at offsets 53 to 56. The caption
    // itself is left off and replaced by the body added below.
    TBytes8 b(good.begin(), good.begin() + 57);
    for (int i = 0; i < 4; ++i) {
      // The sizes are written with the low byte first: 0x7FFFFFF0 becomes F0 FF FF 7F.
      b[20 + i] = static_cast<uint8_t>(anchor >> (8 * i));
      b[53 + i] = static_cast<uint8_t>(caption >> (8 * i));
    }
    // The alternating bytes 0x41 and 0x00 spell the letter A in UTF-16, so 8 bytes are "AAAA".
    // Five bytes are two letters and one byte left over.
    for (size_t i = 0; i < bodyBytes; ++i) b.push_back(i % 2 ? 0x00 : 0x41);
    return b;
  };
  std::vector<String> stored;
  // The anchor's size counts from offset 24 to the end of the node. With 5 bytes of caption that
  // is 57 + 5 - 24 = 38, or 0x26, and with none it is 33, or 0x21. In the third case the caption
  // fits its anchor but neither fits the stream. Where 2006 is expected, no text may have been
  // stored.
  const struct {
    const char* what;
    TBytes8 bytes;
    Integer code;
    std::vector<String> texts;
  } cases[] = {
      {"a size beyond the anchor", withSizes(0x29, 0x7FFFFFF0, 8), 2006, {}},
      {"a negative size", withSizes(0x29, 0xFFFFFFF8, 8), 2006, {}},
      {"a size beyond the stream", withSizes(0x7FFFFFF0, 0x7FFFFFE0, 8), 2006, {}},
      {"an odd size", withSizes(0x26, 5, 5), 0, {u"AA"}},
      {"size 0", withSizes(0x21, 0, 0), 0, {u""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    stored.clear();
    TTextTree* t = NewTree<TTextTree>();
    t->OnNewText = [&](TBaseLazyTree*, PLazyNode, TColumnIndex, const String& text) { stored.push_back(text); };
    EXPECT_EQ(LoadError(t, c.bytes), c.code);
    EXPECT_EQ(stored, c.texts);
    // The tree must be intact after a failed load too, not only after a successful one.
    ExpectConsistent(t);
  }
}

// ---------------------------------------------------------------------------
// Stored properties

// The form text a tree is written as.
String FormText(TComponent* t) {
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  {
    // The writer buffers its output and writes the rest when it is destroyed. The inner block ends
    // its life before the stream is read, or the end of the form could be missing.
    TOwned<TWriter> writer = MakeOwned<TWriter>(binary.get());
    writer->WriteRootComponent(t);
  }
  binary->SetPosition(0);
  TOwned<TStringStream> text = MakeOwned<TStringStream>(String());
  ObjectBinaryToText(binary.get(), text.get());
  return text->DataString();
}

// The way back from FormText: text to binary, then into a new tree. The tree has no owner, so the
// caller must free it, which the tests do by putting it in a TOwned.
TTextTree* ReadForm(const String& text) {
  TOwned<TStringStream> source = MakeOwned<TStringStream>(text);
  TOwned<TMemoryStream> binary = MakeOwned<TMemoryStream>();
  ObjectTextToBinary(source.get(), binary.get());
  binary->SetPosition(0);
  TOwned<TReader> reader = MakeOwned<TReader>(binary.get());
  TTextTree* t = NewObject<TTextTree>(static_cast<TComponent*>(nullptr));
  reader->ReadRootComponent(t);
  return t;
}

TEST_F(LazyStringTree, TheDefaultTextIsStoredOnlyWhenChangedAndReadBack) {
  RegisterClass(TTextTree::StaticClass());
  TTextTree* t = NewTree<TTextTree>();
  EXPECT_EQ(FormText(t).find(u"WideDefaultText"), String::npos);
  // The accented letter checks that characters outside ASCII survive the way through the form text
  // and back.
  t->SetDefaultText(u"Leer \u00e9");
  const String form = FormText(t);
  EXPECT_NE(form.find(u"WideDefaultText"), String::npos);
  TOwned<TTextTree> back(ReadForm(form));
  EXPECT_EQ(back->DefaultText(), u"Leer \u00e9");
  // A form written by hand, with the property as a plain quoted string, must be read as well.
  TOwned<TTextTree> narrow(ReadForm(u"object TTextTree\n  WideDefaultText = 'Plain'\nend\n"));
  EXPECT_EQ(narrow->DefaultText(), u"Plain");
}

TEST_F(LazyStringTree, AnOldFormsStringOptionsReplaceTheSetAndUnknownNamesArePassedOver) {
  RegisterClass(TTextTree::StaticClass());
  // A new tree starts with toSaveCaptions and toAutoAcceptEditChange. A set in the form replaces
  // both, so "[soShowStaticText]" leaves one option and "[]" none. An unknown name is skipped and
  // the names after it still count. A value that is no set leaves the defaults in place.
  const struct {
    const char16_t* value;
    TLTStringOptions expected;
  } cases[] = {
      {u"[soShowStaticText]", {toShowStaticText}},
      {u"[soSaveCaptions, soNoSuchThing, soShowStaticText]", {toSaveCaptions, toShowStaticText}},
      {u"[]", {}},
      {u"'not a set'", {toSaveCaptions, toAutoAcceptEditChange}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(UTF8Encode(c.value));
    TOwned<TTextTree> t(ReadForm(u"object TTextTree\n  StringOptions = " + String(c.value) + u"\nend\n"));
    EXPECT_EQ(t->GetOptions()->StringOptions(), c.expected);
  }
}

}  // namespace
}  // namespace tree_test
