#pragma once
// The message of the exception of class E that a call raises, for tests
// that check what a user would read; "<no exception>" when it raises none.
// Another exception passes through and fails the test.

#include <functional>

#include "platform/rtl/Types.h"

template <class E>
String MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return u"<no exception>";
}
