// Hand-overs between threads that ThreadSanitizer cannot see for itself. It learns the order of
// two threads from the locks and atomics it instruments; a library built without it (Qt: its
// thread pools, its event queue, its futures) orders them with locks it never sees, so a task
// given to a Qt thread pool or a call posted to another thread's event loop would look unordered
// with what its sender did before. These name that order to it, at exactly the hand-over; outside
// a ThreadSanitizer build they are nothing.
#pragma once

#include <utility>

#if defined(__SANITIZE_THREAD__)
#define MIMKELV_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MIMKELV_THREAD_SANITIZER 1
#endif
#endif

#ifdef MIMKELV_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace mimkelv {

// What this thread did before HandingOver(token) happens before what another thread does after
// TakenOver(token).
inline void HandingOver(const void* token) {
#ifdef MIMKELV_THREAD_SANITIZER
  __tsan_release(const_cast<void*>(token));
#else
  (void)token;
#endif
}

inline void TakenOver(const void* token) {
#ifdef MIMKELV_THREAD_SANITIZER
  __tsan_acquire(const_cast<void*>(token));
#else
  (void)token;
#endif
}

// A task for another thread: wherever it is copied or moved to (the pool's or the posted call's
// own copy), that copy is handed over once it is complete, and a run of it takes it over first.
// So everything the sender did before handing the task to Qt happens before the task runs.
template <typename F>
class HandedOver {
 public:
  explicit HandedOver(F work) : work_(std::move(work)) { HandingOver(this); }
  HandedOver(const HandedOver& other) : work_(other.work_) { HandingOver(this); }
  HandedOver(HandedOver&& other) : work_(std::move(other.work_)) { HandingOver(this); }
  HandedOver& operator=(const HandedOver&) = delete;
  HandedOver& operator=(HandedOver&&) = delete;

  template <typename... Args>
  decltype(auto) operator()(Args&&... args) {
    TakenOver(this);
    return work_(std::forward<Args>(args)...);
  }

 private:
  F work_;
};

template <typename F>
HandedOver<F> HandOver(F work) {
  return HandedOver<F>(std::move(work));
}

}  // namespace mimkelv
