/*
 * Builds libraries over a caller's kernel table and looks kernels up in it by name; functions and
 * pipeline states copy the name and entry they need.
 */
#include "platform/metal/library.h"

#include "platform/metal/stand_in_hooks.h"

namespace MTL {

NS::SharedPtr<Library> Library::make(std::span<const metal::KernelLibraryEntry> kernels)
{
    return NS::TransferPtr(new Library(kernels));
}

NS::SharedPtr<Function> Library::newFunction(std::string_view name) const
{
    if (detail::functionMissing(name))
        return {};
    // A linear scan: the first entry with that name wins, and entries lacking a name or an entry
    // are skipped.
    for (const metal::KernelLibraryEntry& kernel : kernels_)
        if (kernel.name && kernel.entry && name == kernel.name)
            return NS::TransferPtr(new Function(kernel.name, kernel.entry));
    return {};
}

NS::SharedPtr<ComputePipelineState> ComputePipelineState::make(const Function& function)
{
    return NS::TransferPtr(new ComputePipelineState(function.name(), function.entry()));
}

} // namespace MTL
