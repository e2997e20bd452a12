#pragma once

#include "platform/sp_basic/sp_basic_suite.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace premiere_host {

// What the basic suite hands out: the host's suites by name and version. Counts every
// acquisition and release, and can refuse any suite for a test. Any thread may call.
class SuiteRegistry {
public:
    using Key = std::pair<std::string, int32_t>;
    struct Call {
        bool acquire;  // else a release
        std::string name;
        int32_t version;
    };

    void add(const std::string& name, int32_t version, const void* suite);
    // Acquisitions of the suite (any version) answer kSPSuiteNotFoundError and null from now on.
    void refuse(const std::string& name);

    // Null (and kSPSuiteNotFoundError) for unknown and refused suites; those are not counted.
    SPErr acquire(const std::string& name, int32_t version, const void** suite);
    // kSPSuiteNotFoundError, counted as stray, for a suite that is not held.
    SPErr release(const std::string& name, int32_t version);

    int acquisitions(const std::string& name, int32_t version) const;
    int releases(const std::string& name, int32_t version) const;
    // Suites acquired more often than released, with how many acquisitions are outstanding.
    std::map<Key, int> held() const;
    int strayReleases() const;
    // The acquisitions and releases made, in order.
    std::vector<Call> history() const;

private:
    mutable std::mutex mutex_;
    std::map<Key, const void*> suites_;
    std::set<std::string> refused_;
    std::map<Key, int> acquisitions_;
    std::map<Key, int> releases_;
    int strayReleases_ = 0;
    std::vector<Call> history_;
};

} // namespace premiere_host
