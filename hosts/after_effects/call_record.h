#pragma once

#include "platform/after_effects_sdk/ae_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ae_host {

// How often a plug-in called each host function, with the failures a test asked for and the
// misuses the host noticed (a handle it never gave out, an unlock without a lock, ...). Counts, not
// the calls in order: a render of millions of frames makes a few calls a frame.
class CallRecord {
public:
    // The call of `function` that comes after `skip` more calls answers `error` instead of working.
    void failCall(const std::string& function, A_Err error, int skip = 0);
    // Every later call of `function` answers `error`.
    void failEveryCall(const std::string& function, A_Err error);
    void clearFailures();

    // Records a call; answers the error it is to fail with, or 0 when it is to work.
    A_Err enter(const std::string& function);
    void noteMisuse(const std::string& what);

    // The functions called since the last clearCalls, each with its count.
    const std::map<std::string, int64_t>& calls() const { return calls_; }
    int64_t count(const std::string& function) const;
    const std::vector<std::string>& misuses() const { return misuses_; }
    void clearCalls() { calls_.clear(); }

private:
    struct Failure {
        A_Err error;
        int skip;       // calls still to work before the failing one
        bool every;
    };

    std::map<std::string, int64_t> calls_;
    std::map<std::string, Failure> failures_;
    std::vector<std::string> misuses_;
};

} // namespace ae_host
