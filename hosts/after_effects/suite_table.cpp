/*
 * Hands out the host's suites by name and version through a basic suite whose two functions
 * forward to the current host's table. Every acquire and release call is entered in the call
 * record; successful ones are counted per key, which held() and unbalanced() read back, and
 * releasing a suite not held is noted as misuse.
 */
#include "hosts/after_effects/suite_table.h"

#include "hosts/after_effects/after_effects_host.h"
#include "hosts/after_effects/call_record.h"

namespace ae_host {

namespace {

// Any exception from reaching the current host or its table becomes kSPSuiteNotFoundError, so none
// escapes into the plug-in's call.
SPErr acquireSuite(const char* name, int32_t version, const void** suite)
{
    try {
        return AfterEffectsHost::current().suites().acquire(name, version, suite);
    } catch (...) {
        return kSPSuiteNotFoundError;
    }
}

SPErr releaseSuite(const char* name, int32_t version)
{
    try {
        return AfterEffectsHost::current().suites().release(name, version);
    } catch (...) {
        return kSPSuiteNotFoundError;
    }
}

} // namespace

SuiteTable::SuiteTable(CallRecord& record) : record_(record), basicSuite_{acquireSuite, releaseSuite} {}

void SuiteTable::provide(const std::string& name, int32_t version, const void* suite)
{
    suites_[{name, version}] = suite;
}

void SuiteTable::refuse(const std::string& name, int32_t version)
{
    refused_.insert({name, version});
}

void SuiteTable::allow(const std::string& name, int32_t version)
{
    refused_.erase({name, version});
}

SPErr SuiteTable::acquire(const char* name, int32_t version, const void** suite)
{
    // With no place to write, nothing is written; with a name missing, the plug-in still gets
    // null.
    if (!suite)
        return kSPSuiteNotFoundError;
    *suite = nullptr;
    if (!name)
        return kSPSuiteNotFoundError;
    const Key key{name, version};
    // Entered before the lookup, so unknown and refused suites show in the record too; only
    // granted ones are counted.
    record_.enter("AcquireSuite " + key.first);
    const auto found = suites_.find(key);
    if (found == suites_.end() || refused_.count(key))
        return kSPSuiteNotFoundError;
    ++counts_[key].acquired;
    *suite = found->second;
    return kSPNoError;
}

SPErr SuiteTable::release(const char* name, int32_t version)
{
    if (!name)
        return kSPSuiteNotFoundError;
    const Key key{name, version};
    record_.enter("ReleaseSuite " + key.first);
    // Checked against the counts only: a suite acquired twice may be released twice, and a third
    // release is misuse that leaves the counts as they were.
    if (held(key.first, key.second) <= 0) {
        record_.noteMisuse("released " + key.first + " " + std::to_string(version) + ", which was not held");
        return kSPSuiteNotFoundError;
    }
    ++counts_[key].released;
    return kSPNoError;
}

int SuiteTable::acquisitions(const std::string& name, int32_t version) const
{
    const auto found = counts_.find({name, version});
    return found == counts_.end() ? 0 : found->second.acquired;
}

int SuiteTable::held(const std::string& name, int32_t version) const
{
    const auto found = counts_.find({name, version});
    // Three acquisitions and one release give 2.
    return found == counts_.end() ? 0 : found->second.acquired - found->second.released;
}

std::vector<std::string> SuiteTable::unbalanced() const
{
    std::vector<std::string> suites;
    for (const auto& [key, counts] : counts_)
        if (counts.acquired != counts.released)
            suites.push_back(key.first + " " + std::to_string(key.second) + ": acquired " +
                             std::to_string(counts.acquired) + ", released " + std::to_string(counts.released));
    return suites;
}

} // namespace ae_host
