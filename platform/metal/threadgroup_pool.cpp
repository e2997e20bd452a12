/*
 * Runs dispatches and large row copies through dispatch::forEachRowRun. runThreadgroups flattens
 * the grid of threadgroups to one index range and calls the pipeline's kernel entry once per
 * group. copyRows runs a row callback inline for small copies, or spreads it over row runs for
 * large ones.
 */
#include "platform/metal/threadgroup_pool.h"

#include "platform/dispatch/parallel_rows.h"

namespace MTL::detail {

void runThreadgroups(const DispatchCommand& command)
{
    const Size& groups = command.threadgroupsPerGrid;
    const NS::UInteger groupCount = groups.width * groups.height * groups.depth;
    // A zero in any grid dimension makes the product 0, and no kernel runs.
    if (groupCount == 0)
        return;
    const metal::KernelEntry entry = command.pipeline->entry();
    const metal::KernelArguments& arguments = command.arguments;
    const metal::uint3 threads{uint32_t(command.threadsPerThreadgroup.width),
                               uint32_t(command.threadsPerThreadgroup.height),
                               uint32_t(command.threadsPerThreadgroup.depth)};
    const metal::uint3 grid{uint32_t(groups.width), uint32_t(groups.height), uint32_t(groups.depth)};

    // What comes before the dispatch happens before each of its groups, and each group before
    // what comes after it; groups stay unordered among themselves.
    dispatch::forEachRowRun(groupCount, 1, [&](size_t first, size_t end) {
        // One group record per run, reused: only positionInGrid changes between kernel calls.
        metal::Threadgroup group{{}, threads, grid};
        for (NS::UInteger index = first; index != end; ++index) {
            // Index to position with x fastest: a 4 × 3 × 2 grid and index 17 give row 4, then x
            // 1, y 1, z 1, since 1 + 4·(1 + 3·1) = 17.
            const NS::UInteger row = index / groups.width;
            group.positionInGrid = {uint32_t(index % groups.width), uint32_t(row % groups.height),
                                    uint32_t(row / groups.height)};
            entry(arguments, group);
        }
    });
}

void copyRows(NS::UInteger rows, NS::UInteger rowBytes, const std::function<void(NS::UInteger)>& copyRow)
{
    constexpr NS::UInteger kSpreadFrom = NS::UInteger(1) << 20;  // bytes
    constexpr size_t kRowsPerTask = 32;
    // Below 1 MiB in all, rows are copied in order on the caller's thread: 100 rows of 400 bytes
    // is 40,000 bytes and stays inline, while 1080 rows of 7680 bytes is spread.
    if (rows * rowBytes < kSpreadFrom) {
        for (NS::UInteger row = 0; row < rows; ++row)
            copyRow(row);
        return;
    }
    dispatch::forEachRowRun(rows, kRowsPerTask, [&](size_t first, size_t end) {
        for (size_t row = first; row != end; ++row)
            copyRow(row);
    });
}

} // namespace MTL::detail
