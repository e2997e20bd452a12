/*
 * Keeps suites by name and version, along with per-key counts of acquisitions and releases and an
 * ordered history, all behind one mutex. A suite counts as held while its acquisitions outnumber
 * its releases. release checks this before counting, so releases never exceed acquisitions.
 * Refusal goes by name, covering every version, and is checked at acquire time, so it also hides
 * suites added later.
 */
#include "hosts/premiere/suite_registry.h"

namespace premiere_host {

namespace {
// A missing key reads as 0, and the lookup does not insert it.
int countOf(const std::map<SuiteRegistry::Key, int>& counts, const SuiteRegistry::Key& key)
{
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}
} // namespace

void SuiteRegistry::add(const std::string& name, int32_t version, const void* suite)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Adding the same name and version again replaces the pointer.
    suites_[{name, version}] = suite;
}

void SuiteRegistry::refuse(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    refused_.insert(name);
}

SPErr SuiteRegistry::acquire(const std::string& name, int32_t version, const void** suite)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Key key{name, version};
    const auto found = suites_.find(key);
    // A refused suite stays registered but is not handed out; neither failure is counted or
    // recorded in the history.
    if (found == suites_.end() || refused_.count(name)) {
        *suite = nullptr;
        return kSPSuiteNotFoundError;
    }
    *suite = found->second;
    ++acquisitions_[key];
    history_.push_back({true, name, version});
    return kSPNoError;
}

SPErr SuiteRegistry::release(const std::string& name, int32_t version)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const Key key{name, version};
    // After two acquisitions and two releases, a third release finds 2 <= 2 and is counted as
    // stray.
    if (countOf(acquisitions_, key) <= countOf(releases_, key)) {
        ++strayReleases_;
        return kSPSuiteNotFoundError;
    }
    ++releases_[key];
    history_.push_back({false, name, version});
    return kSPNoError;
}

int SuiteRegistry::acquisitions(const std::string& name, int32_t version) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return countOf(acquisitions_, {name, version});
}

int SuiteRegistry::releases(const std::string& name, int32_t version) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return countOf(releases_, {name, version});
}

std::map<SuiteRegistry::Key, int> SuiteRegistry::held() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Only keys with a positive balance appear; fully released suites are left out.
    std::map<Key, int> outstanding;
    for (const auto& [key, count] : acquisitions_)
        if (const int left = count - countOf(releases_, key); left > 0)
            outstanding[key] = left;
    return outstanding;
}

int SuiteRegistry::strayReleases() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return strayReleases_;
}


std::vector<SuiteRegistry::Call> SuiteRegistry::history() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return history_;
}

} // namespace premiere_host
