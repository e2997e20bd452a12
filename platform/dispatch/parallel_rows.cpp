#include "platform/dispatch/parallel_rows.h"

#include "platform/dispatch/tsan_hand_over.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace dispatch {

void forEachRowRun(int rowCount, int rowsPerTask, const std::function<void(int, int)>& rows)
{
    // Runs stay unordered among themselves, so races between rows are still reported.
    const char before = 0, after = 0;
    handOver(&before);
    try {
        tbb::parallel_for(tbb::blocked_range<int>(0, rowCount, rowsPerTask),
                          [&](const tbb::blocked_range<int>& range) {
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
