#pragma once
// COM-style interfaces: GUIDs, IInterface, the reference-counted and the
// uncounted implementing bases, aggregation, the Ref<I> smart pointer and
// Supports.
//
// How an interface is written here:
//
//   struct IFoo : virtual IInterface {
//     QM_IID(IFoo, "{1313F91B-D0FA-4664-BB58-21B9F782F77C}")
//     virtual void Bar() = 0;
//   };
//
// - QM_IID gives the interface its GUID as the static member `IID` and marks
//   the member as the interface's own. An interface without QM_IID would
//   still see its parent's `IID`; HasIID<I> tells the two apart, so that
//   Supports refuses (at compile time) to ask for an interface by a GUID
//   that is not its own. Such an interface can be held by Ref<I>.
// - Interfaces derive *virtually* from their parent interface, so that an
//   object implementing several of them has one IInterface and one copy of
//   each shared parent, and a base class's implementation of the three
//   IInterface methods serves every interface a subclass adds.
//
// How a class implements interfaces:
//
//   class TFoo : public TInterfacedObject, public virtual IFoo, public virtual IBar {
//     QM_CLASS(TFoo, TInterfacedObject)
//     QM_INTERFACES(IFoo, IBar)
//    public:
//     void Bar() override;
//   };
//
// Classes inherit their interfaces virtually too, so that a subclass adding
// IFoo2 (derived from IFoo) shares the IFoo its base already implements.
// QM_INTERFACES lists the interfaces the class answers to in QueryInterface,
// in addition to those its base classes list. As in Pascal only the listed
// interfaces are answered: listing IFoo2 does not make the object answer for
// IFoo2's parent interface, which must be listed too when it is wanted.
// Every implementing base (TInterfacedObject, TNoRefCountObject,
// TAggregatedObject, TContainedObject, TComponent) answers IInterface.
//
// Lifetime: a TInterfacedObject is made by NewObject<T>() with a count of 0
// and is then held by Ref<I>; the last Ref to go frees it. While its
// constructor runs the count is held at 1 (and dropped in
// AfterConstruction), so that a constructor that hands itself out as an
// interface does not free the object being made. The same hold keeps an
// object that was not made by NewObject (a member, a local) from ever being
// freed by its references.
//
// From an interface back to its object: dynamic_cast<TFoo*>(intf), as
// interfaces are polymorphic and objects derive from them.

#include <atomic>
#include <compare>
#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/rtl/Objects.h"
#include "platform/rtl/Types.h"

// --------------------------------------------------------------------------
// GUIDs

struct TGUID {
  uint32_t D1 = 0;
  uint16_t D2 = 0;
  uint16_t D3 = 0;
  uint8_t D4[8] = {};

  static constexpr TGUID Empty() { return TGUID{}; }
  constexpr bool IsEmpty() const { return *this == TGUID{}; }

  friend constexpr bool operator==(const TGUID& a, const TGUID& b) {
    if (a.D1 != b.D1 || a.D2 != b.D2 || a.D3 != b.D3) return false;
    for (int i = 0; i < 8; ++i)
      if (a.D4[i] != b.D4[i]) return false;
    return true;
  }
  // An order by the fields, for sorted containers.
  friend constexpr std::strong_ordering operator<=>(const TGUID& a, const TGUID& b) {
    if (a.D1 != b.D1) return a.D1 <=> b.D1;
    if (a.D2 != b.D2) return a.D2 <=> b.D2;
    if (a.D3 != b.D3) return a.D3 <=> b.D3;
    for (int i = 0; i < 8; ++i)
      if (a.D4[i] != b.D4[i]) return a.D4[i] <=> b.D4[i];
    return std::strong_ordering::equal;
  }
};
using PGUID = const TGUID*;

namespace qm_detail {
constexpr int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}
// Reads the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (38
// characters, hex digits of either case); false for anything else.
template <class Ch>
constexpr bool ParseGUID(const Ch* s, size_t len, TGUID& out) {
  if (len != 38 || s[0] != '{' || s[37] != '}') return false;
  constexpr int dashes[4] = {9, 14, 19, 24};
  for (int d : dashes)
    if (s[d] != '-') return false;
  uint8_t bytes[16] = {};
  int n = 0;
  for (size_t i = 1; i < 37; ++i) {
    if (i == 9 || i == 14 || i == 19 || i == 24) continue;
    int hi = HexDigit(static_cast<char16_t>(s[i]));
    int lo = HexDigit(static_cast<char16_t>(s[i + 1]));
    if (hi < 0 || lo < 0) return false;
    bytes[n++] = static_cast<uint8_t>(hi * 16 + lo);
    ++i;
  }
  TGUID g;
  g.D1 = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
  g.D2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  g.D3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) g.D4[i] = bytes[8 + i];
  out = g;
  return true;
}
// Not constexpr on purpose: reaching it while evaluating MakeGUID makes a
// malformed GUID literal a compile-time error.
inline void BadGUIDLiteral() {}
}  // namespace qm_detail

// A GUID from its registry form, for IID constants; a malformed literal does
// not compile.
consteval TGUID MakeGUID(const char (&text)[39]) {
  TGUID g;
  if (!qm_detail::ParseGUID(text, 38, g)) qm_detail::BadGUIDLiteral();
  return g;
}

// Raises EConvertError "'%s' is not a valid GUID value" for bad text.
TGUID StringToGUID(const String& s);
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" with upper-case hex digits.
String GUIDToString(const TGUID& g);
inline bool IsEqualGUID(const TGUID& a, const TGUID& b) { return a == b; }
// A new random GUID (version 4); S_OK.
HRESULT CreateGUID(TGUID& guid);

template <>
struct std::hash<TGUID> {
  size_t operator()(const TGUID& g) const noexcept {
    size_t h = g.D1;
    h = h * 31 + g.D2;
    h = h * 31 + g.D3;
    for (uint8_t b : g.D4) h = h * 31 + b;
    return h;
  }
};

// --------------------------------------------------------------------------
// IInterface

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// In an interface's body: its GUID.
#define QM_IID(I, GUID_TEXT)                               \
  static constexpr TGUID IID = ::MakeGUID(GUID_TEXT);      \
  static constexpr const char16_t* IIDName = u"" #I;      \
  using TIIDOwner = I;

struct IInterface {
  QM_IID(IInterface, "{00000000-0000-0000-C000-000000000046}")
  // On success stores the interface pointer of type I* (for the I whose IID
  // was asked) in *obj with one reference added; else stores nil.
  virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  // Never deleted through an interface: lifetime goes through _Release.
  ~IInterface() = default;
};
using IUnknown = IInterface;
inline constexpr const TGUID& IID_IInterface = IInterface::IID;
inline constexpr const TGUID& IID_IUnknown = IInterface::IID;

// Whether interface I carries a GUID of its own (not one it inherits).
template <class I>
concept HasIID = requires {
  { I::IID } -> std::convertible_to<const TGUID&>;
  typename I::TIIDOwner;
} && std::is_same_v<typename I::TIIDOwner, I>;

// The interfaces an object answers to, without touching reference counts:
// the table that QM_INTERFACES fills in. QueryInterface of the implementing
// bases is GetInterface plus _AddRef.
class TInterfaceTable {
 public:
  // Stores in *obj the pointer to the interface with the given IID (as that
  // interface's pointer type) and answers true, or answers false.
  virtual bool GetInterface(const TGUID& iid, void** obj) = 0;

 protected:
  ~TInterfaceTable() = default;
};

namespace qm_detail {
template <class Self, class... Is>
bool FindInterfaceEntry(Self* self, const TGUID& iid, void** obj) {
  static_assert((HasIID<Is> && ...), "QM_INTERFACES lists an interface without an IID");
  return ((iid == Is::IID ? (*obj = static_cast<void*>(static_cast<Is*>(self)), true) : false) || ...);
}
template <bool Delegated, class... Is>
const TInterfaceEntry* InterfaceEntries(size_t& n) {
  static_assert((HasIID<Is> && ...), "an interface table lists an interface without an IID");
  static const TInterfaceEntry entries[] = {{&Is::IID, Is::IIDName, Delegated}...};
  n = sizeof...(Is);
  return entries;
}
}  // namespace qm_detail

// In a class body after QM_CLASS: the entries of the interfaces the class
// answers itself (GetInterfaceEntry finds them), for a class that writes
// its own GetInterface; QM_INTERFACES gives both.
#define QM_INTERFACE_TABLE(...)                                    \
 public:                                                           \
  using QmInterfacesOwner = QmSelf;                                \
  static const ::TInterfaceEntry* QmOwnInterfaces(size_t& n) {     \
    return ::qm_detail::InterfaceEntries<false, __VA_ARGS__>(n);   \
  }                                                                \
                                                                   \
 private:

// In a class body after QM_CLASS: interfaces the class answers by handing
// the request to another object (its own GetInterface or QueryInterface
// does that); their entries say so, so that nobody takes an interface
// pointer for one from inside this object.
#define QM_DELEGATED_INTERFACES(...)                               \
 public:                                                           \
  using QmDelegatedOwner = QmSelf;                                 \
  static const ::TInterfaceEntry* QmOwnDelegated(size_t& n) {      \
    return ::qm_detail::InterfaceEntries<true, __VA_ARGS__>(n);    \
  }                                                                \
                                                                   \
 private:

// In a class body after QM_CLASS: the interfaces this class adds to those of
// its base classes.
#define QM_INTERFACES(...)                                                                      \
  QM_INTERFACE_TABLE(__VA_ARGS__)                                                               \
 public:                                                                                        \
  bool GetInterface(const TGUID& iid, void** obj) override {                                    \
    return ::qm_detail::FindInterfaceEntry<std::remove_pointer_t<decltype(this)>, __VA_ARGS__>( \
               this, iid, obj) ||                                                               \
           inherited::GetInterface(iid, obj);                                                   \
  }                                                                                             \
                                                                                                \
 private:

// --------------------------------------------------------------------------
// Implementing bases

// Counts references; the release of the last one frees the object.
class TInterfacedObject : public TObject, public TInterfaceTable, public virtual IInterface {
  QM_CLASS(TInterfacedObject, TObject)
  QM_INTERFACE_TABLE(IInterface)
 public:
  TInterfacedObject() = default;
  TInterfacedObject(const TInterfacedObject&) = delete;
  TInterfacedObject& operator=(const TInterfacedObject&) = delete;

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
  int32_t RefCount() const { return FRefCount.load(); }

  // Drops the count held during construction.
  void AfterConstruction() override;
  // Freeing an object that references still hold raises EInvalidPointer and
  // leaves it alive, so that those references stay valid.
  void BeforeDestruction() override;
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  std::atomic<int32_t> FRefCount{1};
  bool FDestroying = false;
};

// Answers interfaces but does not count references: _AddRef and _Release
// answer -1 and never free. The owner frees the object as any other.
class TNoRefCountObject : public TObject, public TInterfaceTable, public virtual IInterface {
  QM_CLASS(TNoRefCountObject, TObject)
  QM_INTERFACE_TABLE(IInterface)
 public:
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }
  bool GetInterface(const TGUID& iid, void** obj) override;
};

// An object that implements interfaces on behalf of a controller, whose
// lifetime it shares: reference counting and QueryInterface go to the
// controller. The controller is not owned (it usually owns this object).
class TAggregatedObject : public TObject, public TInterfaceTable, public virtual IInterface {
  QM_CLASS(TAggregatedObject, TObject)
  QM_INTERFACE_TABLE(IInterface)
 public:
  explicit TAggregatedObject(IInterface* controller = nullptr) : FController(controller) {}
  // Whether a component converts to IInterface* depends on what the caller
  // has included; refusing it keeps the class factory's choice the same in
  // every file. Pass a component controller as IInterface* explicitly.
  TAggregatedObject(TComponent*) = delete;
  IInterface* Controller() const { return FController; }

  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  IInterface* FController;
};

// As TAggregatedObject, but QueryInterface answers only this object's own
// interfaces; counting still goes to the controller.
class TContainedObject : public TAggregatedObject {
  QM_CLASS(TContainedObject, TAggregatedObject)
 public:
  using TAggregatedObject::TAggregatedObject;
  HRESULT QueryInterface(const TGUID& iid, void** obj) override;
};

// --------------------------------------------------------------------------
// Ref<I>

// Holds one reference to an interface. Copying adds one, destruction and
// reassignment release one. Comparison is by interface pointer.
template <class I>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  // Takes a new reference to p (an object converts to its interface here:
  // `Ref<IFoo> r = NewObject<TFoo>();`).
  Ref(I* p) : FPtr(p) {
    if (FPtr) FPtr->_AddRef();
  }
  Ref(const Ref& other) : Ref(other.FPtr) {}
  Ref(Ref&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
  template <class J>
    requires std::is_convertible_v<J*, I*>
  Ref(const Ref<J>& other) : Ref(static_cast<I*>(other.Get())) {}
  template <class J>
    requires std::is_convertible_v<J*, I*>
  Ref(Ref<J>&& other) noexcept : FPtr(other.Detach()) {}
  ~Ref() { Clear(); }

  Ref& operator=(const Ref& other) {
    Ref(other).Swap(*this);
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    Ref(std::move(other)).Swap(*this);
    return *this;
  }
  Ref& operator=(std::nullptr_t) {
    Clear();
    return *this;
  }

  // A reference to obj through interface I.
  template <class T>
    requires std::is_convertible_v<T*, I*>
  static Ref From(T* obj) {
    return Ref(static_cast<I*>(obj));
  }
  // Adopts p without adding a reference (for a pointer that QueryInterface
  // has already counted).
  static Ref Attach(I* p) {
    Ref r;
    r.FPtr = p;
    return r;
  }
  // Gives up the pointer without releasing it.
  I* Detach() { return std::exchange(FPtr, nullptr); }

  void Clear() {
    if (I* p = std::exchange(FPtr, nullptr)) p->_Release();
  }
  void Swap(Ref& other) noexcept { std::swap(FPtr, other.FPtr); }

  I* Get() const { return FPtr; }
  I* operator->() const { return FPtr; }
  I& operator*() const { return *FPtr; }
  explicit operator bool() const { return FPtr != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) { return a.FPtr == b.FPtr; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.FPtr == nullptr; }
  friend bool operator==(const Ref& a, const I* p) { return a.FPtr == p; }

 private:
  I* FPtr = nullptr;
};

template <class I>
struct std::hash<Ref<I>> {
  size_t operator()(const Ref<I>& r) const noexcept { return std::hash<I*>()(r.Get()); }
};

// --------------------------------------------------------------------------
// Supports

// Asks intf for the interface iid; on success *out holds a counted pointer
// of that interface's type. *out is nil on failure.
bool Supports(IInterface* intf, const TGUID& iid, void** out);
// Asks without keeping a reference.
bool Supports(IInterface* intf, const TGUID& iid);

// Asks an object: through its interface table when it has one (the object-
// only form then touches no reference count, so asking a fresh
// TInterfacedObject does not free it), else through QueryInterface when it
// is an interface at all.
bool SupportsObject(TObject* obj, const TGUID& iid, void** out);
bool SupportsObject(TObject* obj, const TGUID& iid);
// The object forms are templates so that an object which is both a TObject
// and an IInterface picks them without ambiguity.
template <class T>
  requires std::is_base_of_v<TObject, T>
bool Supports(T* obj, const TGUID& iid, void** out) {
  return SupportsObject(obj, iid, out);
}
template <class T>
  requires std::is_base_of_v<TObject, T>
bool Supports(T* obj, const TGUID& iid) {
  return SupportsObject(obj, iid);
}

template <class I, class J>
  requires HasIID<I>
bool Supports(const Ref<J>& intf, Ref<I>& out) {
  void* p = nullptr;
  bool ok = Supports(static_cast<IInterface*>(intf.Get()), I::IID, &p);
  out = Ref<I>::Attach(static_cast<I*>(p));
  return ok;
}
template <class I, class J>
  requires HasIID<I>
bool Supports(const Ref<J>& intf) {
  return Supports(static_cast<IInterface*>(intf.Get()), I::IID);
}
template <class I>
  requires HasIID<I>
bool Supports(TObject* obj, Ref<I>& out) {
  void* p = nullptr;
  bool ok = SupportsObject(obj, I::IID, &p);
  out = Ref<I>::Attach(static_cast<I*>(p));
  return ok;
}
template <class I>
  requires HasIID<I>
bool Supports(TObject* obj) {
  return SupportsObject(obj, I::IID);
}
// Pascal's `intf as IFoo`: the interface or nil.
template <class I, class J>
  requires HasIID<I>
Ref<I> QueryRef(const Ref<J>& intf) {
  Ref<I> out;
  Supports(intf, out);
  return out;
}
