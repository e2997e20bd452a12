#pragma once

// A library of kernels, the functions found in it, and the pipeline states made from them.

#include <span>
#include <string>
#include <string_view>

#include "platform/metal/ns_error.h"
#include "platform/metal/metal_types.h"

namespace MTL {

class Function : public NS::Object {
public:
    const std::string& name() const { return name_; }
    metal::KernelEntry entry() const { return entry_; }

private:
    friend class Library;
    Function(std::string name, metal::KernelEntry entry) : name_(std::move(name)), entry_(entry) {}

    std::string name_;
    metal::KernelEntry entry_;
};

// Finds kernels by name in a table of library entries, used in place: the table must outlive
// the library and everything made from it.
class Library : public NS::Object {
public:
    static NS::SharedPtr<Library> make(std::span<const metal::KernelLibraryEntry> kernels);

    // Null when the library holds no kernel of that name.
    NS::SharedPtr<Function> newFunction(std::string_view name) const;

private:
    explicit Library(std::span<const metal::KernelLibraryEntry> kernels) : kernels_(kernels) {}

    std::span<const metal::KernelLibraryEntry> kernels_;
};

class ComputePipelineState : public NS::Object {
public:
    // The largest group a dispatch of this pipeline may ask for.
    static constexpr NS::UInteger kMaxTotalThreadsPerThreadgroup = 1024;

    static NS::SharedPtr<ComputePipelineState> make(const Function& function);

    NS::UInteger maxTotalThreadsPerThreadgroup() const { return kMaxTotalThreadsPerThreadgroup; }
    const std::string& functionName() const { return functionName_; }
    metal::KernelEntry entry() const { return entry_; }

private:
    ComputePipelineState(std::string functionName, metal::KernelEntry entry)
        : functionName_(std::move(functionName)), entry_(entry)
    {
    }

    std::string functionName_;
    metal::KernelEntry entry_;
};

} // namespace MTL
