/*
 * Gives tests process-wide control over what the devices and libraries see. One Hooks record,
 * guarded by one mutex, is read through the detail functions that devices and libraries call. It
 * is written by the scoped guards: each guard's constructor installs its override and keeps what
 * it replaced, and its destructor puts that back. Allocation failure is decided by the innermost
 * live guard, which numbers each request it is asked about.
 */
#include "platform/metal/testing_hooks.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/metal/device.h"
#include "platform/metal/stand_in_hooks.h"

namespace MTL {
namespace {

struct Hooks {
    std::mutex mutex;
    std::optional<detail::DeviceList> devices;  // the default device when empty
    std::vector<std::string> missingFunctions;
    // A count rather than a flag, so guards nest: two live guards make it 2, and loading keeps
    // failing until both are gone.
    int libraryLoadFailures = 0;
    // Points at the innermost live guard; each guard keeps the one it replaced in previous_, and
    // its destructor restores it.
    testing::ScopedAllocationFailure* allocationFailure = nullptr;
};

Hooks& hooks()
{
    static Hooks instance;
    return instance;
}

} // namespace

namespace detail {

// Returns a copy of the overriding list made under the lock; otherwise a single CPU device, built
// once on first use, is both the whole list and the system default.
DeviceList systemDevices()
{
    Hooks& state = hooks();
    {
        std::lock_guard lock(state.mutex);
        if (state.devices)
            return *state.devices;
    }
    static const NS::SharedPtr<Device> cpuDevice =
        NS::TransferPtr(new Device("CPU compute stand-in", /*removable=*/false, /*lowPower=*/false));
    return {{cpuDevice}, cpuDevice};
}

bool functionMissing(std::string_view name)
{
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    return std::find(state.missingFunctions.begin(), state.missingFunctions.end(), name) !=
           state.missingFunctions.end();
}

bool libraryLoadFails()
{
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    return state.libraryLoadFailures > 0;
}

bool allocationFails(testing::AllocationRequest request)
{
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    return state.allocationFailure && state.allocationFailure->decide(request);
}

} // namespace detail

namespace testing {

struct ScopedDevices::Saved {
    std::optional<detail::DeviceList> devices;
};

ScopedDevices::ScopedDevices(const std::vector<DeviceDescription>& devices, NS::UInteger systemDefault)
    : saved_(std::make_unique<Saved>())
{
    detail::DeviceList list;
    for (const DeviceDescription& description : devices)
        list.devices.push_back(NS::TransferPtr(new Device(description.name, description.removable, description.lowPower)));
    // An out-of-range index leaves the default null: two devices with systemDefault 5 give a list
    // of two and no default.
    if (systemDefault < list.devices.size())
        list.systemDefault = list.devices[systemDefault];
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    // Keeps whatever was installed, an empty optional included, so the destructor restores exactly
    // the previous state.
    saved_->devices = std::exchange(state.devices, std::move(list));
}

ScopedDevices::~ScopedDevices()
{
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    state.devices = std::move(saved_->devices);
}

ScopedMissingFunction::ScopedMissingFunction(std::string name) : name_(std::move(name))
{
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    // Duplicates are kept and the destructor erases one match, so two guards naming one kernel
    // keep it missing until both are destroyed.
    state.missingFunctions.push_back(name_);
}

ScopedMissingFunction::~ScopedMissingFunction()
{
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    state.missingFunctions.erase(std::find(state.missingFunctions.begin(), state.missingFunctions.end(), name_));
}

ScopedLibraryLoadFailure::ScopedLibraryLoadFailure()
{
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    ++state.libraryLoadFailures;
}

ScopedLibraryLoadFailure::~ScopedLibraryLoadFailure()
{
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    --state.libraryLoadFailures;
}

ScopedAllocationFailure::ScopedAllocationFailure(Predicate fails) : fails_(std::move(fails))
{
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    previous_ = std::exchange(state.allocationFailure, this);
}

ScopedAllocationFailure::~ScopedAllocationFailure()
{
    Hooks& state = hooks();
    std::lock_guard lock(state.mutex);
    state.allocationFailure = previous_;
}

ScopedAllocationFailure::Predicate ScopedAllocationFailure::atIndex(NS::UInteger index)
{
    return [index](const AllocationRequest& request) { return request.index == index; };
}

ScopedAllocationFailure::Predicate ScopedAllocationFailure::always()
{
    return [](const AllocationRequest&) { return true; };
}

NS::UInteger ScopedAllocationFailure::requests() const
{
    std::lock_guard lock(hooks().mutex);
    return requests_;
}

bool ScopedAllocationFailure::decide(AllocationRequest& request)
{
    // allocationFails holds the hooks' lock while calling this, so numbering is serialized; a
    // request counts whether or not it fails, and an outer guard's count stands still while an
    // inner guard lives.
    request.index = requests_++;
    return fails_(request);
}

} // namespace testing
} // namespace MTL
