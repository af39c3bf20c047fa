#pragma once
// The one scope guard of the code base: a function that runs when the scope
// ends, whichever way it ends, a raise included. It is how we write what a
// Pascal try/finally block does:
//
//   list->BeginUpdate();
//   TScopeExit endUpdate([&] { list->EndUpdate(); });

#include <exception>
#include <utility>

template <class F>
class [[nodiscard]] TScopeExit {
 public:
  explicit TScopeExit(F onExit) : FOnExit(std::move(onExit)), FUncaught(std::uncaught_exceptions()) {}
  // A raise from the function reaches the caller, as one from a finally
  // block does (EndUpdate runs change handlers, and those may raise). While
  // another exception leaves the scope that one goes on and the function's
  // is dropped: two cannot travel at once.
  ~TScopeExit() noexcept(false) {
    if (std::uncaught_exceptions() <= FUncaught) {
      FOnExit();
      return;
    }
    try {
      FOnExit();
    } catch (...) {
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

 private:
  F FOnExit;
  int FUncaught;
};

template <class F>
TScopeExit(F) -> TScopeExit<F>;

// Enters a lock (anything with Enter and Leave) and leaves it at the end of
// the scope.
template <class TLock>
[[nodiscard]] auto EnterScope(TLock& lock) {
  lock.Enter();
  return TScopeExit([&lock] { lock.Leave(); });
}
