/*
 * Holds one fault plan and one call counter per host operation, indexed by the operation's enum
 * value under one mutex. onCall counts every call, then uses up the plan's skip before its times.
 */
#include "hosts/premiere/host_faults.h"

namespace premiere_host {

void HostFaults::inject(HostOperation operation, int32_t code, int skip, int times)
{
    std::lock_guard<std::mutex> lock(mutex_);
    plans_[size_t(operation)] = Plan{code, skip, times};
}

void HostFaults::clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    plans_.fill(Plan{});
}

std::optional<int32_t> HostFaults::onCall(HostOperation operation)
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++calls_[size_t(operation)];
    Plan& plan = plans_[size_t(operation)];
    // A plan with no times left, the default one included, lets every call through.
    if (plan.times == 0)
        return std::nullopt;
    if (plan.skip > 0) {
        --plan.skip;
        return std::nullopt;
    }
    // kForever never counts down, so such a plan fails every call from then on.
    if (plan.times != kForever)
        --plan.times;
    return plan.code;
}

int HostFaults::calls(HostOperation operation) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_[size_t(operation)];
}

} // namespace premiere_host
