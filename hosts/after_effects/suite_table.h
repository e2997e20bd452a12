#pragma once

#include "platform/sp_basic/sp_basic_suite.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ae_host {

class CallRecord;

// The host's suites by name and version, as the basic suite hands them out. Acquisitions and
// releases are counted per suite, so a test sees every suite given back; a test may make the host
// refuse a suite it has.
class SuiteTable {
public:
    using Key = std::pair<std::string, int32_t>;

    explicit SuiteTable(CallRecord& record);

    void provide(const std::string& name, int32_t version, const void* suite);
    void refuse(const std::string& name, int32_t version);
    void allow(const std::string& name, int32_t version);

    // Unknown or refused: writes null and answers kSPSuiteNotFoundError.
    SPErr acquire(const char* name, int32_t version, const void** suite);
    SPErr release(const char* name, int32_t version);

    int acquisitions(const std::string& name, int32_t version) const;
    int held(const std::string& name, int32_t version) const;
    // "name version: acquired A, released R" for every suite whose counts differ.
    std::vector<std::string> unbalanced() const;

    const SPBasicSuite* basicSuite() const { return &basicSuite_; }

private:
    struct Counts {
        int acquired = 0;
        int released = 0;
    };

    CallRecord& record_;
    SPBasicSuite basicSuite_;
    std::map<Key, const void*> suites_;
    std::set<Key> refused_;
    std::map<Key, Counts> counts_;
};

} // namespace ae_host
