/*
 * Makes 2D textures whose texels lie row by row, pitch_ bytes apart, either in zeroed, tightly
 * packed memory of their own (allocate) or inside a buffer's bytes (over). Both factories first
 * run describable and return null on any failure instead of throwing. CPU copies through
 * replaceRegion and getBytes are validated by checkCopy, which throws on misuse, then copied row
 * by row through copyRows. shaderView hands kernels the texel pointer, size, pitch and format.
 */
#include "platform/metal/texture.h"

#include "platform/metal/buffer.h"
#include "platform/metal/threadgroup_pool.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace MTL {

Texture::Texture(detail::ZeroedBytes texels, const TextureDescriptor& descriptor)
    : Resource(descriptor.storageMode()), ownTexels_(std::move(texels)), texels_(ownTexels_.get()),
      pitch_(descriptor.width() * metal::bytesPerTexel(descriptor.pixelFormat())), width_(descriptor.width()),
      height_(descriptor.height()), pixelFormat_(descriptor.pixelFormat()), usage_(descriptor.usage())
{
}

// The storage mode comes from the buffer, not the descriptor; buffer_ keeps the buffer referenced
// so texels, which point into its bytes, stay valid while the texture lives.
Texture::Texture(const Buffer& buffer, uint8_t* texels, NS::UInteger bytesPerRow, const TextureDescriptor& descriptor)
    : Resource(buffer.storageMode()), buffer_(NS::RetainPtr(&buffer)), texels_(texels), pitch_(bytesPerRow),
      width_(descriptor.width()), height_(descriptor.height()), pixelFormat_(descriptor.pixelFormat()),
      usage_(descriptor.usage())
{
}

bool Texture::describable(const TextureDescriptor& descriptor)
{
    // Width, height and bytes per texel are nonzero past this check, which over relies on when it
    // subtracts 1 from the height and divides by bytesPerRow.
    return descriptor.textureType() == TextureType2D && metal::bytesPerTexel(descriptor.pixelFormat()) != 0 &&
           descriptor.width() != 0 && descriptor.height() != 0 && descriptor.width() <= kMaxDimension &&
           descriptor.height() <= kMaxDimension;
}

NS::SharedPtr<Texture> Texture::over(const TextureDescriptor& descriptor, const Buffer& buffer, NS::UInteger offset,
                                     NS::UInteger bytesPerRow)
{
    if (!describable(descriptor))
        return {};
    const NS::UInteger rowBytes = descriptor.width() * metal::bytesPerTexel(descriptor.pixelFormat());
    // The last row ends within the buffer.
    if (bytesPerRow < rowBytes || offset > buffer.length() || buffer.length() - offset < rowBytes ||
        (buffer.length() - offset - rowBytes) / bytesPerRow < descriptor.height() - 1)
        return {};
    // The texels are the buffer's own bytes from offset on, so CPU writes to the buffer show up in
    // the texture.
    auto* texels = static_cast<uint8_t*>(buffer.shaderView(offset).contents);
    return NS::TransferPtr(new Texture(buffer, texels, bytesPerRow, descriptor));
}

NS::SharedPtr<Texture> Texture::allocate(const TextureDescriptor& descriptor)
{
    if (!describable(descriptor))
        return {};
    const NS::UInteger texelBytes = metal::bytesPerTexel(descriptor.pixelFormat());
    // Tightly packed, width × height × texelBytes: 1920 × 1080 in a 4-byte format is 8,294,400
    // bytes, with both sides bounded by kMaxDimension.
    detail::ZeroedBytes texels = detail::allocateZeroed(descriptor.width() * descriptor.height() * texelBytes);
    if (!texels)
        return {};
    return NS::TransferPtr(new Texture(std::move(texels), descriptor));
}

NS::UInteger Texture::checkCopy(const char* operation, const Region& region, NS::UInteger mipmapLevel,
                                const void* bytes, NS::UInteger bytesPerRow) const
{
    const NS::UInteger rowBytes = region.size.width * metal::bytesPerTexel(pixelFormat_);
    const auto fault = [&](const char* what) {
        throw std::logic_error(std::string(operation) + " on texture \"" + label() + "\": " + what);
    };
    if (storageMode() == StorageModePrivate)
        fault("private storage is out of the CPU's reach");
    if (mipmapLevel != 0)
        fault("no such mipmap level");
    // Each origin is compared before the size so the subtraction cannot wrap: width 100, origin.x
    // 90, size.width 20 fails because 20 > 10.
    if (region.origin.z != 0 || region.size.depth != 1 || region.origin.x > width_ ||
        region.size.width > width_ - region.origin.x || region.origin.y > height_ ||
        region.size.height > height_ - region.origin.y)
        fault("region outside the texture");
    if (bytesPerRow < rowBytes)
        fault("bytesPerRow shorter than a row of the region");
    // Null bytes pass only for a region with no width or no height, where nothing is read or
    // written.
    if (!bytes && region.size.width != 0 && region.size.height != 0)
        fault("no bytes");
    return pitch_;
}

void Texture::replaceRegion(Region region, NS::UInteger mipmapLevel, const void* bytes, NS::UInteger bytesPerRow)
{
    const NS::UInteger pitch = checkCopy("replaceRegion", region, mipmapLevel, bytes, bytesPerRow);
    const NS::UInteger texelBytes = metal::bytesPerTexel(pixelFormat_);
    const auto* source = static_cast<const uint8_t*>(bytes);
    detail::copyRows(region.size.height, region.size.width * texelBytes, [&](NS::UInteger row) {
        // Row r of the region lands at (origin.y + r) × pitch + origin.x × texelBytes: origin (2,
        // 3), 4-byte texels and pitch 40 put row 0 at byte 128, while the source advances by the
        // caller's bytesPerRow.
        std::memcpy(texels_ + (region.origin.y + row) * pitch + region.origin.x * texelBytes,
                    source + row * bytesPerRow, region.size.width * texelBytes);
    });
}

void Texture::getBytes(void* bytes, NS::UInteger bytesPerRow, Region region, NS::UInteger mipmapLevel) const
{
    const NS::UInteger pitch = checkCopy("getBytes", region, mipmapLevel, bytes, bytesPerRow);
    const NS::UInteger texelBytes = metal::bytesPerTexel(pixelFormat_);
    auto* target = static_cast<uint8_t*>(bytes);
    detail::copyRows(region.size.height, region.size.width * texelBytes, [&](NS::UInteger row) {
        std::memcpy(target + row * bytesPerRow,
                    texels_ + (region.origin.y + row) * pitch + region.origin.x * texelBytes,
                    region.size.width * texelBytes);
    });
}

metal::texture2d Texture::shaderView() const
{
    // describable bounds width and height by kMaxDimension, so narrowing them to uint32_t keeps
    // their values.
    return metal::texture2d(texels_, uint32_t(width_), uint32_t(height_), pitch_, pixelFormat_);
}

} // namespace MTL
