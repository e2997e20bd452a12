/*
 * A Buffer owns zeroed bytes of a fixed length. It exposes them as a CPU pointer, as a kernel view
 * from an offset, or as the storage under a texture.
 */
#include "platform/metal/buffer.h"

namespace MTL {

Buffer::Buffer(detail::ZeroedBytes bytes, NS::UInteger length, StorageMode storageMode)
    : Resource(storageMode), bytes_(std::move(bytes)), length_(length)
{
}

NS::SharedPtr<Buffer> Buffer::allocate(NS::UInteger length, ResourceOptions options)
{
    if (length == 0 || length > kMaxLength)
        return {};
    detail::ZeroedBytes bytes = detail::allocateZeroed(length);
    if (!bytes)
        return {};
    // The storage mode is bits 4 to 7 of the options; for example, options 0x20 give mode 2.
    const auto storageMode = StorageMode((options >> 4) & 0xF);
    return NS::TransferPtr(new Buffer(std::move(bytes), length, storageMode));
}

void* Buffer::contents() const
{
    // Private storage hides the bytes from the CPU; shaderView still gives them to kernels and
    // fills.
    return storageMode() == StorageModePrivate ? nullptr : bytes_.get();
}

metal::device_buffer Buffer::shaderView(NS::UInteger offset) const
{
    // The caller keeps offset at most the length; the view spans the rest, e.g. length 64 at
    // offset 16 gives 48 bytes.
    return {bytes_.get() + offset, length_ - offset};
}

NS::SharedPtr<Texture> Buffer::newTexture(const TextureDescriptor* descriptor, NS::UInteger offset,
                                          NS::UInteger bytesPerRow) const
{
    // A null descriptor yields a null texture rather than a fault.
    return descriptor ? Texture::over(*descriptor, *this, offset, bytesPerRow) : NS::SharedPtr<Texture>{};
}

} // namespace MTL
