// How long a test waits for work that must end (a worker thread, a program it started). Only a
// hang reaches it, never a slow or busy machine: no test passes or fails by its length.
#pragma once

namespace mimkelv::testing {

inline constexpr int kHangGuardMs = 120000;

}  // namespace mimkelv::testing
