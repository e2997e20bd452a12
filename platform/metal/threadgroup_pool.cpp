#include "platform/metal/threadgroup_pool.h"

#include "platform/dispatch/parallel_rows.h"
#include "platform/dispatch/tsan_hand_over.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

// In the thread sanitizer's build this file alone is not instrumented: oneTBB's library hands
// tasks between threads out of the sanitizer's sight, so its header code would report races that
// are not there. These calls tell the sanitizer what the pool guarantees instead: what comes before
// a dispatch happens before each of its groups, and each group before what comes after the
// dispatch. Groups stay unordered among themselves, so races between them are still reported.

namespace MTL::detail {

using dispatch::HandOverOnExit;
using dispatch::handOver;
using dispatch::takeOver;


#if defined(TESSARO_TSAN_HAND_OVER)
// What oneTBB's library does through intercepted calls (its own memory, as its threads end) is
// its own affair, unsynchronised in the sanitizer's eyes only. Built in, so that every program
// using the pool runs clean without sanitizer options.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libtbb.so\n";
}
#endif

void runThreadgroups(const DispatchCommand& command)
{
    const Size& groups = command.threadgroupsPerGrid;
    const NS::UInteger groupCount = groups.width * groups.height * groups.depth;
    if (groupCount == 0)
        return;
    const metal::KernelEntry entry = command.pipeline->entry();
    const metal::KernelArguments& arguments = command.arguments;
    const metal::uint3 threads{uint32_t(command.threadsPerThreadgroup.width),
                               uint32_t(command.threadsPerThreadgroup.height),
                               uint32_t(command.threadsPerThreadgroup.depth)};
    const metal::uint3 grid{uint32_t(groups.width), uint32_t(groups.height), uint32_t(groups.depth)};

    const char before = 0, after = 0;
    handOver(&before);
    try {
        tbb::parallel_for(tbb::blocked_range<NS::UInteger>(0, groupCount),
                          [&](const tbb::blocked_range<NS::UInteger>& range) {
                              takeOver(&before);
                              const HandOverOnExit done(&after);
                              metal::Threadgroup group{{}, threads, grid};
                              for (NS::UInteger index = range.begin(); index != range.end(); ++index) {
                                  const NS::UInteger row = index / groups.width;
                                  group.positionInGrid = {uint32_t(index % groups.width),
                                                          uint32_t(row % groups.height),
                                                          uint32_t(row / groups.height)};
                                  entry(arguments, group);
                              }
                          });
    } catch (...) {
        takeOver(&after);
        throw;
    }
    takeOver(&after);
}

void copyRows(NS::UInteger rows, NS::UInteger rowBytes, const std::function<void(NS::UInteger)>& copyRow)
{
    constexpr NS::UInteger kSpreadFrom = NS::UInteger(1) << 20;  // bytes
    constexpr int kRowsPerTask = 32;
    if (rows * rowBytes < kSpreadFrom) {
        for (NS::UInteger row = 0; row < rows; ++row)
            copyRow(row);
        return;
    }
    dispatch::forEachRowRun(int(rows), kRowsPerTask, [&](int first, int end) {
        for (int row = first; row != end; ++row)
            copyRow(NS::UInteger(row));
    });
}

} // namespace MTL::detail
