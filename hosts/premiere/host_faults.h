#pragma once

#include "hosts/premiere/host_operation.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

namespace premiere_host {

// Counts the plug-in's calls of each host operation and makes chosen calls fail with a chosen
// code. Operations that answer no code (allocations, disposals) fail in their own way: an
// allocation answers null. Any thread may call.
class HostFaults {
public:
    static constexpr int kForever = -1;

    // The call `skip` calls from now fails with `code`, and so do the `times - 1` after it
    // (kForever: every call from there on). Replaces an earlier plan for the operation.
    void inject(HostOperation operation, int32_t code, int skip = 0, int times = 1);
    void clear();

    // Counts one call; the code it is to fail with, if any.
    std::optional<int32_t> onCall(HostOperation operation);
    int calls(HostOperation operation) const;

private:
    struct Plan {
        int32_t code = 0;
        int skip = 0;
        int times = 0;
    };
    static constexpr size_t kOperations = size_t(HostOperation::Count);

    mutable std::mutex mutex_;
    std::array<Plan, kOperations> plans_{};
    std::array<int, kOperations> calls_{};
};

} // namespace premiere_host
