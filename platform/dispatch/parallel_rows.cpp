#include "platform/dispatch/parallel_rows.h"

#include "platform/dispatch/tsan_hand_over.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace dispatch {

#if defined(TESSARO_TSAN_HAND_OVER)
// What oneTBB's library does through intercepted calls (its own memory, as its threads end) is
// its own affair, unsynchronised in the sanitizer's eyes only. Built in, so that every program
// using the pool runs clean without sanitizer options.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libtbb.so\n";
}
#endif

void forEachRowRun(size_t rowCount, size_t rowsPerTask, const std::function<void(size_t, size_t)>& rows)
{
    // Runs stay unordered among themselves, so races between rows are still reported.
    const char before = 0, after = 0;
    handOver(&before);
    try {
        tbb::parallel_for(tbb::blocked_range<size_t>(0, rowCount, rowsPerTask),
                          [&](const tbb::blocked_range<size_t>& range) {
                              takeOver(&before);
                              const HandOverOnExit done(&after);
                              rows(range.begin(), range.end());
                          });
    } catch (...) {
        takeOver(&after);
        throw;
    }
    takeOver(&after);
}

} // namespace dispatch
