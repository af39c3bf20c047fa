// The tree stream: the bytes written, the errors of bad headers and chunks,
// and streams from elsewhere that must not be trusted (states, sizes,
// counts, streams that end early).
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/rtl/Streams.h"
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

using TBytes8 = std::vector<uint8_t>;

// Writes the lowest `n` bytes of `v`, the least significant first: 0x2045 in two bytes becomes 45
// 20.
void Put(TBytes8& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The header is six words, 12 bytes in all. Only the version and the first magic word can be
// varied, so that a test can spoil one of them and keep the rest valid.
TBytes8 Header(uint16_t version = 2, uint16_t magic1 = 0x2045) {
  TBytes8 b;
  for (uint16_t w : {magic1, uint16_t(0x56), uint16_t(0x54), version, uint16_t(0x20), uint16_t(0x2046)}) Put(b, w, 2);
  return b;
}
// This value lies outside the 32-bit range, so it cannot clash with a size a test passes on
// purpose, negative ones included.
constexpr int64_t BodySize = INT64_MIN;
// A chunk whose stored size is the body's unless given.
TBytes8 Chunk(uint32_t type, const TBytes8& body, int64_t size = BodySize) {
  TBytes8 b;
  Put(b, type, 4);
  // A size given by the test is stored as its 32-bit pattern: -8 is written as 0xFFFFFFF8.
  Put(b, size == BodySize ? static_cast<uint32_t>(body.size()) : static_cast<uint32_t>(size), 4);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}
// A base chunk of the current layout followed by the children's anchors.
TBytes8 Base(uint32_t childCount, uint16_t states, const TBytes8& children = {}, uint8_t checkState = 0) {
  // The fixed part takes 17 bytes: the child count, the height 18, two bytes of states, three
  // single bytes and four more. The children are inside this chunk's body and so count towards its
  // size.
  TBytes8 body;
  Put(body, childCount, 4);
  Put(body, 18, 4);
  Put(body, states, 2);
  body.push_back(50);
  body.push_back(checkState);
  body.push_back(0);
  Put(body, 0, 4);
  body.insert(body.end(), children.begin(), children.end());
  return Chunk(2, body);
}
// The left side is taken by value and extended, so a chain of additions leaves its operands as
// they were and pieces such as `leaf` can be used again.
TBytes8 operator+(TBytes8 a, const TBytes8& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// The number of top-level nodes, which follows the header in the current version.
TBytes8 Count(uint32_t n) {
  TBytes8 b;
  Put(b, n, 4);
  return b;
}

// Bits 0 and 7. The tests add further states to it with `|`; 0x100 is vsSelected.
constexpr uint16_t Leaf = 0x81;  // vsInitialized, vsVisible

// Most tests put a stream together from Header, Count, Chunk and Base, load it through LoadError
// and then look at the error code and the state of the tree. A node is a chunk of type 1, the
// anchor, that holds a base chunk of type 2 and after it, if wanted, user data of type 4.
class LazyTreeStream : public TLazyTreeTest {
 protected:
  TOwned<TMemoryStream> StreamOf(const TBytes8& bytes) {
    TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
    if (!bytes.empty()) s->WriteBuffer(bytes.data(), static_cast<Integer>(bytes.size()));
    // Writing leaves the position at the end, so without this a load would find nothing to read.
    s->SetPosition(0);
    return s;
  }
  TBytes8 Saved(TBaseLazyTree* t, PLazyNode node = nullptr) {
    TOwned<TMemoryStream> s = MakeOwned<TMemoryStream>();
    t->SaveToStream(s.get(), node);
    auto* p = static_cast<const uint8_t*>(s->Memory());
    // The bytes are copied out because the stream, and its memory with it, goes when this returns.
    return TBytes8(p, p + s->Size());
  }
  // The help context of the tree error a load raises, 0 for none.
  Integer LoadError(TBaseLazyTree* t, const TBytes8& bytes) {
    // Only the tree's own errors are turned into a code. Another exception passes through and
    // fails the test.
    TOwned<TMemoryStream> s = StreamOf(bytes);
    try {
      t->LoadFromStream(s.get());
    } catch (const ELazyTreeError& e) {
      return e.HelpContext();
    }
    return 0;
  }
};

TEST_F(LazyTreeStream, OneLeafIsWrittenByteForByteAndLoadsBackEqual) {
  TTestTree* t = NewTree();
  t->AddChild(nullptr);
  // The result is not needed. The call initialises the node, which AddChild alone does not, and
  // the expected states 0x81 include vsInitialized.
  t->GetFirst();
  // After the 12-byte header come the count 1, an anchor of size 0x19 and a base chunk of size
  // 0x11. The anchor's 25 bytes are the base chunk's 8-byte head and its 17-byte body, and the
  // whole stream has 49 bytes.
  const TBytes8 expected = {0x45, 0x20, 0x56, 0x00, 0x54, 0x00, 0x02, 0x00, 0x20, 0x00, 0x46, 0x20, 0x01,
                            0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x02, 0x00,
                            0x00, 0x00, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00,
                            0x00, 0x81, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(Saved(t), expected);

  TTestTree* loaded = NewTree();
  EXPECT_EQ(LoadError(loaded, expected), 0);
  ASSERT_EQ(loaded->RootNode()->ChildCount, 1u);
  PLazyNode n = loaded->RootNode()->FirstChild;
  EXPECT_EQ(n->States, (TLazyNodeStates{vsInitialized, vsVisible}));
  EXPECT_EQ(n->NodeHeight, 18);
  EXPECT_EQ(n->Align, 50);
  EXPECT_EQ(Saved(loaded), expected);
  ExpectConsistent(loaded);
}

TEST_F(LazyTreeStream, BadHeadersAndAnchorsRaiseTheirErrorsAndEndTheUpdate) {
  // The anchor's body is 25 bytes long. The case with an anchor longer than the stream claims 100
  // for the same body.
  const TBytes8 node = Chunk(1, Base(0, Leaf));
  const struct {
    const char* what;
    TBytes8 bytes;
    Integer code;
  } cases[] = {
      {"eleven bytes", TBytes8(12, 0x45), 2004},
      {"a changed magic word", Header(2, 0x2046) + Count(1) + node, 2002},
      {"version 3", Header(3) + Count(1) + node, 2003},
      {"a base chunk first", Header() + Count(1) + Base(0, Leaf), 2005},
      {"an anchor longer than the stream", Header() + Count(1) + Chunk(1, Base(0, Leaf), 100), 2006},
  };
  // Each case is copied because the first one is shortened below.
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    // One byte less than a header, so the stream ends before the header can be read whole.
    if (c.code == 2004) c.bytes.resize(11);
    TTestTree* t = NewTree();
    EXPECT_EQ(LoadError(t, c.bytes), c.code);
    // Loading runs inside an update. If an error left the count above 0, the tree would stay
    // locked after the exception.
    EXPECT_EQ(t->UpdateCount(), 0u);
    ExpectConsistent(t);
  }
}

TEST_F(LazyTreeStream, AVersionOneStreamLoadsEveryNodeVisibleAndItsTopBitSelects) {
  // Version 1: no count; a 12-byte base body with the states in one byte.
  TBytes8 body;
  Put(body, 0, 4);
  Put(body, 20, 4);
  // In this layout 0x80 means selected, while in the two-byte states of the current one the same
  // bit is vsVisible. Copying the byte over unchanged would therefore lose the selection.
  body.push_back(0x01 | 0x80);  // initialised, and the old selected bit
  body.push_back(50);
  body.push_back(0);
  body.push_back(0);
  const TBytes8 node = Chunk(1, Chunk(2, body));
  TTestTree* t = NewTree();
  t->TreeOptions()->SetSelectionOptions({toMultiSelect});
  // No count tells how many nodes there are, so both are found by reading on to the end of the
  // stream.
  EXPECT_EQ(LoadError(t, Header(1) + node + node), 0);
  ASSERT_EQ(t->RootNode()->ChildCount, 2u);
  for (PLazyNode n = t->RootNode()->FirstChild; n; n = n->NextSibling) {
    EXPECT_TRUE(n->States.Contains(vsVisible));
    EXPECT_EQ(n->NodeHeight, 20);
  }
  EXPECT_EQ(t->VisibleCount(), 2u);
  EXPECT_EQ(t->SelectedCount(), 2);
  ExpectConsistent(t);
}

TEST_F(LazyTreeStream, SelectedNodesLoadUnselectedWithoutMultiSelectAndSelectedWithIt) {
  const TBytes8 bytes = Header() + Count(2) + Chunk(1, Base(0, Leaf | 0x100)) + Chunk(1, Base(0, Leaf | 0x100));
  TTestTree* single = NewTree();
  EXPECT_EQ(LoadError(single, bytes), 0);
  EXPECT_EQ(single->SelectedCount(), 0);
  // The state bit has to go as well as the count, or the node would claim to be selected without
  // being in the selection.
  EXPECT_FALSE(single->RootNode()->FirstChild->States.Contains(vsSelected));

  TTestTree* multi = NewTree();
  multi->TreeOptions()->SetSelectionOptions({toMultiSelect});
  EXPECT_EQ(LoadError(multi, bytes), 0);
  EXPECT_EQ(multi->SelectedCount(), 2);

  // Only a child deep in the first node is selected, the node after it
  // holds none: the child is settled all the same.
  const TBytes8 deep = Header() + Count(2) +
                       Chunk(1, Base(1, Leaf, Chunk(1, Base(1, Leaf, Chunk(1, Base(0, Leaf | 0x100)))))) +
                       Chunk(1, Base(0, Leaf));
  for (bool withMulti : {false, true}) {
    TTestTree* t = NewTree();
    if (withMulti) t->TreeOptions()->SetSelectionOptions({toMultiSelect});
    EXPECT_EQ(LoadError(t, deep), 0);
    // The selected node is three levels down, so it is found only if the loaded branch is settled
    // in depth.
    PLazyNode grandchild = t->RootNode()->FirstChild->FirstChild->FirstChild;
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(t->SelectedCount(), withMulti ? 1 : 0);
    EXPECT_EQ(grandchild->States.Contains(vsSelected), withMulti);
    ExpectConsistent(t);
  }
}

TEST_F(LazyTreeStream, UserDataReadsEndAtTheChunkEndWhateverTheHandlerReads) {
  const TBytes8 user = Chunk(4, {1, 2, 3, 4, 5, 6});
  const TBytes8 bytes = Header() + Count(2) + Chunk(1, Base(0, Leaf) + user) + Chunk(1, Base(0, Leaf) + user);
  // The user data has 6 bytes, so the handler reads less than all of it, exactly all, and 3 bytes
  // more than there are.
  for (Integer wanted : {2, 6, 9}) {
    SCOPED_TRACE(wanted);
    TTestTree* t = NewTree();
    std::vector<uint8_t> firsts;
    t->OnLoadNode = [&](TBaseLazyTree*, PLazyNode, TStream* s) {
      uint8_t buffer[16] = {};
      s->Read(buffer, wanted);
      firsts.push_back(buffer[0]);
    };
    EXPECT_EQ(LoadError(t, bytes), 0);
    // The second node also starts with 1. A read of 2 must not leave the rest to be taken for a
    // chunk, and a read of 9 must not eat into the next node's anchor.
    EXPECT_EQ(firsts, (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(t->RootNode()->ChildCount, 2u);
    t->OnLoadNode = nullptr;
  }
}

TEST_F(LazyTreeStream, ANodeStoredWhileBeingDeletedLoadsWithoutTheTransientStatesAndDeletesCleanly) {
  // vsDeleting, vsChecking, vsClearing, vsToggling and vsAllChildrenHidden
  // set on a parent with one child.
  const uint16_t transient = (1 << vsDeleting) | (1 << vsChecking) | (1 << vsClearing) | (1 << vsToggling) |
                             (1 << vsAllChildrenHidden) | (1 << vsHasChildren) | (1 << vsExpanded);
  const TBytes8 bytes = Header() + Count(1) + Chunk(1, Base(1, Leaf | transient, Chunk(1, Base(0, Leaf))));
  TTestTree* t = NewTree();
  EXPECT_EQ(LoadError(t, bytes), 0);
  PLazyNode n = t->RootNode()->FirstChild;
  ASSERT_TRUE(n);
  for (TLazyNodeState s : {vsDeleting, vsChecking, vsClearing, vsToggling, vsAllChildrenHidden})
    EXPECT_FALSE(n->States.Contains(s)) << int(s);
  // The parent is expanded, so the child counts as visible too. A vsAllChildrenHidden taken over
  // from the stream would contradict that.
  EXPECT_EQ(t->VisibleCount(), 2u);
  ExpectConsistent(t);
  // The node has to be deletable like any other, although its stream said that it was already
  // being deleted.
  t->DeleteNode(n);
  EXPECT_EQ(t->RootNode()->ChildCount, 0u);
  ExpectConsistent(t);
}

TEST_F(LazyTreeStream, SizesAndCountsThatDoNotFitRaiseCorruptionBeforeAnythingIsMade) {
  int allocations = 0;
  const struct {
    const char* what;
    TBytes8 bytes;
  } cases[] = {
      {"an unknown chunk of size -8", Header() + Count(1) + Chunk(1, Base(0, Leaf) + Chunk(9, {}, -8))},
      {"a million children in 30 bytes", Header() + Count(1) + Chunk(1, Base(1000000, Leaf) + TBytes8(13, 0))},
      {"a chunk beyond its anchor", Header() + Count(1) + Chunk(1, Base(0, Leaf) + Chunk(9, {1, 2}, 40))},
      {"a negative anchor", Header() + Count(1) + Chunk(1, Base(0, Leaf), -25)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TTestTree* t = NewTree();
    allocations = 0;
    // Leaving the size at -1 makes the tree ask again for each node, so the number of calls shows
    // how many nodes were made.
    t->OnGetNodeDataSize = [&](TBaseLazyTree*, Integer& size) {
      ++allocations;
      size = -1;  // asked again for every node made
    };
    EXPECT_EQ(LoadError(t, c.bytes), 2006);
    // The million children must be refused by comparing the count with the bytes left, not by
    // making nodes until the data runs out. None at all is fine too, as an error may come before
    // the first node.
    EXPECT_LE(allocations, 1);  // the top-level node only
    EXPECT_LE(t->RootNode()->ChildCount, 1u);
    ExpectConsistent(t);
    t->OnGetNodeDataSize = nullptr;
  }
}

TEST_F(LazyTreeStream, ALoadBrokenInsideTheSecondChildKeepsWhatWasReadWithTotalsThatAddUp) {
  const TBytes8 child = Chunk(1, Base(0, Leaf));
  // The body is valid but the type is 7 where an anchor's 1 is expected, so the load breaks on the
  // second child with 2005.
  const TBytes8 broken = Chunk(7, Base(0, Leaf));
  const uint16_t parentStates = Leaf | (1 << vsHasChildren) | (1 << vsExpanded);
  const TBytes8 whole = Header() + Count(1) + Chunk(1, Base(3, parentStates, child + broken + child));
  TTestTree* t = NewTree();
  EXPECT_EQ(LoadError(t, whole), 2005);
  EXPECT_EQ(t->UpdateCount(), 0u);
  PLazyNode parent = t->RootNode()->FirstChild;
  ASSERT_TRUE(parent);
  // The stream promised three. The first child and the one that broke are kept, the third was
  // never made, and the count is corrected to match the list.
  EXPECT_EQ(parent->ChildCount, 2u);
  ExpectConsistent(t);
  // The child count setter finds as many children as it is told of.
  t->SetChildCount(parent, 1);
  EXPECT_EQ(parent->ChildCount, 1u);
  ExpectConsistent(t);

  // Cut short inside the second child: the anchors claim more than there is.
  TBytes8 cut = Header() + Count(1) + Chunk(1, Base(3, parentStates, child + child + child));
  // A child takes 33 bytes. Cutting 43 removes the third child and the last 10 bytes of the
  // second, while the parent's anchor still states the full size.
  cut.resize(cut.size() - child.size() - 10);
  TTestTree* u = NewTree();
  EXPECT_EQ(LoadError(u, cut), 2006);
  ExpectConsistent(u);
}

TEST_F(LazyTreeStream, ANestingDeeperThanAnyTreeIsRefusedBeforeTheStackRunsOut) {
  // The stream is built from the innermost node outwards, each round wrapping what exists in one
  // more parent. The result is a single chain with one node on each level.
  auto nested = [](int depth) {
    TBytes8 node = Chunk(1, Base(0, Leaf));
    for (int i = 1; i < depth; ++i) node = Chunk(1, Base(1, Leaf | (1 << vsHasChildren), node));
    return Header() + Count(1) + node;
  };
  TTestTree* t = NewTree();
  EXPECT_EQ(LoadError(t, nested(2001)), 2006);
  ExpectConsistent(t);
  // The limit is tested from both sides: 2001 levels are refused and 2000 load. The same tree is
  // used for both, so a refusal must also leave it fit for another load.
  EXPECT_EQ(LoadError(t, nested(2000)), 0);
  EXPECT_EQ(t->TotalCount(), 2000u);
  ExpectConsistent(t);
}

TEST_F(LazyTreeStream, AnUninitialisedNodeGivenChildrenSavesAStreamThatLoadsBack) {
  TTestTree* t = NewTree();
  PLazyNode n = t->AddChild(nullptr);
  // Giving a node children does not initialise it, so the tree is saved in this mixed state
  // without toInitOnSave being set here.
  t->SetChildCount(n, 2);
  ASSERT_FALSE(n->States.Contains(vsInitialized));
  TTestTree* loaded = NewTree();
  EXPECT_EQ(LoadError(loaded, Saved(t)), 0);
  EXPECT_EQ(loaded->RootNode()->ChildCount, 1u);
  ExpectConsistent(loaded);
}

TEST_F(LazyTreeStream, UserDataTravelsThroughTheSaveAndLoadHandlers) {
  TTestTree* t = NewDataTree(8);
  t->TreeOptions()->SetMiscOptions(t->TreeOptions()->MiscOptions() + TLTMiscOptions{toInitOnSave});
  PLazyNode a = t->AddChild(nullptr);
  t->AddChild(a);
  t->AddChild(nullptr);
  uint32_t next = 7;
  // Each saved node gets the next number, so the three nodes carry 7, 8 and 9 in the order in
  // which they are written.
  t->OnSaveNode = [&](TBaseLazyTree*, PLazyNode, TStream* s) { s->WriteBuffer(&next, 4), ++next; };
  const TBytes8 bytes = Saved(t);
  TTestTree* loaded = NewTree();
  std::vector<uint32_t> read;
  loaded->OnLoadNode = [&](TBaseLazyTree*, PLazyNode, TStream* s) {
    uint32_t v = 0;
    s->ReadBuffer(&v, 4);
    read.push_back(v);
  };
  EXPECT_EQ(LoadError(loaded, bytes), 0);
  // The same order on reading shows that the load handler is called for the nodes in the order in
  // which they were saved, each time with its own four bytes.
  EXPECT_EQ(read, (std::vector<uint32_t>{7, 8, 9}));
  EXPECT_EQ(loaded->TotalCount(), 3u);
  ExpectConsistent(loaded);
  t->OnSaveNode = nullptr;
  loaded->OnLoadNode = nullptr;
}

TEST_F(LazyTreeStream, AddingFromAStreamAppendsBelowTheTargetAndReportsIt) {
  TTestTree* source = NewTree();
  source->SetRootNodeCount(2);
  // Initialises the nodes first, so that the stream holds finished nodes.
  source->ValidateNode(nullptr, true);
  const TBytes8 bytes = Saved(source);
  TTestTree* t = NewTree();
  PLazyNode target = t->AddChild(nullptr);
  t->GetFirst();
  PLazyNode told = nullptr;
  t->OnNodeCopied = [&](TBaseLazyTree*, PLazyNode n) { told = n; };
  TOwned<TMemoryStream> s = StreamOf(bytes);
  t->AddFromStream(s.get(), target);
  // The report names the node that received the new children, not the children themselves.
  EXPECT_EQ(told, target);
  EXPECT_EQ(target->ChildCount, 2u);
  ExpectConsistent(t);
  t->OnNodeCopied = nullptr;
}

TEST_F(LazyTreeStream, AFileThatCannotBeOpenedLeavesTheTreeAsItIs) {
  TTestTree* t = NewTree();
  t->SetRootNodeCount(3);
  // The three nodes can only survive if the file is opened before the tree is cleared. The kind of
  // exception is left open.
  EXPECT_ANY_THROW(t->LoadFromFile(u"/nonexistent/dir/tree.bin"));
  EXPECT_EQ(t->RootNode()->ChildCount, 3u);
}

TEST_F(LazyTreeStream, AfterAClearTheRootHoldsOnlyItsOwnRow) {
  TTestTree* t = NewTree();
  t->SetRootNodeCount(4);
  t->Clear();
  // The heights of the four removed rows must be gone from the root's total. The range leaves the
  // root's own row out, so only the bottom space remains in it.
  EXPECT_EQ(t->RootNode()->TotalHeight, t->RootNode()->NodeHeight);
  EXPECT_EQ(t->RangeY(), static_cast<Integer>(t->BottomSpace()));
  ExpectConsistent(t);
}

// A stream over bytes that is no memory stream: the tree reads it through
// its calls only.
class TThroughCallsStream : public TStream {
 public:
  explicit TThroughCallsStream(std::vector<uint8_t> bytes) : FBytes(std::move(bytes)) {}
  Integer Read(void* buffer, Integer count) override {
    // Seek does not check where it ends up, so the position may be negative or past the end. Both
    // read as the end of the stream, as does a count of zero or less.
    if (FPosition < 0 || count <= 0 || FPosition >= static_cast<Int64>(FBytes.size())) return 0;
    // A read across the end gives what is left: asking for 9 with 6 remaining returns 6.
    const Integer n = static_cast<Integer>(std::min<Int64>(count, static_cast<Int64>(FBytes.size()) - FPosition));
    std::memcpy(buffer, FBytes.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
  }
  // Nothing is stored, and 0 reports that no byte was written.
  Integer Write(const void*, Integer) override { return 0; }
  Int64 Seek(Int64 offset, TSeekOrigin origin) override {
    // An origin other than the beginning or the current position counts from the end: with 49
    // bytes, -9 from there gives 40.
    FPosition = (origin == soBeginning ? 0 : origin == soCurrent ? FPosition : static_cast<Int64>(FBytes.size())) +
                offset;
    return FPosition;
  }

 private:
  std::vector<uint8_t> FBytes;
  Int64 FPosition = 0;
};

TEST_F(LazyTreeStream, AMemoryStreamAndAStreamReadThroughItsCallsLoadAlike) {
  // Memory streams are read in place, every other stream through its calls:
  // the two must give the same nodes, errors and user data.
  const TBytes8 leaf = Chunk(1, Base(0, Leaf) + Chunk(4, {1, 2, 3, 4, 5, 6}));
  const uint16_t parentStates = Leaf | (1 << vsHasChildren) | (1 << vsExpanded);
  TBytes8 cut = Header() + Count(1) + Chunk(1, Base(3, parentStates, leaf + leaf + leaf));
  // A leaf here has 47 bytes, the last 14 being its user data chunk. Cutting 57 drops the third
  // leaf and leaves only the type of that chunk in the second.
  cut.resize(cut.size() - leaf.size() - 10);
  const struct {
    const char* what;
    TBytes8 bytes;
    Integer code;
  } cases[] = {
      {"a parent with two children and user data", Header() + Count(2) + Chunk(1, Base(2, parentStates, leaf + leaf)) + leaf,
       0},
      {"an unknown chunk skipped", Header() + Count(1) + Chunk(1, Base(0, Leaf) + Chunk(9, {7, 7, 7})), 0},
      {"version 1", Header(1) + Chunk(1, Chunk(2, TBytes8(12, 0)) + Chunk(4, {9, 8, 7, 6})) + Chunk(1, Chunk(2, TBytes8(12, 0))),
       0},
      {"a base chunk first", Header() + Count(1) + Base(0, Leaf), 2005},
      {"an unknown chunk of size -8", Header() + Count(1) + Chunk(1, Base(0, Leaf) + Chunk(9, {}, -8)), 2006},
      {"a million children in 30 bytes", Header() + Count(1) + Chunk(1, Base(1000000, Leaf) + TBytes8(13, 0)), 2006},
      {"a stream cut inside the second child", cut, 2006},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<uint8_t>> read[2];
    TBytes8 saved[2];
    // Kind 0 loads from a memory stream and kind 1 through the calls of TThroughCallsStream, each
    // into a new tree, so that nothing carries over between them.
    for (int kind = 0; kind < 2; ++kind) {
      TTestTree* t = NewTree();
      t->OnLoadNode = [&read, kind](TBaseLazyTree*, PLazyNode, TStream* s) {
        // Only 4 bytes are read even where the user data has 6, so both ways must also skip the
        // rest alike.
        std::vector<uint8_t> data(4);
        s->ReadBuffer(data.data(), 4);
        read[kind].push_back(data);
      };
      Integer code = 0;
      try {
        if (kind == 0) {
          // The temporary stream lives until the end of the full expression and thus for the whole
          // load.
          t->LoadFromStream(StreamOf(c.bytes).get());
        } else {
          TThroughCallsStream stream(c.bytes);
          t->LoadFromStream(&stream);
        }
      } catch (const ELazyTreeError& e) {
        code = e.HelpContext();
      }
      EXPECT_EQ(code, c.code) << kind;
      ExpectConsistent(t);
      t->OnLoadNode = nullptr;
      // The tree is saved after failed loads too, so what is left of a broken stream must be the
      // same both ways, byte for byte.
      saved[kind] = Saved(t);
    }
    EXPECT_EQ(read[0], read[1]);
    EXPECT_EQ(saved[0], saved[1]);
  }
}

TEST_F(LazyTreeStream, AHandlerThatGrowsTheStreamBeingLoadedLeavesTheRestReadable) {
  // Growing the stream moves its block: what is read after must come from
  // the new one, the chunk after the user data's too.
  const TBytes8 leaf = Chunk(1, Base(0, Leaf) + Chunk(4, {1, 2, 3, 4}) + Chunk(9, {5}));
  // Growing the stream leaves a long tail after the nodes. The count of 3 keeps the load from
  // reading on into it.
  TOwned<TMemoryStream> stream = StreamOf(Header() + Count(3) + leaf + leaf + leaf);
  const Int64 size = stream->Size();
  TTestTree* t = NewTree();
  std::vector<uint32_t> read;
  t->OnLoadNode = [&](TBaseLazyTree*, PLazyNode, TStream* s) {
    const Int64 at = s->Position();
    // Only the first call grows the stream, to 64 MiB. The position is then put back, so that the
    // handler reads its own data from where it stood.
    if (read.empty()) {
      s->SetSize(64 << 20);
      s->SetPosition(at);
    }
    uint32_t v = 0;
    s->ReadBuffer(&v, 4);
    read.push_back(v);
  };
  t->LoadFromStream(stream.get());
  // The bytes 1, 2, 3, 4 read as a little-endian number. The second and third values prove that
  // reading went on correctly after the block had changed.
  EXPECT_EQ(read, (std::vector<uint32_t>{0x04030201, 0x04030201, 0x04030201}));
  EXPECT_EQ(t->RootNode()->ChildCount, 3u);
  // Makes sure that the growth did take place; without it the test would pass and show nothing.
  EXPECT_GT(stream->Size(), size);
  ExpectConsistent(t);
  t->OnLoadNode = nullptr;
}

}  // namespace
}  // namespace tree_test
