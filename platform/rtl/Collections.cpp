/*
 * Holds the parts of the containers that need no template: a stable sort of positions, the
 * functions that raise list errors, the ordinal string comparer, a reentrant lock and the
 * interface list guarded by it. The list's public methods take the lock themselves and call one
 * another while holding it, which works only because the lock is reentrant. Methods that drop
 * references move them into a local declared before the lock guard, so that their own hold on the
 * lock ends before the release.
 */
#include "platform/rtl/Collections.h"

#include <mutex>
#include <numeric>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeGuard.h"
#include "platform/rtl/Strings.h"

std::vector<size_t> StableSortOrder(size_t count, const std::function<bool(size_t, size_t)>& less) {
  std::vector<size_t> order(count), merged(count);
  std::iota(order.begin(), order.end(), size_t{0});
  // Short runs by insertion, each shift bounded by the run's start.
  constexpr size_t Run = 8;
  // With 20 items the runs are 0..7, 8..15 and 16..19. The pass of width 8 merges the first two,
  // and the pass of width 16 merges the result with the last.
  for (size_t lo = 0; lo < count; lo += Run) {
    const size_t hi = std::min(lo + Run, count);
    for (size_t i = lo + 1; i < hi; ++i) {
      const size_t item = order[i];
      size_t j = i;
      // The bound is tested before less is called, so an inconsistent comparison cannot walk out
      // of the run. Equal items are not shifted past each other.
      for (; j > lo && less(item, order[j - 1]); --j) order[j] = order[j - 1];
      order[j] = item;
    }
  }
  // Then merges of neighbouring runs; the right one's item goes first only
  // when it is less, so that equal items keep their order.
  for (size_t width = Run; width < count; width *= 2) {
    for (size_t lo = 0; lo < count; lo += 2 * width) {
      // Clamping leaves the right run short or empty at the end. A left run without a partner is
      // still copied, since merged must hold every position before the swap.
      const size_t mid = std::min(lo + width, count), hi = std::min(lo + 2 * width, count);
      size_t a = lo, b = mid, out = lo;
      while (a < mid && b < hi) merged[out++] = less(order[b], order[a]) ? order[b++] : order[a++];
      while (a < mid) merged[out++] = order[a++];
      while (b < hi) merged[out++] = order[b++];
    }
    order.swap(merged);
  }
  return order;
}

namespace qm_detail {

// These functions throw and never return, so a caller can use the index straight after its check.
void ListIndexError(intptr_t index) {
  throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
}
void ListCapacityError(intptr_t capacity) {
  throw EListError(u"List capacity out of bounds (" + IntToStr(capacity) + u")");
}
void ListCountError(intptr_t count) {
  throw EListError(u"List count out of bounds (" + IntToStr(count) + u")");
}
void UnbalancedOperation() { throw EListError(u"Unbalanced stack or queue operation"); }
void DuplicateItem() { throw EListError(u"Duplicates not allowed"); }
void ItemNotFound() { throw EListError(u"Item not found"); }
void NoDefaultOrder() { throw ENotSupportedException(u"The items have no default order; give a comparer"); }
void FreeOwnedObject(TObject* obj) { FreeObject(obj); }

}  // namespace qm_detail

// ---------------------------------------------------------------------------

int TStringComparer::Compare(const String& left, const String& right) const {
  if (!FIgnoreCase) return left.compare(right) < 0 ? -1 : left == right ? 0 : 1;
  // The first folded difference decides; if there is none, the shorter string comes first, so "ab"
  // sorts before "ABC".
  size_t n = std::min(left.size(), right.size());
  for (size_t i = 0; i < n; ++i) {
    Char a = AnsiUpperChar(left[i]), b = AnsiUpperChar(right[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return left.size() < right.size() ? -1 : left.size() > right.size() ? 1 : 0;
}

bool TStringComparer::Equals(const String& left, const String& right) const {
  // Folding works unit by unit and never changes the length, so this test holds for both modes.
  if (left.size() != right.size()) return false;
  if (!FIgnoreCase) return left == right;
  for (size_t i = 0; i < left.size(); ++i)
    if (left[i] != right[i] && AnsiUpperChar(left[i]) != AnsiUpperChar(right[i])) return false;
  return true;
}

size_t TStringComparer::GetHashCode(const String& value) const {
  // The hash must follow the same mode as Equals, or equal keys would land in different buckets.
  if (!FIgnoreCase) return std::hash<String>()(value);
  // FNV-1a over the folded code units, so that equal names hash alike.
  size_t h = 14695981039346656037ull;
  for (Char c : value) {
    h ^= AnsiUpperChar(c);
    h *= 1099511628211ull;
  }
  return h;
}

TStringComparer::operator TComparer<String>() const {
  // The lambdas hold a copy, as the comparer converted is often a temporary that is gone before
  // the first comparison.
  TStringComparer self = *this;
  return TComparer<String>::Construct([self](const String& a, const String& b) { return self.Compare(a, b); });
}

TStringComparer::operator TEqualityComparer<String>() const {
  TStringComparer self = *this;
  return TEqualityComparer<String>::Construct([self](const String& a, const String& b) { return self.Equals(a, b); },
                                              [self](const String& v) { return self.GetHashCode(v); });
}

// ---------------------------------------------------------------------------

struct TListLock::TImpl {
  // Recursive because Last calls Items, and Remove calls IndexOf and Delete, with the lock already
  // held.
  std::recursive_mutex Mutex;
};

TListLock::TListLock() : FImpl(std::make_unique<TImpl>()) {}
// Defined here because destroying the unique_ptr needs the complete TImpl.
TListLock::~TListLock() = default;
void TListLock::Enter() { FImpl->Mutex.lock(); }
void TListLock::Leave() { FImpl->Mutex.unlock(); }

// ---------------------------------------------------------------------------

TInterfaceList::TInterfaceList() = default;

TInterfaceList::~TInterfaceList() {
  // Released outside the lock's reach of anything they might call back.
  std::vector<Ref<IInterface>> old;
  {
    auto lock = EnterScope(FLock);
    old.swap(FItems);
  }
}

// Reads FItems without locking, so callers must hold the lock.
void TInterfaceList::Check(int index) const {
  if (index < 0 || index >= static_cast<int>(FItems.size())) qm_detail::ListIndexError(index);
}

int TInterfaceList::Count() const {
  auto lock = EnterScope(FLock);
  // The count can be out of date once the lock is released; hold Lock around a count and the calls
  // that rely on it.
  return static_cast<int>(FItems.size());
}

Ref<IInterface> TInterfaceList::Items(int index) const {
  auto lock = EnterScope(FLock);
  Check(index);
  return FItems[static_cast<size_t>(index)];
}

void TInterfaceList::SetItems(int index, const Ref<IInterface>& item) {
  // Locals are destroyed in reverse order, so the old reference is released after this method's
  // guard has let go.
  Ref<IInterface> old;
  auto lock = EnterScope(FLock);
  Check(index);
  old = std::exchange(FItems[static_cast<size_t>(index)], item);
}

Ref<IInterface> TInterfaceList::First() const { return Items(0); }

Ref<IInterface> TInterfaceList::Last() const {
  auto lock = EnterScope(FLock);
  // On an empty list this asks for index -1 and raises the index error.
  return Items(static_cast<int>(FItems.size()) - 1);
}

int TInterfaceList::Add(const Ref<IInterface>& item) {
  auto lock = EnterScope(FLock);
  FItems.push_back(item);
  return static_cast<int>(FItems.size()) - 1;
}

void TInterfaceList::Insert(int index, const Ref<IInterface>& item) {
  auto lock = EnterScope(FLock);
  // An index equal to the count is allowed and appends, which Check would refuse.
  if (index < 0 || index > static_cast<int>(FItems.size())) qm_detail::ListIndexError(index);
  FItems.insert(FItems.begin() + index, item);
}

void TInterfaceList::Delete(int index) {
  Ref<IInterface> old;
  auto lock = EnterScope(FLock);
  Check(index);
  old = std::move(FItems[static_cast<size_t>(index)]);
  FItems.erase(FItems.begin() + index);
}

int TInterfaceList::Remove(const Ref<IInterface>& item) {
  auto lock = EnterScope(FLock);
  // The outer lock keeps the index valid between the search and the deletion.
  int i = IndexOf(item);
  if (i >= 0) Delete(i);
  return i;
}

int TInterfaceList::IndexOf(const Ref<IInterface>& item) const {
  auto lock = EnterScope(FLock);
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i] == item) return static_cast<int>(i);
  return -1;
}

void TInterfaceList::Exchange(int index1, int index2) {
  auto lock = EnterScope(FLock);
  // Both indexes are checked before anything moves, so a bad one leaves the list unchanged.
  Check(index1);
  Check(index2);
  std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
}

void TInterfaceList::Clear() {
  std::vector<Ref<IInterface>> old;
  auto lock = EnterScope(FLock);
  old.swap(FItems);
}

std::vector<Ref<IInterface>> TInterfaceList::ToArray() const {
  auto lock = EnterScope(FLock);
  // The copy is made before the guard releases the lock, so it is a consistent snapshot.
  return FItems;
}

// Each Lock needs its own Unlock from the same thread. In between, that thread can go on calling
// the list while others wait.
void TInterfaceList::Lock() { FLock.Enter(); }
void TInterfaceList::Unlock() { FLock.Leave(); }

QM_CLASS_IMPL(TInterfaceList)
