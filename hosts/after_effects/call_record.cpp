/*
 * Counts every host call, keeps the failures a test asked for and lists noted misuses. enter is
 * the one path each recorded call takes: it counts the call before consulting the failure table,
 * so a call that is failed still shows in count.
 */
#include "hosts/after_effects/call_record.h"

namespace ae_host {

void CallRecord::failCall(const std::string& function, A_Err error, int skip)
{
    failures_[function] = Failure{error, skip, false};
}

void CallRecord::failEveryCall(const std::string& function, A_Err error)
{
    failures_[function] = Failure{error, 0, true};
}

void CallRecord::clearFailures()
{
    failures_.clear();
}

A_Err CallRecord::enter(const std::string& function)
{
    ++calls_[function];
    const auto failure = failures_.find(function);
    if (failure == failures_.end())
        return A_Err_NONE;
    // A one-shot failure lets `skip` calls work first, so failCall(f, e, 2) lets the first two
    // calls through and fails the third.
    if (failure->second.skip > 0) {
        --failure->second.skip;
        return A_Err_NONE;
    }
    const A_Err error = failure->second.error;
    // A one-shot failure is erased once it fires, so the fourth call works again; an every-call
    // failure stays until clearFailures.
    if (!failure->second.every)
        failures_.erase(failure);
    return error;
}

void CallRecord::noteMisuse(const std::string& what)
{
    misuses_.push_back(what);
}

int64_t CallRecord::count(const std::string& function) const
{
    const auto calls = calls_.find(function);
    return calls == calls_.end() ? 0 : calls->second;
}

} // namespace ae_host
