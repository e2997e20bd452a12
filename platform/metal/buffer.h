#pragma once

// A buffer: bytes that kernels read and write, and that the CPU sees unless the storage is private.

#include "platform/metal/resource.h"
#include "platform/metal/texture.h"
#include "platform/metal/zeroed_bytes.h"

namespace MTL {

class Buffer : public Resource {
public:
    // The longest buffer a device makes.
    static constexpr NS::UInteger kMaxLength = NS::UInteger(1) << 32;

    // Null when the length is 0 or above kMaxLength, or the memory cannot be had. The bytes start
    // zeroed.
    static NS::SharedPtr<Buffer> allocate(NS::UInteger length, ResourceOptions options);

    // The CPU address of the bytes; null for private storage, which only kernels and blits reach.
    void* contents() const;
    NS::UInteger length() const { return length_; }

    // What a kernel sees when the buffer is bound at offset (at most the length).
    metal::device_buffer shaderView(NS::UInteger offset) const;

    // A texture whose texels are this buffer's bytes from offset on, rows bytesPerRow apart: what
    // the CPU writes into the buffer, kernels read from the texture. Null when the descriptor does
    // not describe a texture (Texture::allocate) or its rows do not fit the buffer.
    NS::SharedPtr<Texture> newTexture(const TextureDescriptor* descriptor, NS::UInteger offset,
                                      NS::UInteger bytesPerRow) const;

private:
    Buffer(detail::ZeroedBytes bytes, NS::UInteger length, StorageMode storageMode);

    detail::ZeroedBytes bytes_;
    NS::UInteger length_;
};

} // namespace MTL
