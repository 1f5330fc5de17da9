// Hooks left empty are not called: the records of hooks that reach the
// window (or a test's fakes) bind only what they need.
#pragma once
#include <utility>

namespace ohm {

// Calls a hook when it is bound.
template <class F, class... A>
void call_hook(const F& hook, A&&... args) {
  if (hook) hook(std::forward<A>(args)...);
}

}  // namespace ohm
