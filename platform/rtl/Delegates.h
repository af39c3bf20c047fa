#pragma once
// Comparable method pointers. A Pascal method pointer is an object and a
// method, and two of them are equal when both are the same: event chains
// remove a handler by handing the same method pointer again. std::function
// cannot be compared, so events that add, remove or look up handlers hold a
// TDelegate instead.
//
//   TDelegate<void(TObject*)> d(this, &TMyForm::ButtonClick);
//   d(sender);                       // calls this->ButtonClick(sender)
//   d == MakeDelegate(this, &TMyForm::ButtonClick)  // true
//
// A free function binds too (MakeDelegate(&Handler)); it compares equal to
// the same function. A delegate converts to the std::function event types.

#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

// The identity of a method pointer: the object and the code. The code is the
// member-function pointer's bytes (or the function pointer's) together with
// the call thunk, which stands for the class and the signature.
struct TMethod {
  void* Data = nullptr;
  void (*Thunk)() = nullptr;
  alignas(void*) unsigned char Code[2 * sizeof(void*)] = {};

  bool IsNull() const { return Thunk == nullptr; }
  friend bool operator==(const TMethod& a, const TMethod& b) {
    return a.Data == b.Data && a.Thunk == b.Thunk && std::memcmp(a.Code, b.Code, sizeof a.Code) == 0;
  }
};

template <class Sig>
class TDelegate;

template <class R, class... A>
class TDelegate<R(A...)> {
 public:
  TDelegate() = default;
  TDelegate(std::nullptr_t) {}

  // obj's method m. The object is held as the class that declares m, so that
  // binding through a derived pointer or a base pointer gives the same
  // delegate.
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  TDelegate(T* obj, R (C::*m)(A...)) {
    Bind<C, R (C::*)(A...)>(static_cast<C*>(obj), m);
  }
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  TDelegate(const T* obj, R (C::*m)(A...) const) {
    Bind<const C, R (C::*)(A...) const>(static_cast<const C*>(obj), m);
  }
  template <class T, class C>
    requires std::is_base_of_v<C, T>
  TDelegate(T* obj, R (C::*m)(A...) const) : TDelegate(static_cast<const T*>(obj), m) {}

  // A free function (or a static member function).
  explicit TDelegate(R (*f)(A...)) {
    if (!f) return;
    using F = R (*)(A...);
    static_assert(sizeof(F) <= sizeof(TMethod::Code));
    std::memcpy(FMethod.Code, &f, sizeof f);
    FMethod.Thunk = reinterpret_cast<void (*)()>(&CallFunction);
  }

  // Calling an empty delegate raises std::bad_function_call, as an empty
  // std::function does.
  R operator()(A... args) const {
    if (!FMethod.Thunk) throw std::bad_function_call();
    auto thunk = reinterpret_cast<R (*)(const TMethod&, A...)>(FMethod.Thunk);
    return thunk(FMethod, std::forward<A>(args)...);
  }

  // The delegate whose identity `method` is. Only a TMethod that a delegate
  // of this same signature gave may come here: the call goes through its
  // thunk as this signature.
  static TDelegate FromMethod(const TMethod& method) {
    TDelegate d;
    d.FMethod = method;
    return d;
  }

  explicit operator bool() const { return !FMethod.IsNull(); }
  // The object the delegate calls (nil for a free function).
  void* Data() const { return FMethod.Data; }
  const TMethod& Method() const { return FMethod; }

  friend bool operator==(const TDelegate& a, const TDelegate& b) { return a.FMethod == b.FMethod; }
  friend bool operator==(const TDelegate& a, std::nullptr_t) { return !a; }

 private:
  template <class C, class M>
  void Bind(C* obj, M m) {
    if (!obj || !m) return;
    static_assert(sizeof(M) <= sizeof(TMethod::Code));
    FMethod.Data = const_cast<std::remove_const_t<C>*>(obj);
    std::memcpy(FMethod.Code, &m, sizeof m);
    FMethod.Thunk = reinterpret_cast<void (*)()>(&CallMethod<C, M>);
  }

  template <class C, class M>
  static R CallMethod(const TMethod& method, A... args) {
    M m;
    std::memcpy(&m, method.Code, sizeof m);
    return (static_cast<C*>(method.Data)->*m)(std::forward<A>(args)...);
  }
  static R CallFunction(const TMethod& method, A... args) {
    R (*f)(A...);
    std::memcpy(&f, method.Code, sizeof f);
    return f(std::forward<A>(args)...);
  }

  TMethod FMethod;
};

template <class T, class C, class R, class... A>
TDelegate<R(A...)> MakeDelegate(T* obj, R (C::*m)(A...)) {
  return TDelegate<R(A...)>(obj, m);
}
template <class T, class C, class R, class... A>
TDelegate<R(A...)> MakeDelegate(T* obj, R (C::*m)(A...) const) {
  return TDelegate<R(A...)>(obj, m);
}
template <class R, class... A>
TDelegate<R(A...)> MakeDelegate(R (*f)(A...)) {
  return TDelegate<R(A...)>(f);
}
