#pragma once
// The containers of the class library: lists, object lists, dictionaries,
// queues, stacks, the locked list and the interface list, with the comparers
// they sort and look up by.
//
// Pascal has both an untyped list of pointers and generic lists; C++ cannot
// give a class and a class template one name, so the untyped ones are the
// generic ones with their default argument: `TList<>` is the list of
// pointers (TList<Pointer>), `TObjectList<>` the list of TObject, and
// `TThreadList<>` the locked list of pointers.
//
// Every index out of range raises EListError "List index out of bounds (%d)";
// an empty stack or queue raises EListError "Unbalanced stack or queue
// operation".
//
// Notifications tell of an item added, removed (deleted, and freed when the
// container owns it) or extracted (taken out without being freed). They come
// once the container's own state has changed, so that a handler, or the
// destructor of a freed object, sees the container without the item.

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Interfaces.h"
#include "platform/rtl/Sets.h"

// Scoped: the component collections have notification values of their own
// that share these names.
enum class TCollectionNotification : uint8_t { cnAdded, cnRemoved, cnExtracted };

template <class T>
using TCollectionNotifyEvent = std::function<void(TObject* Sender, const T& Item, TCollectionNotification Action)>;

// The pointer list's sort compare: negative, zero or positive. It converts
// to TComparer<Pointer>, so `List->Sort(compare)` takes it as it is.
using TListSortCompare = int (*)(void* Item1, void* Item2);

// The positions of `count` items in the order that sorts them stably by
// `less` (which compares two positions). Every step stays inside the range,
// so a comparison that is no order (a compare answering at random, or NaN
// among numbers) still gives a permutation of the positions; the standard
// library's sorts read and write outside the items then.
std::vector<size_t> StableSortOrder(size_t count, const std::function<bool(size_t a, size_t b)>& less);

namespace qm_detail {
[[noreturn]] void ListIndexError(intptr_t index);
[[noreturn]] void ListCapacityError(intptr_t capacity);
[[noreturn]] void ListCountError(intptr_t count);
[[noreturn]] void UnbalancedOperation();
[[noreturn]] void DuplicateItem();
[[noreturn]] void ItemNotFound();
[[noreturn]] void NoDefaultOrder();
}  // namespace qm_detail

// ---------------------------------------------------------------------------
// Comparers

// An order for T: Compare answers negative, zero or positive. Default orders
// by operator<; Construct takes any function.
template <class T>
class TComparer {
 public:
  using TCompareFunc = std::function<int(const T& Left, const T& Right)>;

  TComparer() = default;
  TComparer(TCompareFunc func) : FFunc(std::move(func)) {}
  // Any function of two items, so that a lambda can be passed where a
  // comparer is asked for.
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, TComparer> && !std::is_same_v<std::decay_t<F>, TCompareFunc> &&
             std::is_invocable_r_v<int, F, const T&, const T&>)
  TComparer(F func) : FFunc(std::move(func)) {}
  static TComparer Default() {
    static_assert(Ordered, "no operator< for the default comparer");
    return TComparer();
  }
  static TComparer Construct(TCompareFunc func) { return TComparer(std::move(func)); }

  static constexpr bool Ordered = requires(const T& a, const T& b) { a < b; };

  int Compare(const T& left, const T& right) const {
    if (FFunc) return FFunc(left, right);
    if constexpr (Ordered) return left < right ? -1 : right < left ? 1 : 0;
    else qm_detail::NoDefaultOrder();
  }
  int operator()(const T& left, const T& right) const { return Compare(left, right); }
  // Whether this is the default order (lists then find items by ==).
  bool IsDefault() const { return !FFunc; }
  const TCompareFunc& Function() const { return FFunc; }

 private:
  TCompareFunc FFunc;
};

// Equality with a hash that agrees with it. Default uses operator== and
// std::hash.
template <class T>
class TEqualityComparer {
 public:
  using TEqualsFunc = std::function<bool(const T& Left, const T& Right)>;
  using THashFunc = std::function<size_t(const T& Value)>;

  TEqualityComparer() = default;
  TEqualityComparer(TEqualsFunc equals, THashFunc hash) : FEquals(std::move(equals)), FHash(std::move(hash)) {}
  static TEqualityComparer Default() { return TEqualityComparer(); }
  static TEqualityComparer Construct(TEqualsFunc equals, THashFunc hash) {
    return TEqualityComparer(std::move(equals), std::move(hash));
  }

  bool Equals(const T& left, const T& right) const { return FEquals ? FEquals(left, right) : left == right; }
  size_t GetHashCode(const T& value) const { return FHash ? FHash(value) : std::hash<T>()(value); }

 private:
  TEqualsFunc FEquals;
  THashFunc FHash;
};

// The counted comparer interfaces, for objects that hand out their order or
// equality by reference. They carry no GUID: they are held, never asked for.
template <class T>
struct IComparer : virtual IInterface {
  // Negative, zero or positive.
  virtual Integer Compare(const T& Left, const T& Right) = 0;
};
template <class T>
struct IEqualityComparer : virtual IInterface {
  virtual bool Equals(const T& Left, const T& Right) = 0;
  virtual Integer GetHashCode(const T& Value) = 0;
};

// Ordinal comparers of Strings: code unit by code unit, or after Unicode
// case folding (AnsiUpperChar per code unit). Each converts to the comparer
// and to the equality comparer of String, so that
// `TDictionary<String, int> d(TIStringComparer::Ordinal())` looks up names
// without regard to case.
class TStringComparer {
 public:
  static TStringComparer Ordinal() { return TStringComparer(false); }
  static TStringComparer OrdinalIgnoreCase() { return TStringComparer(true); }

  int Compare(const String& left, const String& right) const;
  bool Equals(const String& left, const String& right) const;
  size_t GetHashCode(const String& value) const;

  operator TComparer<String>() const;
  operator TEqualityComparer<String>() const;

 private:
  explicit TStringComparer(bool ignoreCase) : FIgnoreCase(ignoreCase) {}
  bool FIgnoreCase;
};

// Pascal's name for the case-insensitive one.
struct TIStringComparer {
  static TStringComparer Ordinal() { return TStringComparer::OrdinalIgnoreCase(); }
};

// ---------------------------------------------------------------------------
// TList<T>

template <class T = Pointer>
class TList : public TObject {
  QM_CLASS_INLINE(TList, TObject)
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::const_iterator;

  TList() = default;
  explicit TList(TComparer<T> comparer) : FComparer(std::move(comparer)) {}
  TList(std::initializer_list<T> items) : FItems(items) {}
  TList(const TList&) = delete;
  TList& operator=(const TList&) = delete;
  // The items left count as removed, so OnNotify hears of them. Subclasses
  // that override Notify clear themselves in their own destructor, as by
  // the time this one runs their override is gone.
  ~TList() override { Clear(); }

  int Count() const { return static_cast<int>(FItems.size()); }
  // Grows with default values or shrinks (as DeleteRange) to `count`.
  void SetCount(int count) {
    if (count < 0) qm_detail::ListCountError(count);
    if (count < Count()) DeleteRange(count, Count() - count);
    else FItems.resize(static_cast<size_t>(count));
  }
  int Capacity() const { return static_cast<int>(FItems.capacity()); }
  void SetCapacity(int capacity) {
    if (capacity < Count()) qm_detail::ListCapacityError(capacity);
    if (static_cast<size_t>(capacity) > FItems.capacity()) FItems.reserve(static_cast<size_t>(capacity));
    else if (static_cast<size_t>(capacity) < FItems.capacity()) FItems.shrink_to_fit();
  }

  const T& Items(int index) const {
    Check(index);
    return FItems[static_cast<size_t>(index)];
  }
  // Replacing an item tells of the old one removed and the new one added.
  // Setting the very pointer the list holds changes nothing, so that an
  // owning list does not free the object it goes on holding.
  void SetItems(int index, const T& value) {
    Check(index);
    if constexpr (std::is_pointer_v<T>) {
      if (FItems[static_cast<size_t>(index)] == value) return;
    }
    T old = std::exchange(FItems[static_cast<size_t>(index)], value);
    Notify(old, TCollectionNotification::cnRemoved);
    Notify(value, TCollectionNotification::cnAdded);
  }
  const T& operator[](int index) const { return Items(index); }
  const T& First() const { return Items(0); }
  const T& Last() const { return Items(Count() - 1); }

  int Add(const T& value) {
    FItems.push_back(value);
    Notify(value, TCollectionNotification::cnAdded);
    return Count() - 1;
  }
  template <class Range>
  void AddRange(const Range& values) {
    for (const T& v : values) Add(v);
  }
  void AddRange(std::initializer_list<T> values) {
    for (const T& v : values) Add(v);
  }
  void Insert(int index, const T& value) {
    if (index < 0 || index > Count()) qm_detail::ListIndexError(index);
    FItems.insert(FItems.begin() + index, value);
    Notify(value, TCollectionNotification::cnAdded);
  }
  void Delete(int index) {
    Check(index);
    T old = std::move(FItems[static_cast<size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    Notify(old, TCollectionNotification::cnRemoved);
  }
  void DeleteRange(int index, int count) {
    if (index < 0 || count < 0 || index > Count() - count)
      qm_detail::ListIndexError(index < 0 ? index : static_cast<intptr_t>(index) + count);  // no Integer overflow
    if (count == 0) return;
    std::vector<T> old(std::make_move_iterator(FItems.begin() + index),
                       std::make_move_iterator(FItems.begin() + index + count));
    FItems.erase(FItems.begin() + index, FItems.begin() + index + count);
    for (const T& v : old) Notify(v, TCollectionNotification::cnRemoved);
  }
  // Deletes the first item equal to value; its former index, or -1.
  int Remove(const T& value) {
    int i = IndexOf(value);
    if (i >= 0) Delete(i);
    return i;
  }
  // Takes the first item equal to value out without it counting as removed
  // (an owning list does not free it); answers the item, or a default value
  // when there is none.
  T Extract(const T& value) {
    int i = IndexOf(value);
    if (i < 0) return T();
    T item = std::move(FItems[static_cast<size_t>(i)]);
    FItems.erase(FItems.begin() + i);
    Notify(item, TCollectionNotification::cnExtracted);
    return item;
  }
  void Clear() {
    std::vector<T> old;
    old.swap(FItems);
    for (const T& v : old) Notify(v, TCollectionNotification::cnRemoved);
  }

  // Items are found by the list's comparer when it was given one, else by ==.
  int IndexOf(const T& value) const {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (Same(FItems[i], value)) return static_cast<int>(i);
    return -1;
  }
  int LastIndexOf(const T& value) const {
    for (size_t i = FItems.size(); i-- > 0;)
      if (Same(FItems[i], value)) return static_cast<int>(i);
    return -1;
  }
  bool Contains(const T& value) const { return IndexOf(value) >= 0; }

  void Exchange(int index1, int index2) {
    Check(index1);
    Check(index2);
    std::swap(FItems[static_cast<size_t>(index1)], FItems[static_cast<size_t>(index2)]);
  }
  // Moves the item at curIndex so that it ends up at newIndex.
  void Move(int curIndex, int newIndex) {
    Check(curIndex);
    Check(newIndex);
    if (curIndex == newIndex) return;
    auto first = FItems.begin();
    if (curIndex < newIndex) std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
    else std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
  }
  void Reverse() { std::reverse(FItems.begin(), FItems.end()); }

  // Sorts stably, by the list's comparer or the one given.
  void Sort() { Sort(FComparer); }
  void Sort(const TComparer<T>& comparer) {
    // Positions first: a comparer that raises leaves the list as it was.
    std::vector<size_t> order = StableSortOrder(
        FItems.size(), [&](size_t a, size_t b) { return comparer.Compare(FItems[a], FItems[b]) < 0; });
    std::vector<T> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(std::move(FItems[i]));
    FItems.swap(sorted);
  }
  // In a list sorted by `comparer`: whether value is there, with `index` its
  // position, or where it would be inserted.
  bool BinarySearch(const T& value, int& index) const { return BinarySearch(value, index, FComparer); }
  bool BinarySearch(const T& value, int& index, const TComparer<T>& comparer) const {
    int lo = 0, hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
      int mid = lo + (hi - lo) / 2;
      int c = comparer.Compare(FItems[static_cast<size_t>(mid)], value);
      if (c < 0) {
        lo = mid + 1;
      } else {
        hi = mid - 1;
        if (c == 0) found = true;
      }
    }
    index = lo;
    return found;
  }

  // Removes the nil items (pointer lists).
  void Pack()
    requires std::is_pointer_v<T>
  {
    std::vector<T> nils;
    for (size_t i = 0; i < FItems.size();) {
      if (FItems[i] == nullptr) {
        FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(i));
        nils.push_back(nullptr);
      } else {
        ++i;
      }
    }
    for (T v : nils) Notify(v, TCollectionNotification::cnRemoved);
  }

  std::vector<T> ToArray() const { return FItems; }
  const std::vector<T>& List() const { return FItems; }
  iterator begin() const { return FItems.begin(); }
  iterator end() const { return FItems.end(); }

  TCollectionNotifyEvent<T> OnNotify;

 protected:
  // Every addition and removal passes here; overrides call the inherited one.
  virtual void Notify(const T& item, TCollectionNotification action) {
    if (OnNotify) OnNotify(this, item, action);
  }

 private:
  void Check(int index) const {
    if (index < 0 || index >= Count()) qm_detail::ListIndexError(index);
  }
  // Only Sort and BinarySearch need an order, so a list of a type without
  // operator< can still be searched.
  bool Same(const T& a, const T& b) const { return FComparer.IsDefault() ? a == b : FComparer.Function()(a, b) == 0; }

  std::vector<T> FItems;
  TComparer<T> FComparer;
};

// ---------------------------------------------------------------------------
// TObjectList<T>

// A list of objects that frees them when they are deleted, removed, cleared
// or when the list goes, as long as OwnsObjects is set (the default).
// Extract hands an object back without freeing it.
template <class T = TObject>
class TObjectList : public TList<T*> {
  QM_CLASS_INLINE(TObjectList, TList<T*>)
 public:
  explicit TObjectList(bool ownsObjects = true) : FOwnsObjects(ownsObjects) {}
  // A pointer would convert to the Boolean above; refusing it keeps the
  // class factory from making a list that does not own its objects.
  TObjectList(TComponent*) = delete;
  ~TObjectList() override { this->Clear(); }

  bool OwnsObjects() const { return FOwnsObjects; }
  void SetOwnsObjects(bool value) { FOwnsObjects = value; }

 protected:
  void Notify(T* const& item, TCollectionNotification action) override {
    inherited::Notify(item, action);
    if (FOwnsObjects && action == TCollectionNotification::cnRemoved) FreeObject(item);
  }

 private:
  bool FOwnsObjects;
};

// ---------------------------------------------------------------------------
// TDictionary<K, V>

template <class K, class V>
struct TPair {
  K Key;
  V Value;
};

namespace qm_detail {
template <class K>
struct KeyHasher {
  const TEqualityComparer<K>* Comparer;
  size_t operator()(const K& k) const { return Comparer->GetHashCode(k); }
};
template <class K>
struct KeyEquals {
  const TEqualityComparer<K>* Comparer;
  bool operator()(const K& a, const K& b) const { return Comparer->Equals(a, b); }
};
}  // namespace qm_detail

// A hash map. Add refuses a key that is there (EListError "Duplicates not
// allowed"); Items refuses one that is not (EListError "Item not found").
// The order of enumeration is unspecified but the same for the same history.
template <class K, class V>
class TDictionary : public TObject {
  QM_CLASS_INLINE(TDictionary, TObject)
 private:
  using TMap = std::unordered_map<K, V, qm_detail::KeyHasher<K>, qm_detail::KeyEquals<K>>;

 public:
  // The pairs as the dictionary yields them: the key and its value in place.
  using TPairRef = TPair<const K&, V&>;
  using TConstPairRef = TPair<const K&, const V&>;

 private:
  // Walks the map (M is TMap or const TMap) yielding pairs, keys or values.
  enum TYield { yPairs, yKeys, yValues };
  template <class M, TYield What>
  class TIterator {
    using It = std::conditional_t<std::is_const_v<M>, typename TMap::const_iterator, typename TMap::iterator>;
    using Val = std::conditional_t<std::is_const_v<M>, const V, V>;

   public:
    explicit TIterator(It it) : FIt(it) {}
    decltype(auto) operator*() const {
      if constexpr (What == yPairs) return TPair<const K&, Val&>{FIt->first, FIt->second};
      else if constexpr (What == yKeys) return static_cast<const K&>(FIt->first);
      else return static_cast<Val&>(FIt->second);
    }
    TIterator& operator++() {
      ++FIt;
      return *this;
    }
    bool operator==(const TIterator& other) const { return FIt == other.FIt; }

   private:
    It FIt;
  };

 public:
  using iterator = TIterator<TMap, yPairs>;
  using const_iterator = TIterator<const TMap, yPairs>;

  // A view of the keys or the values: enumerable, counted, copyable to an
  // array.
  template <class M, TYield What>
  class TView {
   public:
    using iterator = TIterator<M, What>;
    explicit TView(M& map) : FMap(map) {}
    iterator begin() const { return iterator(FMap.begin()); }
    iterator end() const { return iterator(FMap.end()); }
    int Count() const { return static_cast<int>(FMap.size()); }
    auto ToArray() const {
      std::vector<std::conditional_t<What == yKeys, K, V>> out;
      out.reserve(FMap.size());
      for (auto&& v : *this) out.push_back(v);
      return out;
    }

   private:
    M& FMap;
  };

  explicit TDictionary(int capacity = 0, TEqualityComparer<K> comparer = TEqualityComparer<K>::Default())
      : FComparer(std::make_unique<TEqualityComparer<K>>(std::move(comparer))),
        FMap(static_cast<size_t>(std::max(capacity, 0)), qm_detail::KeyHasher<K>{FComparer.get()},
             qm_detail::KeyEquals<K>{FComparer.get()}) {}
  explicit TDictionary(TEqualityComparer<K> comparer) : TDictionary(0, std::move(comparer)) {}
  TDictionary(const TDictionary&) = delete;
  TDictionary& operator=(const TDictionary&) = delete;
  // As with the lists: the pairs left count as removed, and a subclass that
  // overrides the notifications clears itself in its own destructor.
  ~TDictionary() override { Clear(); }

  int Count() const { return static_cast<int>(FMap.size()); }

  void Add(const K& key, const V& value) {
    if (!FMap.emplace(key, value).second) qm_detail::DuplicateItem();
    KeyNotify(key, TCollectionNotification::cnAdded);
    ValueNotify(value, TCollectionNotification::cnAdded);
  }
  // Add that takes the pair over: a key already there raises, and what was
  // passed is gone then.
  void Add(K&& key, V&& value) {
    auto [it, added] = FMap.emplace(std::move(key), std::move(value));
    if (!added) qm_detail::DuplicateItem();
    KeyNotify(it->first, TCollectionNotification::cnAdded);
    ValueNotify(it->second, TCollectionNotification::cnAdded);
  }
  // Adds, or replaces the value of a key that is there (the old value counts
  // as removed). Setting a pointer value to the very one the key holds
  // changes nothing, so an owning dictionary does not free what it keeps.
  void AddOrSetValue(const K& key, const V& value) {
    auto it = FMap.find(key);
    if (it == FMap.end()) return Add(key, value);
    Replace(it, value);
  }
  // The value of a key that is there; EListError "Item not found" otherwise.
  const V& Items(const K& key) const {
    auto it = FMap.find(key);
    if (it == FMap.end()) qm_detail::ItemNotFound();
    return it->second;
  }
  const V& operator[](const K& key) const { return Items(key); }
  void SetItems(const K& key, const V& value) {
    auto it = FMap.find(key);
    if (it == FMap.end()) qm_detail::ItemNotFound();
    Replace(it, value);
  }
  bool TryGetValue(const K& key, V& value) const {
    auto it = FMap.find(key);
    if (it == FMap.end()) {
      value = V();
      return false;
    }
    value = it->second;
    return true;
  }
  // The value of a key that is there, or nil; it stays where it is until
  // its pair is removed, whatever else is added meanwhile.
  const V* Find(const K& key) const {
    auto it = FMap.find(key);
    return it == FMap.end() ? nullptr : &it->second;
  }
  bool ContainsKey(const K& key) const { return FMap.find(key) != FMap.end(); }
  bool ContainsValue(const V& value) const {
    for (const auto& kv : FMap)
      if (kv.second == value) return true;
    return false;
  }

  // Removing a key that is not there does nothing.
  void Remove(const K& key) {
    auto it = FMap.find(key);
    if (it == FMap.end()) return;
    K k = it->first;
    V v = std::move(it->second);
    FMap.erase(it);
    KeyNotify(k, TCollectionNotification::cnRemoved);
    ValueNotify(v, TCollectionNotification::cnRemoved);
  }
  // Takes a pair out without it counting as removed; a pair of the key and
  // a default value when the key is not there.
  TPair<K, V> ExtractPair(const K& key) {
    auto it = FMap.find(key);
    if (it == FMap.end()) return TPair<K, V>{key, V()};
    TPair<K, V> pair{it->first, std::move(it->second)};
    FMap.erase(it);
    KeyNotify(pair.Key, TCollectionNotification::cnExtracted);
    ValueNotify(pair.Value, TCollectionNotification::cnExtracted);
    return pair;
  }
  void Clear() {
    TMap old(0, FMap.hash_function(), FMap.key_eq());
    old.swap(FMap);
    for (auto& kv : old) {
      KeyNotify(kv.first, TCollectionNotification::cnRemoved);
      ValueNotify(kv.second, TCollectionNotification::cnRemoved);
    }
  }

  TView<TMap, yKeys> Keys() { return TView<TMap, yKeys>(FMap); }
  TView<const TMap, yKeys> Keys() const { return TView<const TMap, yKeys>(FMap); }
  TView<TMap, yValues> Values() { return TView<TMap, yValues>(FMap); }
  TView<const TMap, yValues> Values() const { return TView<const TMap, yValues>(FMap); }
  iterator begin() { return iterator(FMap.begin()); }
  iterator end() { return iterator(FMap.end()); }
  const_iterator begin() const { return const_iterator(FMap.begin()); }
  const_iterator end() const { return const_iterator(FMap.end()); }
  std::vector<TPair<K, V>> ToArray() const {
    std::vector<TPair<K, V>> out;
    out.reserve(FMap.size());
    for (const auto& kv : FMap) out.push_back(TPair<K, V>{kv.first, kv.second});
    return out;
  }

  TCollectionNotifyEvent<K> OnKeyNotify;
  TCollectionNotifyEvent<V> OnValueNotify;

 protected:
  virtual void KeyNotify(const K& key, TCollectionNotification action) {
    if (OnKeyNotify) OnKeyNotify(this, key, action);
  }
  virtual void ValueNotify(const V& value, TCollectionNotification action) {
    if (OnValueNotify) OnValueNotify(this, value, action);
  }

 private:
  void Replace(typename TMap::iterator it, const V& value) {
    if constexpr (std::is_pointer_v<V>) {
      if (it->second == value) return;
    }
    V old = std::exchange(it->second, value);
    ValueNotify(old, TCollectionNotification::cnRemoved);
    ValueNotify(value, TCollectionNotification::cnAdded);
  }

  // On the heap so that the map's hasher can point at it.
  std::unique_ptr<TEqualityComparer<K>> FComparer;
  TMap FMap;
};

enum TDictionaryOwnership : uint8_t { doOwnsKeys, doOwnsValues };
template <>
struct TSetTraits<TDictionaryOwnership> {
  static constexpr int Count = 2;
};
using TDictionaryOwnerships = TSet<TDictionaryOwnership>;

// A dictionary that frees the keys and/or values it owns when they are
// removed, cleared, replaced or when the dictionary goes. Extracted pairs are
// not freed. Owning keys or values that are not object pointers raises
// EInvalidCast.
template <class K, class V>
class TObjectDictionary : public TDictionary<K, V> {
  using TBaseDictionary = TDictionary<K, V>;  // the macro cannot take the comma
  QM_CLASS_INLINE(TObjectDictionary, TBaseDictionary)
 public:
  explicit TObjectDictionary(TDictionaryOwnerships ownerships, int capacity = 0,
                             TEqualityComparer<K> comparer = TEqualityComparer<K>::Default())
      : inherited(capacity, std::move(comparer)), FOwnerships(ownerships) {
    if ((FOwnerships.Contains(doOwnsKeys) && !OwnableV<K>) || (FOwnerships.Contains(doOwnsValues) && !OwnableV<V>))
      RaiseInvalidCast(nullptr, nullptr);
  }
  TObjectDictionary(TDictionaryOwnerships ownerships, TEqualityComparer<K> comparer)
      : TObjectDictionary(ownerships, 0, std::move(comparer)) {}
  ~TObjectDictionary() override { this->Clear(); }

  TDictionaryOwnerships Ownerships() const { return FOwnerships; }

 protected:
  void KeyNotify(const K& key, TCollectionNotification action) override {
    inherited::KeyNotify(key, action);
    if constexpr (OwnableV<K>)
      if (action == TCollectionNotification::cnRemoved && FOwnerships.Contains(doOwnsKeys))
        FreeObject(key);
  }
  void ValueNotify(const V& value, TCollectionNotification action) override {
    inherited::ValueNotify(value, action);
    if constexpr (OwnableV<V>)
      if (action == TCollectionNotification::cnRemoved && FOwnerships.Contains(doOwnsValues))
        FreeObject(value);
  }

 private:
  template <class X>
  static constexpr bool OwnableV = std::is_pointer_v<X> && std::is_base_of_v<TObject, std::remove_pointer_t<X>>;
  TDictionaryOwnerships FOwnerships;
};

// ---------------------------------------------------------------------------
// TQueue<T>, TStack<T>

template <class T>
class TQueue : public TObject {
  QM_CLASS_INLINE(TQueue, TObject)
 public:
  TQueue() = default;
  TQueue(const TQueue&) = delete;
  TQueue& operator=(const TQueue&) = delete;
  ~TQueue() override { Clear(); }

  int Count() const { return static_cast<int>(FItems.size() - FHead); }
  void Enqueue(const T& value) {
    FItems.push_back(value);
    if (OnNotify) OnNotify(this, value, TCollectionNotification::cnAdded);
  }
  // Takes the oldest item; EListError when the queue is empty.
  T Dequeue() { return Take(TCollectionNotification::cnRemoved); }
  T Extract() { return Take(TCollectionNotification::cnExtracted); }
  const T& Peek() const {
    if (Count() == 0) qm_detail::UnbalancedOperation();
    return FItems[FHead];
  }
  void Clear() {
    while (Count() > 0) Dequeue();
  }
  std::vector<T> ToArray() const { return std::vector<T>(FItems.begin() + static_cast<std::ptrdiff_t>(FHead), FItems.end()); }

  TCollectionNotifyEvent<T> OnNotify;

 private:
  T Take(TCollectionNotification action) {
    if (Count() == 0) qm_detail::UnbalancedOperation();
    T value = std::move(FItems[FHead++]);
    // Keep the storage from growing without bound under steady use.
    if (FHead == FItems.size()) {
      FItems.clear();
      FHead = 0;
    } else if (FHead > 32 && FHead * 2 > FItems.size()) {
      FItems.erase(FItems.begin(), FItems.begin() + static_cast<std::ptrdiff_t>(FHead));
      FHead = 0;
    }
    if (OnNotify) OnNotify(this, value, action);
    return value;
  }
  std::vector<T> FItems;
  size_t FHead = 0;
};

template <class T>
class TStack : public TObject {
  QM_CLASS_INLINE(TStack, TObject)
 public:
  TStack() = default;
  TStack(const TStack&) = delete;
  TStack& operator=(const TStack&) = delete;
  ~TStack() override { Clear(); }

  int Count() const { return static_cast<int>(FItems.size()); }
  void Push(const T& value) {
    FItems.push_back(value);
    if (OnNotify) OnNotify(this, value, TCollectionNotification::cnAdded);
  }
  // Takes the newest item; EListError when the stack is empty.
  T Pop() { return Take(TCollectionNotification::cnRemoved); }
  T Extract() { return Take(TCollectionNotification::cnExtracted); }
  const T& Peek() const {
    if (FItems.empty()) qm_detail::UnbalancedOperation();
    return FItems.back();
  }
  void Clear() {
    while (!FItems.empty()) Pop();
  }
  std::vector<T> ToArray() const { return FItems; }

  TCollectionNotifyEvent<T> OnNotify;

 private:
  T Take(TCollectionNotification action) {
    if (FItems.empty()) qm_detail::UnbalancedOperation();
    T value = std::move(FItems.back());
    FItems.pop_back();
    if (OnNotify) OnNotify(this, value, action);
    return value;
  }
  std::vector<T> FItems;
};

// ---------------------------------------------------------------------------
// Locked lists

// A reentrant lock, kept out of line so that this header need not pull in
// the thread library's.
class TListLock {
 public:
  TListLock();
  ~TListLock();
  TListLock(const TListLock&) = delete;
  TListLock& operator=(const TListLock&) = delete;
  void Enter();
  void Leave();

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// A list shared between threads: every access goes through LockList, which
// must be matched by UnlockList. The lock is reentrant. Add honours
// Duplicates (dupIgnore by default; dupError raises EListError "Duplicates
// not allowed").
template <class T = Pointer>
class TThreadList : public TObject {
  QM_CLASS_INLINE(TThreadList, TObject)
 public:
  TList<T>* LockList() {
    FLock.Enter();
    return &FList;
  }
  void UnlockList() { FLock.Leave(); }

  void Add(const T& item) {
    TLocked locked(*this);
    if (FDuplicates != dupAccept && FList.IndexOf(item) >= 0) {
      if (FDuplicates == dupError) qm_detail::DuplicateItem();
      return;
    }
    FList.Add(item);
  }
  void Remove(const T& item) {
    TLocked locked(*this);
    FList.Remove(item);
  }
  // Removes every occurrence of item.
  void RemoveItem(const T& item) {
    TLocked locked(*this);
    while (FList.Remove(item) >= 0) {
    }
  }
  void Clear() {
    TLocked locked(*this);
    FList.Clear();
  }
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }

 private:
  struct TLocked {
    explicit TLocked(TThreadList& list) : FOwner(list) { FOwner.LockList(); }
    ~TLocked() { FOwner.UnlockList(); }
    TThreadList& FOwner;
  };
  TListLock FLock;
  TList<T> FList;
  TDuplicates FDuplicates = dupIgnore;
};

// A list of interface references, locked as TThreadList is. It counts as an
// interfaced object itself: made by NewObject, held by a Ref or freed by its
// owner.
class TInterfaceList : public TInterfacedObject {
  QM_CLASS(TInterfaceList, TInterfacedObject)
 public:
  TInterfaceList();
  ~TInterfaceList() override;

  int Count() const;
  Ref<IInterface> Items(int index) const;
  void SetItems(int index, const Ref<IInterface>& item);
  Ref<IInterface> operator[](int index) const { return Items(index); }
  Ref<IInterface> First() const;
  Ref<IInterface> Last() const;

  int Add(const Ref<IInterface>& item);
  void Insert(int index, const Ref<IInterface>& item);
  void Delete(int index);
  // Removes the first occurrence; its former index, or -1.
  int Remove(const Ref<IInterface>& item);
  int IndexOf(const Ref<IInterface>& item) const;
  void Exchange(int index1, int index2);
  void Clear();
  // A copy of the items, for walking them while others may change the list.
  std::vector<Ref<IInterface>> ToArray() const;

  void Lock();
  void Unlock();

 private:
  void Check(int index) const;
  mutable TListLock FLock;
  std::vector<Ref<IInterface>> FItems;
};
