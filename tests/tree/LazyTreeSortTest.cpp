// Sorting sibling lists: stable both ways, cancellable, and only where
// children exist or may be made.
#include "tests/tree/LazyTreeFixture.h"

namespace tree_test {
namespace {

// Keyed builds a flat list whose order can be compared, and Keys reads it back after a sort.
// Because Keys also checks the indices, each reading tests the renumbering of the nodes too.
class LazyTreeSort : public TLazyTreeTest {
 protected:
  // Top-level nodes carrying the keys, in this order.
  TTestTree* Keyed(const std::vector<uint32_t>& keys) {
    TTestTree* t = NewDataTree(4);
    for (uint32_t k : keys) *static_cast<uint32_t*>(t->GetNodeData(t->AddChild(nullptr))) = k;
    t->OnCompareNodes = [](TBaseLazyTree* s, PLazyNode a, PLazyNode b, TColumnIndex, Integer& result) {
      const uint32_t x = *static_cast<uint32_t*>(s->GetNodeData(a)), y = *static_cast<uint32_t*>(s->GetNodeData(b));
      // The two comparisons give -1, 0 or 1. Subtracting the unsigned keys would wrap round when
      // the first is smaller.
      result = (x / 10 > y / 10) - (x / 10 < y / 10);  // equal within a ten
    };
    return t;
  }
  std::vector<uint32_t> Keys(TTestTree* t) {
    std::vector<uint32_t> r;
    uint32_t index = 0;
    for (PLazyNode n = t->RootNode()->FirstChild; n; n = n->NextSibling) {
      // A node's Index must match its place in the sibling list, so a sort that only relinks the
      // nodes fails here.
      EXPECT_EQ(n->Index, index++);
      r.push_back(*static_cast<uint32_t*>(t->GetNodeData(n)));
    }
    return r;
  }
};

TEST_F(LazyTreeSort, EqualKeysKeepTheirOrderInBothDirections) {
  const struct {
    TSortDirection direction;
    std::vector<uint32_t> expected;
  } cases[] = {
      {sdAscending, {1, 2, 3, 11, 12, 21, 22}},
      {sdDescending, {21, 22, 11, 12, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    // 21 comes before 22, and 1, 2, 3 in that order, so these runs must survive. Descending swaps
    // the groups of ten but not the keys inside one, which simply reversing the ascending result
    // would do.
    TTestTree* t = Keyed({21, 1, 11, 2, 22, 12, 3});
    t->SortTree(ColumnNone, c.direction);
    EXPECT_EQ(Keys(t), c.expected);
    ExpectConsistent(t);
    t->OnCompareNodes = nullptr;
  }
}

TEST_F(LazyTreeSort, ACancelledSortLeavesAValidPermutation) {
  TTestTree* t = Keyed({50, 40, 30, 20, 10, 0});
  int compared = 0;
  // The comparison is copied first, because the new handler replaces it and still calls it.
  auto compare = t->OnCompareNodes;
  t->OnCompareNodes = [&](TBaseLazyTree* s, PLazyNode a, PLazyNode b, TColumnIndex c, Integer& r) {
    if (++compared == 3) s->CancelOperation();
    compare(s, a, b, c, r);
  };
  t->Sort(nullptr, ColumnNone, sdAscending);
  std::vector<uint32_t> keys = Keys(t);
  // How far a cancelled sort gets is left open. Sorting the keys here checks only that none was
  // lost or doubled.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<uint32_t>{0, 10, 20, 30, 40, 50}));
  EXPECT_EQ(t->RootNode()->LastChild->NextSibling, nullptr);
  ExpectConsistent(t);
  t->OnCompareNodes = nullptr;
}

TEST_F(LazyTreeSort, ChildrenNeverMadeAreSortedOnlyWhenAskedToMakeThem) {
  TTestTree* t = NewTree();
  PLazyNode n = t->AddChild(nullptr);
  // This marks the node as having children without creating any, so OnInitChildren is what makes
  // them.
  t->SetHasChildren(n, true);
  int made = 0;
  t->OnInitChildren = [&](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 3, ++made; };
  t->Sort(n, ColumnNone, sdAscending, false);
  EXPECT_EQ(made, 0);
  t->Sort(n, ColumnNone, sdAscending, true);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(n->ChildCount, 3u);
  t->OnInitChildren = nullptr;
}

}  // namespace
}  // namespace tree_test
