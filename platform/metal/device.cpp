/*
 * Makes libraries, pipeline states, buffers, textures and queues for a device, returning a null
 * pointer on failure. Library and pipeline failures also fill the caller's error, in
 * MTLLibraryErrorDomain, when one is passed.
 */
#include "platform/metal/device.h"

#include "platform/metal/stand_in_hooks.h"

namespace MTL {
namespace {

constexpr const char* kLibraryErrorDomain = "MTLLibraryErrorDomain";
constexpr NS::Integer kLibraryErrorInternal = 1;
constexpr NS::Integer kLibraryErrorFunctionNotFound = 5;

void setError(NS::SharedPtr<NS::Error>* error, NS::Integer code, std::string description)
{
    // A null error pointer means the caller wants no error, so the description is dropped.
    if (error)
        *error = NS::Error::make(kLibraryErrorDomain, code, std::move(description));
}

} // namespace

Device::Device(std::string name, bool removable, bool lowPower)
    : name_(std::move(name)), removable_(removable), lowPower_(lowPower)
{
}

NS::SharedPtr<Library> Device::newLibrary(std::span<const metal::KernelLibraryEntry> kernels,
                                          NS::SharedPtr<NS::Error>* error) const
{
    // An empty table fails like an unloadable one, with the internal code.
    if (kernels.empty() || detail::libraryLoadFails()) {
        setError(error, kLibraryErrorInternal, "Invalid library file");
        return {};
    }
    return Library::make(kernels);
}

NS::SharedPtr<ComputePipelineState> Device::newComputePipelineState(const Function* function,
                                                                    NS::SharedPtr<NS::Error>* error) const
{
    if (!function) {
        setError(error, kLibraryErrorFunctionNotFound, "Compute function is nil");
        return {};
    }
    // The pipeline copies the function's name and entry, so it does not hold the function.
    return ComputePipelineState::make(*function);
}

NS::SharedPtr<Buffer> Device::newBuffer(NS::UInteger length, ResourceOptions options) const
{
    testing::AllocationRequest request;
    request.length = length;
    // detail::allocationFails sees only the length here; when it reports failure no buffer is
    // made.
    if (detail::allocationFails(request))
        return {};
    return Buffer::allocate(length, options);
}

NS::SharedPtr<Texture> Device::newTexture(const TextureDescriptor* descriptor) const
{
    // A null descriptor gives null without consulting allocationFails.
    if (!descriptor)
        return {};
    testing::AllocationRequest request;
    request.texture = true;
    request.width = descriptor->width();
    request.height = descriptor->height();
    request.pixelFormat = descriptor->pixelFormat();
    if (detail::allocationFails(request))
        return {};
    return Texture::allocate(*descriptor);
}

NS::SharedPtr<CommandQueue> Device::newCommandQueue() const
{
    // TransferPtr takes the object's first reference, so the caller holds the only one.
    return NS::TransferPtr(new CommandQueue);
}

std::vector<NS::SharedPtr<Device>> CopyAllDevices()
{
    return detail::systemDevices().devices;
}

NS::SharedPtr<Device> CreateSystemDefaultDevice()
{
    return detail::systemDevices().systemDefault;
}

} // namespace MTL
