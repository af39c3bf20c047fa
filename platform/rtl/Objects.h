#pragma once
// The root of the class library: TObject with its class reference, the
// construction factory, and TPersistent.
//
// Every class of the class library declares itself with QM_CLASS(TFoo, TBase)
// in its body and QM_CLASS_IMPL(TFoo) in its unit's .cpp. That gives it a
// class reference (name, parent, factory) and the `inherited` alias; what
// follows QM_CLASS is public until the class says otherwise. Objects are made with NewObject<T>(...), which runs
// AfterConstruction() once the C++ constructor is done, so that work which
// calls virtual methods sees the most derived class, as Pascal constructors
// do. FreeObject() runs BeforeDestruction() before the destructor.

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/rtl/Forward.h"
#include "platform/rtl/Types.h"

struct TClassTypeInfo;
struct TMethod;
template <class T>
class TTypeDescriber;

// An interface a class lists as answered (QM_INTERFACES): its GUID and name.
// A delegated one is answered by another object the class hands the request
// to, so that no interface pointer lies inside the instance itself.
struct TInterfaceEntry {
  const TGUID* IID;
  const char16_t* Name;
  bool Delegated;
};

// A class reference. Two references name the same class exactly when they
// are the same pointer.
struct TClassInfo {
  const char16_t* Name;
  const TClassInfo* Parent;
  // Makes an instance through NewObject. Components get their owner; other
  // classes ignore it. Null for a class that cannot be made without
  // arguments (abstract, or no suitable constructor).
  TObject* (*Factory)(TComponent* owner);
  // The class's own description (fields, published properties and methods,
  // attributes), nil when it has none; see TypeInfo.h.
  const TClassTypeInfo* (*TypeData)();
  // The interfaces the class itself adds to its parent's (count in `n`).
  const TInterfaceEntry* (*Interfaces)(size_t& n);
};
using TClass = const TClassInfo*;

namespace qm_detail {
template <class T>
TObject* Factory(TComponent* owner);
// A class's own interface list, not one it inherits: each macro that gives
// it also names the class it was written in.
template <class T>
const TInterfaceEntry* OwnInterfaces(size_t& n) {
  constexpr bool direct = [] {
    if constexpr (requires { typename T::QmInterfacesOwner; }) return std::is_same_v<typename T::QmInterfacesOwner, T>;
    else return false;
  }();
  constexpr bool delegated = [] {
    if constexpr (requires { typename T::QmDelegatedOwner; }) return std::is_same_v<typename T::QmDelegatedOwner, T>;
    else return false;
  }();
  if constexpr (direct && delegated) {
    static const std::vector<TInterfaceEntry> all = [] {
      size_t a = 0, b = 0;
      const TInterfaceEntry* x = T::QmOwnInterfaces(a);
      const TInterfaceEntry* y = T::QmOwnDelegated(b);
      std::vector<TInterfaceEntry> v(x, x + a);
      v.insert(v.end(), y, y + b);
      return v;
    }();
    n = all.size();
    return all.data();
  } else if constexpr (direct) {
    return T::QmOwnInterfaces(n);
  } else if constexpr (delegated) {
    return T::QmOwnDelegated(n);
  } else {
    n = 0;
    return nullptr;
  }
}
}  // namespace qm_detail

// In the class body: the class reference and `inherited`, declared only.
// The unit's .cpp defines them once with QM_CLASS_IMPL(TFoo), or with
// QM_CLASS_INFO(TFoo, "Unit") { ... } when the class has a description
// (TypeInfo.h), so that a unit naming the class compiles neither its
// description nor its virtual table.
#define QM_CLASS(T, P)                                                      \
 public:                                                                    \
  using inherited [[maybe_unused]] = P;                                     \
  using QmSelf [[maybe_unused]] = T;                                        \
  static constexpr const char16_t* QmClassName = u"" #T;                    \
  static TClass StaticClass();                                              \
  TClass ClassType() const override;                                        \
  static void QmDescribe(::TTypeDescriber<T>& d);

// In the unit's .cpp, at namespace scope: the class reference of a class
// without a description.
#define QM_CLASS_IMPL(T) QM_DETAIL_CLASS_IMPL(T, nullptr)

#define QM_DETAIL_CLASS_IMPL(T, TYPE_DATA)                                                        \
  TClass T::StaticClass() {                                                                       \
    static const TClassInfo info{T::QmClassName, T::inherited::StaticClass(), &::qm_detail::Factory<T>, \
                                 TYPE_DATA, &::qm_detail::OwnInterfaces<T>};                      \
    return &info;                                                                                 \
  }                                                                                               \
  TClass T::ClassType() const { return StaticClass(); }

// In the class body of a class template, whose members are defined in its
// header anyway, or of a helper class in a header that several programs
// include and none owns: the class reference defined in place, as a class
// with no description.
#define QM_CLASS_INLINE(T, P)                                               \
 public:                                                                    \
  using inherited [[maybe_unused]] = P;                                     \
  using QmSelf [[maybe_unused]] = T;                                        \
  static TClass StaticClass() {                                             \
    static const TClassInfo info{u"" #T, P::StaticClass(), &::qm_detail::Factory<T>, nullptr, \
                                 &::qm_detail::OwnInterfaces<T>};           \
    return &info;                                                           \
  }                                                                         \
  TClass ClassType() const override { return StaticClass(); }

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;

  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  String ClassName() const { return ClassType()->Name; }
  TClass ClassParent() const { return ClassType()->Parent; }
  bool InheritsFrom(TClass cls) const { return ClassInheritsFrom(ClassType(), cls); }
  static bool ClassInheritsFrom(TClass cls, TClass ancestor);

  // Published methods and fields by name, any case (TypeInfo.h), which is
  // how a form file's `OnClick = Button1Click` and its `Button1` bind: the
  // method as a delegate's identity bound to this object (null when there
  // is none), the name of a published method a TMethod bound here is (""
  // when none), the address of a published field (nil when none).
  TMethod MethodAddress(const String& name) const;
  String MethodName(const TMethod& method) const;
  void* FieldAddress(const String& name) const;
  // The entry of the interface iid in the tables of this class and its
  // ancestors, nil when none lists it. No reference is counted.
  const TInterfaceEntry* GetInterfaceEntry(const TGUID& iid) const;

  // Run by NewObject right after the constructor, by FreeObject right
  // before the destructor. Overrides call the inherited one.
  virtual void AfterConstruction() {}
  virtual void BeforeDestruction() {}

  // Identity, the address and the class name, unless a class knows better.
  virtual bool Equals(const TObject* Obj) const { return Obj == this; }
  virtual NativeInt GetHashCode() const { return reinterpret_cast<NativeInt>(this); }
  virtual String ToString() const { return ClassName(); }
};

// `is` and `as` of Pascal on class references.
template <class T>
T* As(TObject* obj);  // raises EInvalidCast when obj is not a T (nil stays nil)
template <class T>
bool Is(const TObject* obj) {
  return obj && obj->InheritsFrom(T::StaticClass());
}

// Makes an object of the class library: the constructor, then AfterConstruction.
template <class T, class... Args>
T* NewObject(Args&&... args) {
  T* obj = new T(std::forward<Args>(args)...);
  try {
    obj->AfterConstruction();
  } catch (...) {
    delete obj;
    throw;
  }
  return obj;
}

// Frees an object: BeforeDestruction, then the destructor. Nil does nothing.
void FreeObject(TObject* obj);
template <class T>
void FreeAndNil(T*& obj) {
  T* tmp = obj;
  obj = nullptr;
  FreeObject(tmp);
}

struct TObjectDeleter {
  void operator()(TObject* obj) const { FreeObject(obj); }
};
// An object held by the one who owns it; freeing goes through FreeObject.
template <class T>
using TOwned = std::unique_ptr<T, TObjectDeleter>;
template <class T, class... Args>
TOwned<T> MakeOwned(Args&&... args) {
  return TOwned<T>(NewObject<T>(std::forward<Args>(args)...));
}

// The entry of the interface iid in the tables of cls and its ancestors
// (the nearest first), nil when none lists it.
const TInterfaceEntry* GetInterfaceEntry(TClass cls, const TGUID& iid);

// Makes an instance from a class reference (nil when the class has no factory).
TObject* CreateInstance(TClass cls, TComponent* owner = nullptr);

// An object that can copy itself from another of a compatible class.
class TPersistent : public TObject {
  QM_CLASS(TPersistent, TObject)
 public:
  // Copies source into this object; the base asks the source to AssignTo
  // this, and raises EConvertError "Cannot assign a %s to a %s" when
  // neither side knows how.
  virtual void Assign(TPersistent* source);
  virtual String GetNamePath();

 protected:
  virtual void AssignTo(TPersistent* dest);
  virtual void DefineProperties(TFiler* filer);
  virtual TPersistent* GetOwner();
  friend class TFiler;
};

[[noreturn]] void RaiseInvalidCast(const TObject* obj, TClass target);

template <class T>
T* As(TObject* obj) {
  if (!obj) return nullptr;
  if (!obj->InheritsFrom(T::StaticClass())) RaiseInvalidCast(obj, T::StaticClass());
  return static_cast<T*>(obj);
}

namespace qm_detail {
template <class T>
TObject* Factory(TComponent* owner) {
  if constexpr (std::is_abstract_v<T>) {
    (void)owner;
    return nullptr;
  } else if constexpr (std::is_constructible_v<T, TComponent*>) {
    return NewObject<T>(owner);
  } else if constexpr (std::is_default_constructible_v<T>) {
    (void)owner;
    return NewObject<T>();
  } else {
    (void)owner;
    return nullptr;
  }
}
}  // namespace qm_detail
