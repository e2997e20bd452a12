#pragma once

// A compute device and the list of the system's devices. Every device runs its kernels on the
// CPU, on the process-wide thread pool.

#include <span>
#include <string>
#include <vector>

#include "platform/metal/buffer.h"
#include "platform/metal/command_queue.h"
#include "platform/metal/library.h"
#include "platform/metal/texture.h"

namespace MTL {

class Device : public NS::Object {
public:
    Device(std::string name, bool removable, bool lowPower);

    const std::string& name() const { return name_; }
    bool isRemovable() const { return removable_; }
    bool isLowPower() const { return lowPower_; }
    NS::UInteger maxBufferLength() const { return Buffer::kMaxLength; }

    // The library bytes are the codec's table of kernels, used in place. Null, with error set,
    // when the table is empty or cannot be loaded.
    NS::SharedPtr<Library> newLibrary(std::span<const metal::KernelLibraryEntry> kernels,
                                      NS::SharedPtr<NS::Error>* error) const;
    // Null, with error set, when there is no function.
    NS::SharedPtr<ComputePipelineState> newComputePipelineState(const Function* function,
                                                                NS::SharedPtr<NS::Error>* error) const;

    // Null when the resource cannot be made (see Buffer::allocate, Texture::allocate).
    NS::SharedPtr<Buffer> newBuffer(NS::UInteger length, ResourceOptions options) const;
    NS::SharedPtr<Texture> newTexture(const TextureDescriptor* descriptor) const;

    NS::SharedPtr<CommandQueue> newCommandQueue() const;

private:
    std::string name_;
    bool removable_;
    bool lowPower_;
};

// The system's devices in the system's order; by default one device, "CPU compute stand-in".
std::vector<NS::SharedPtr<Device>> CopyAllDevices();
// Null when the system has no device.
NS::SharedPtr<Device> CreateSystemDefaultDevice();

} // namespace MTL
