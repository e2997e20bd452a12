#pragma once

// Small kernels written as the codec's are, and a stand-in set-up around them for the tests.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/metal/metal.h"

namespace toy {

// words[i] = words[i] x multiplier + addend for i below count; buffer 0, record at 1.
struct AffineRecord {
    uint32_t count;
    uint32_t multiplier;
    uint32_t addend;
};

inline void affine(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    const auto& record = arguments.constant<AffineRecord>(1);
    uint32_t* words = arguments.buffer(0).as<uint32_t>();
    metal::forEachThread(group, [&](metal::uint2 position) {
        if (position.x < record.count)
            words[position.x] = words[position.x] * record.multiplier + record.addend;
    });
}

// counts[y x width + x] grows by one for every invocation (x, y) inside width x height; buffer 0,
// record at 1.
struct GridRecord {
    uint32_t width;
    uint32_t height;
};

inline void countInvocations(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    const auto& record = arguments.constant<GridRecord>(1);
    uint32_t* counts = arguments.buffer(0).as<uint32_t>();
    metal::forEachThread(group, [&](metal::uint2 position) {
        if (position.x < record.width && position.y < record.height)
            std::atomic_ref(counts[position.y * record.width + position.x]).fetch_add(1, std::memory_order_relaxed);
    });
}

// counts[group index] grows by one per run of the group, over a grid of any depth; buffer 0.
inline void countGroups(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    const metal::uint3& at = group.positionInGrid;
    const metal::uint3& grid = group.threadgroupsPerGrid;
    uint32_t* counts = arguments.buffer(0).as<uint32_t>();
    std::atomic_ref(counts[at.x + grid.x * (at.y + grid.y * at.z)]).fetch_add(1, std::memory_order_relaxed);
}

// Copies texel (x, y) of texture 0 to (x + dx, y + dy) of texture 1 for (x, y) inside width x
// height; record at buffer 0.
struct ShiftRecord {
    int32_t dx;
    int32_t dy;
    uint32_t width;
    uint32_t height;
};

inline void shiftTexture(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    const auto& record = arguments.constant<ShiftRecord>(0);
    const metal::texture2d& in = arguments.texture(0);
    const metal::texture2d& out = arguments.texture(1);
    metal::forEachThread(group, [&](metal::uint2 position) {
        if (position.x >= record.width || position.y >= record.height)
            return;
        const metal::uint2 to{uint32_t(int32_t(position.x) + record.dx), uint32_t(int32_t(position.y) + record.dy)};
        if (metal::isUnorm(in.pixelFormat()))
            out.write(in.read(position), to);
        else
            out.write(in.read_uint(position), to);
    });
}

// Copies count words from buffer 0 to buffer 1; record (the count) at 2.
inline void copyWords(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    const uint32_t count = arguments.constant<uint32_t>(2);
    const uint32_t* from = arguments.buffer(0).as<uint32_t>();
    uint32_t* to = arguments.buffer(1).as<uint32_t>();
    metal::forEachThread(group, [&](metal::uint2 position) {
        if (position.x < count)
            to[position.x] = from[position.x];
    });
}

// Throws in the group at the x of its record (buffer 0).
inline void failAt(const metal::KernelArguments& arguments, const metal::Threadgroup& group)
{
    if (group.positionInGrid.x == arguments.constant<uint32_t>(0))
        throw std::runtime_error("toy kernel fault");
}

inline constexpr metal::KernelLibraryEntry kLibrary[] = {
    {"affine", affine},
    {"countInvocations", countInvocations},
    {"countGroups", countGroups},
    {"shiftTexture", shiftTexture},
    {"copyWords", copyWords},
    {"failAt", failAt},
};

// The default device with the toy library and a queue.
struct StandIn {
    NS::SharedPtr<MTL::Device> device = MTL::CreateSystemDefaultDevice();
    NS::SharedPtr<MTL::Library> library = device->newLibrary(kLibrary, nullptr);
    NS::SharedPtr<MTL::CommandQueue> queue = device->newCommandQueue();

    NS::SharedPtr<MTL::ComputePipelineState> pipeline(const char* name) const
    {
        NS::SharedPtr<MTL::Function> function = library->newFunction(name);
        return device->newComputePipelineState(function.get(), nullptr);
    }

    NS::SharedPtr<MTL::Buffer> words(const std::vector<uint32_t>& values) const
    {
        NS::SharedPtr<MTL::Buffer> buffer = device->newBuffer(values.size() * 4, MTL::ResourceStorageModeShared);
        std::memcpy(buffer->contents(), values.data(), values.size() * 4);
        return buffer;
    }
};

inline std::vector<uint32_t> wordsOf(const MTL::Buffer& buffer)
{
    std::vector<uint32_t> values(buffer.length() / 4);
    std::memcpy(values.data(), buffer.contents(), values.size() * 4);
    return values;
}

} // namespace toy
