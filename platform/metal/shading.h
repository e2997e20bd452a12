#pragma once

// What a compute kernel sees of the GPU, for kernels that run on the CPU: vector types, 2D texture
// views with the GPU's format conversions, and the arguments bound to a dispatch.
//
// A kernel is written as on the GPU: one function computes one invocation from its position in the
// grid and its bound buffers, textures and constant record. A library entry (KernelEntry) runs
// every invocation of one threadgroup; the command buffer runs the threadgroups of a dispatch in
// parallel and joins them before the next command.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace metal {

struct uint2 {
    uint32_t x = 0;
    uint32_t y = 0;
};

struct uint3 {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
};

struct uint4 {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t w = 0;
};

struct float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// The texel formats the codec uses.
enum class PixelFormat : uint32_t {
    Invalid = 0,
    RGBA8Unorm,
    RGBA16Unorm,
    R32Uint,
    RG32Uint,
    RGBA32Uint,
};

constexpr size_t bytesPerTexel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::RGBA8Unorm: return 4;
    case PixelFormat::RGBA16Unorm: return 8;
    case PixelFormat::R32Uint: return 4;
    case PixelFormat::RG32Uint: return 8;
    case PixelFormat::RGBA32Uint: return 16;
    default: return 0;
    }
}

constexpr bool isUnorm(PixelFormat format)
{
    return format == PixelFormat::RGBA8Unorm || format == PixelFormat::RGBA16Unorm;
}

namespace detail {

// v / 255 for every 8-bit value, in single precision: the unorm read without a division per channel.
struct Unorm8Table {
    float value[256];
    constexpr Unorm8Table() : value()
    {
        for (int i = 0; i < 256; ++i)
            value[i] = float(i) / 255.0f;
    }
};
inline constexpr Unorm8Table kUnorm8;

// Float to unsigned normalised: clamp to [0, 1], scale, round to nearest even.
template <typename T>
inline T toUnorm(float value, float scale)
{
    if (!(value > 0.0f))  // also NaN
        return 0;
    if (value >= 1.0f)
        return T(scale);
    return T(std::nearbyint(value * scale));
}

} // namespace detail

// A kernel's view of a 2D texture: texels row by row, tightly packed, rowBytes apart.
// Reads outside the texture give 0; writes outside are dropped.
// Unorm formats read as v/255 or v/65535 in single precision; missing components of the uint
// formats read as 0 (alpha as 1).
class texture2d {
public:
    texture2d() = default;
    texture2d(uint8_t* texels, uint32_t width, uint32_t height, size_t rowBytes, PixelFormat format)
        : texels_(texels), width_(width), height_(height), rowBytes_(rowBytes), format_(format)
    {
    }

    uint32_t get_width() const { return width_; }
    uint32_t get_height() const { return height_; }
    PixelFormat pixelFormat() const { return format_; }
    bool valid() const { return texels_ != nullptr; }

    // The texels of row y, for kernels that walk rows themselves; null outside the texture.
    uint8_t* row(uint32_t y) const { return texels_ && y < height_ ? texels_ + size_t(y) * rowBytes_ : nullptr; }
    size_t rowBytes() const { return rowBytes_; }
    // What read gives for an 8-bit or 16-bit unorm channel value.
    static float unorm8(uint8_t value) { return detail::kUnorm8.value[value]; }
    static float unorm16(uint16_t value) { return value / 65535.0f; }

    float4 read(uint2 position) const
    {
        const uint8_t* texel = at(position);
        if (!texel)
            return {};
        switch (format_) {
        case PixelFormat::RGBA8Unorm:
            return {unorm8(texel[0]), unorm8(texel[1]), unorm8(texel[2]), unorm8(texel[3])};
        case PixelFormat::RGBA16Unorm: {
            uint16_t v[4];
            std::memcpy(v, texel, sizeof v);
            return {unorm16(v[0]), unorm16(v[1]), unorm16(v[2]), unorm16(v[3])};
        }
        default: return {};
        }
    }

    uint4 read_uint(uint2 position) const
    {
        const uint8_t* texel = at(position);
        if (!texel)
            return {};
        uint32_t v[4] = {0, 0, 0, 1};
        switch (format_) {
        case PixelFormat::R32Uint: std::memcpy(v, texel, 4); break;
        case PixelFormat::RG32Uint: std::memcpy(v, texel, 8); break;
        case PixelFormat::RGBA32Uint: std::memcpy(v, texel, 16); break;
        default: return {};
        }
        return {v[0], v[1], v[2], v[3]};
    }

    void write(float4 value, uint2 position) const
    {
        uint8_t* texel = at(position);
        if (!texel)
            return;
        switch (format_) {
        case PixelFormat::RGBA8Unorm:
            texel[0] = detail::toUnorm<uint8_t>(value.x, 255.0f);
            texel[1] = detail::toUnorm<uint8_t>(value.y, 255.0f);
            texel[2] = detail::toUnorm<uint8_t>(value.z, 255.0f);
            texel[3] = detail::toUnorm<uint8_t>(value.w, 255.0f);
            break;
        case PixelFormat::RGBA16Unorm: {
            const uint16_t v[4] = {detail::toUnorm<uint16_t>(value.x, 65535.0f),
                                   detail::toUnorm<uint16_t>(value.y, 65535.0f),
                                   detail::toUnorm<uint16_t>(value.z, 65535.0f),
                                   detail::toUnorm<uint16_t>(value.w, 65535.0f)};
            std::memcpy(texel, v, sizeof v);
            break;
        }
        default: break;
        }
    }

    void write(uint4 value, uint2 position) const
    {
        uint8_t* texel = at(position);
        if (!texel)
            return;
        const uint32_t v[4] = {value.x, value.y, value.z, value.w};
        switch (format_) {
        case PixelFormat::R32Uint: std::memcpy(texel, v, 4); break;
        case PixelFormat::RG32Uint: std::memcpy(texel, v, 8); break;
        case PixelFormat::RGBA32Uint: std::memcpy(texel, v, 16); break;
        default: break;
        }
    }

private:
    uint8_t* at(uint2 position) const
    {
        if (!texels_ || position.x >= width_ || position.y >= height_)
            return nullptr;
        return texels_ + size_t(position.y) * rowBytes_ + size_t(position.x) * bytesPerTexel(format_);
    }

    uint8_t* texels_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    size_t rowBytes_ = 0;
    PixelFormat format_ = PixelFormat::Invalid;
};

// A kernel's view of a bound buffer (device memory): its bytes from the bound offset on.
struct device_buffer {
    uint8_t* contents = nullptr;
    size_t length = 0;

    template <typename T>
    T* as() const
    {
        return reinterpret_cast<T*>(contents);
    }
};

// The arguments bound to one dispatch, by index, as the kernel sees them.
struct KernelArguments {
    static constexpr unsigned kMaxBuffers = 31;
    static constexpr unsigned kMaxTextures = 31;

    // setBytes: a copy taken when it was set (empty when nothing was set at that index).
    const void* bytes[kMaxBuffers] = {};
    size_t bytesLength[kMaxBuffers] = {};
    device_buffer buffers[kMaxBuffers] = {};
    texture2d textures[kMaxTextures] = {};

    // The constant record at index, or a zero record when none of that size was set.
    template <typename T>
    const T& constant(unsigned index) const
    {
        static const T zero{};
        if (index >= kMaxBuffers || !bytes[index] || bytesLength[index] < sizeof(T))
            return zero;
        return *static_cast<const T*>(bytes[index]);
    }
    device_buffer buffer(unsigned index) const { return index < kMaxBuffers ? buffers[index] : device_buffer{}; }
    const texture2d& texture(unsigned index) const
    {
        static const texture2d none;
        return index < kMaxTextures ? textures[index] : none;
    }
};

// One threadgroup of a dispatch.
struct Threadgroup {
    uint3 positionInGrid;        // threadgroup_position_in_grid
    uint3 threadsPerThreadgroup;  // threads_per_threadgroup
    uint3 threadgroupsPerGrid;    // threadgroups_per_grid
};

// What a library holds per kernel: runs every invocation of one threadgroup.
using KernelEntry = void (*)(const KernelArguments& arguments, const Threadgroup& group);

struct KernelLibraryEntry {
    const char* name;
    KernelEntry entry;
};

// Runs a per-invocation kernel over one threadgroup, in row order within the group.
template <typename Invocation>
inline void forEachThread(const Threadgroup& group, Invocation&& invocation)
{
    for (uint32_t z = 0; z < group.threadsPerThreadgroup.z; ++z)
        for (uint32_t y = 0; y < group.threadsPerThreadgroup.y; ++y)
            for (uint32_t x = 0; x < group.threadsPerThreadgroup.x; ++x)
                invocation(uint2{group.positionInGrid.x * group.threadsPerThreadgroup.x + x,
                                 group.positionInGrid.y * group.threadsPerThreadgroup.y + y});
}

} // namespace metal
