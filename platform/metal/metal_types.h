/*
 * Value types for sizes, origins and regions, plus the option constants callers pass to the
 * platform. Texel formats alias the kernels' own enumeration, so one set of values serves both
 * sides.
 */
#pragma once

// Plain values of the compute platform: sizes, regions and the option enumerations.

#include "platform/metal/ns_object.h"
#include "platform/metal/shading.h"

namespace MTL {

// Every side defaults to 0, so a default Size is an empty extent.
struct Size {
    NS::UInteger width = 0;
    NS::UInteger height = 0;
    NS::UInteger depth = 0;

    Size() = default;
    Size(NS::UInteger w, NS::UInteger h, NS::UInteger d) : width(w), height(h), depth(d) {}
    static Size Make(NS::UInteger w, NS::UInteger h, NS::UInteger d) { return {w, h, d}; }
};

struct Origin {
    NS::UInteger x = 0;
    NS::UInteger y = 0;
    NS::UInteger z = 0;

    Origin() = default;
    Origin(NS::UInteger ox, NS::UInteger oy, NS::UInteger oz) : x(ox), y(oy), z(oz) {}
};

struct Region {
    Origin origin;
    Size size;

    Region() = default;
    // A 2D region sits at z 0 with depth 1: Make2D(0, 0, 640, 480) gives origin (0, 0, 0) and size
    // 640 x 480 x 1.
    Region(NS::UInteger x, NS::UInteger y, NS::UInteger width, NS::UInteger height)
        : origin(x, y, 0), size(width, height, 1)
    {
    }
    static Region Make2D(NS::UInteger x, NS::UInteger y, NS::UInteger width, NS::UInteger height)
    {
        return {x, y, width, height};
    }
};

// The texel formats are those the kernels see.
using PixelFormat = metal::PixelFormat;
inline constexpr PixelFormat PixelFormatInvalid = PixelFormat::Invalid;
inline constexpr PixelFormat PixelFormatRGBA8Unorm = PixelFormat::RGBA8Unorm;
inline constexpr PixelFormat PixelFormatRGBA16Unorm = PixelFormat::RGBA16Unorm;
inline constexpr PixelFormat PixelFormatR32Uint = PixelFormat::R32Uint;
inline constexpr PixelFormat PixelFormatRG32Uint = PixelFormat::RG32Uint;
inline constexpr PixelFormat PixelFormatRGBA32Uint = PixelFormat::RGBA32Uint;

// 2D is the only texture type, matching the texture2d view kernels see.
enum TextureType : NS::UInteger {
    TextureType2D = 2,
};

using TextureUsage = NS::UInteger;
// Bit flags that combine by OR: ShaderRead | ShaderWrite is 3.
enum : TextureUsage {
    TextureUsageUnknown = 0,
    TextureUsageShaderRead = 1,
    TextureUsageShaderWrite = 2,
};

enum StorageMode : NS::UInteger {
    StorageModeShared = 0,
    StorageModeManaged = 1,
    StorageModePrivate = 2,
};

using ResourceOptions = NS::UInteger;
enum : ResourceOptions {
    ResourceCPUCacheModeDefaultCache = 0,
    ResourceCPUCacheModeWriteCombined = 1,
    // The storage mode sits in bits 4 and up, clear of the cache mode in the low bits, so both
    // combine by OR: Managed | WriteCombined is 16 | 1 = 17.
    ResourceStorageModeShared = NS::UInteger(StorageModeShared) << 4,
    ResourceStorageModeManaged = NS::UInteger(StorageModeManaged) << 4,
    ResourceStorageModePrivate = NS::UInteger(StorageModePrivate) << 4,
};

enum DispatchType : NS::UInteger {
    DispatchTypeSerial = 0,
    DispatchTypeConcurrent = 1,
};

enum CommandBufferStatus : NS::UInteger {
    CommandBufferStatusNotEnqueued = 0,
    CommandBufferStatusEnqueued = 1,
    CommandBufferStatusCommitted = 2,
    CommandBufferStatusScheduled = 3,
    CommandBufferStatusCompleted = 4,
    CommandBufferStatusError = 5,
};

} // namespace MTL
