#include "platform/metal/command.h"

#include <cstring>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace MTL::detail {
namespace {

void fill(const FillCommand& command)
{
    std::memset(command.buffer->shaderView(0).contents + command.range.location, command.value,
                command.range.length);
}

void dispatch(const DispatchCommand& command)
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

    tbb::parallel_for(tbb::blocked_range<NS::UInteger>(0, groupCount),
                      [&](const tbb::blocked_range<NS::UInteger>& range) {
                          metal::Threadgroup group{{}, threads, grid};
                          for (NS::UInteger index = range.begin(); index != range.end(); ++index) {
                              const NS::UInteger row = index / groups.width;
                              group.positionInGrid = {uint32_t(index % groups.width),
                                                      uint32_t(row % groups.height),
                                                      uint32_t(row / groups.height)};
                              entry(arguments, group);
                          }
                      });
}

} // namespace

void run(const Command& command)
{
    if (const auto* fillCommand = std::get_if<FillCommand>(&command))
        fill(*fillCommand);
    else
        dispatch(std::get<DispatchCommand>(command));
}

} // namespace MTL::detail
