#pragma once

// 2D textures and the descriptor they are made from.

#include "platform/metal/resource.h"
#include "platform/metal/zeroed_bytes.h"

namespace MTL {

class Buffer;

// Settings carry over from one texture to the next when a descriptor is reused.
class TextureDescriptor {
public:
    void setTextureType(TextureType type) { textureType_ = type; }
    TextureType textureType() const { return textureType_; }
    void setWidth(NS::UInteger width) { width_ = width; }
    NS::UInteger width() const { return width_; }
    void setHeight(NS::UInteger height) { height_ = height; }
    NS::UInteger height() const { return height_; }
    void setPixelFormat(PixelFormat format) { pixelFormat_ = format; }
    PixelFormat pixelFormat() const { return pixelFormat_; }
    void setUsage(TextureUsage usage) { usage_ = usage; }
    TextureUsage usage() const { return usage_; }
    void setStorageMode(StorageMode mode) { storageMode_ = mode; }
    StorageMode storageMode() const { return storageMode_; }

private:
    TextureType textureType_ = TextureType2D;
    NS::UInteger width_ = 1;
    NS::UInteger height_ = 1;
    PixelFormat pixelFormat_ = PixelFormatRGBA8Unorm;
    TextureUsage usage_ = TextureUsageShaderRead;
    StorageMode storageMode_ = StorageModeManaged;
};

// Texels row by row, zeroed when made: tightly packed in memory of the texture's own, or rows
// bytesPerRow apart in a buffer's bytes (Buffer::newTexture), where the CPU writes them through the
// buffer. The CPU reaches them through replaceRegion and getBytes unless the storage is private.
class Texture : public Resource {
public:
    // The widest and highest texture a device makes.
    static constexpr NS::UInteger kMaxDimension = 16384;

    // Null when the descriptor asks for anything but a 2D texture of 1 to kMaxDimension texels
    // each way in one of the known pixel formats, or the memory cannot be had.
    static NS::SharedPtr<Texture> allocate(const TextureDescriptor& descriptor);
    // The same over the bytes of `buffer` from offset on, rows bytesPerRow apart, keeping the buffer
    // alive. Null also when the rows do not fit the buffer or are shorter than a row of texels.
    static NS::SharedPtr<Texture> over(const TextureDescriptor& descriptor, const Buffer& buffer, NS::UInteger offset,
                                       NS::UInteger bytesPerRow);

    TextureType textureType() const { return TextureType2D; }
    NS::UInteger width() const { return width_; }
    NS::UInteger height() const { return height_; }
    PixelFormat pixelFormat() const { return pixelFormat_; }
    TextureUsage usage() const { return usage_; }

    // CPU to texture and back, region by region, rows bytesPerRow apart in the CPU's memory
    // (at least the region's row of texels). Only mipmap level 0 exists. A region outside the
    // texture, a too short row or a private texture is a programming fault: std::logic_error.
    void replaceRegion(Region region, NS::UInteger mipmapLevel, const void* bytes, NS::UInteger bytesPerRow);
    void getBytes(void* bytes, NS::UInteger bytesPerRow, Region region, NS::UInteger mipmapLevel) const;

    // What a kernel sees when the texture is bound.
    metal::texture2d shaderView() const;

private:
    Texture(detail::ZeroedBytes texels, const TextureDescriptor& descriptor);
    Texture(const Buffer& buffer, uint8_t* texels, NS::UInteger bytesPerRow, const TextureDescriptor& descriptor);
    static bool describable(const TextureDescriptor& descriptor);

    // The texture's row length in bytes after checking a CPU copy of region.
    NS::UInteger checkCopy(const char* operation, const Region& region, NS::UInteger mipmapLevel,
                           const void* bytes, NS::UInteger bytesPerRow) const;

    detail::ZeroedBytes ownTexels_;    // empty over a buffer
    NS::SharedPtr<const Buffer> buffer_;  // the buffer whose bytes the texels are, if any
    uint8_t* texels_;
    NS::UInteger pitch_;                // bytes from one row to the next
    NS::UInteger width_;
    NS::UInteger height_;
    PixelFormat pixelFormat_;
    TextureUsage usage_;
};

} // namespace MTL
