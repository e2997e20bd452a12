#pragma once

// Hooks for tests: the system's device list, kernels that libraries do not find, library loading
// and resource allocation that fail. Each hook holds while its guard lives, process-wide, and the
// previous state comes back when the guard goes; guards nest.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/metal/metal_types.h"

namespace MTL::testing {

struct DeviceDescription {
    std::string name;
    bool removable = false;
    bool lowPower = false;
};

// The system's devices become the listed ones, in list order (none for an empty list); the
// system default device is the one at systemDefault (none for an empty list).
class ScopedDevices {
public:
    explicit ScopedDevices(const std::vector<DeviceDescription>& devices, NS::UInteger systemDefault = 0);
    ~ScopedDevices();
    ScopedDevices(const ScopedDevices&) = delete;
    ScopedDevices& operator=(const ScopedDevices&) = delete;

private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

// Libraries find no kernel of this name.
class ScopedMissingFunction {
public:
    explicit ScopedMissingFunction(std::string name);
    ~ScopedMissingFunction();
    ScopedMissingFunction(const ScopedMissingFunction&) = delete;
    ScopedMissingFunction& operator=(const ScopedMissingFunction&) = delete;

private:
    std::string name_;
};

// Every library fails to load.
class ScopedLibraryLoadFailure {
public:
    ScopedLibraryLoadFailure();
    ~ScopedLibraryLoadFailure();
    ScopedLibraryLoadFailure(const ScopedLibraryLoadFailure&) = delete;
    ScopedLibraryLoadFailure& operator=(const ScopedLibraryLoadFailure&) = delete;
};

// One request for a buffer or texture. Labels are set only after a resource is made, so a test
// picks the request by its place in the order of creation, or by its size and format.
struct AllocationRequest {
    NS::UInteger index = 0;  // requests since the guard was made, buffers and textures alike, from 0
    bool texture = false;
    NS::UInteger length = 0;  // buffers
    NS::UInteger width = 0;   // textures
    NS::UInteger height = 0;
    PixelFormat pixelFormat = PixelFormatInvalid;
};

// Requests for which fails answers true give null, as when memory runs out. The innermost guard
// decides; fails is called under a process-wide lock and must not make resources itself.
class ScopedAllocationFailure {
public:
    using Predicate = std::function<bool(const AllocationRequest&)>;

    explicit ScopedAllocationFailure(Predicate fails);
    ~ScopedAllocationFailure();
    ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
    ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;

    // Fails the request at index (from 0) alone.
    static Predicate atIndex(NS::UInteger index);
    // Fails every request.
    static Predicate always();

    // Requests seen so far.
    NS::UInteger requests() const;
    // Counts the request, numbering it, and answers whether it fails; called by the device.
    bool decide(AllocationRequest& request);

private:
    Predicate fails_;
    NS::UInteger requests_ = 0;  // under the hooks' lock
    ScopedAllocationFailure* previous_;
};

} // namespace MTL::testing
