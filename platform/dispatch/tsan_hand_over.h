#pragma once

// Tells the thread sanitizer what the oneTBB pool guarantees. Files that run work on the pool are
// built uninstrumented in the sanitizer's build (oneTBB's library hands tasks between threads out of
// its sight, so its header code would report races that are not there) and define
// TESSARO_TSAN_HAND_OVER; everywhere else these calls do nothing.

#if defined(TESSARO_TSAN_HAND_OVER)
#include <sanitizer/tsan_interface.h>
#endif

namespace dispatch {

#if defined(TESSARO_TSAN_HAND_OVER)
inline void handOver(const void* token) { __tsan_release(const_cast<void*>(token)); }
inline void takeOver(const void* token) { __tsan_acquire(const_cast<void*>(token)); }
#else
inline void handOver(const void*) {}
inline void takeOver(const void*) {}
#endif

// Hands over when the scope ends, also when the work throws.
class HandOverOnExit {
public:
    explicit HandOverOnExit(const void* token) : token_(token) {}
    ~HandOverOnExit() { handOver(token_); }
    HandOverOnExit(const HandOverOnExit&) = delete;
    HandOverOnExit& operator=(const HandOverOnExit&) = delete;

private:
    const void* token_;
};

} // namespace dispatch
