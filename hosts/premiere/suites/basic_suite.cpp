/*
 * Provides the basic suite's acquire and release entry points, which check their pointers before
 * passing names to the host's SuiteRegistry. Also provides opaqueSuite, which gives each name its
 * own fixed address.
 */
#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

#include <map>
#include <mutex>
#include <string>

namespace premiere_host {

namespace {

SPErr acquireSuite(const char* name, int32_t version, const void** suite)
{
    // With no out pointer there is nowhere to write null, so only the error comes back.
    if (!suite)
        return kSPSuiteNotFoundError;
    *suite = nullptr;
    if (!name)
        return kSPSuiteNotFoundError;
    return hostCall(HostOperation::AcquireSuite,
                    [&](PremiereHost& host) { return host.suites().acquire(name, version, suite); });
}

SPErr releaseSuite(const char* name, int32_t version)
{
    if (!name)
        return kSPSuiteNotFoundError;
    return hostCall(HostOperation::ReleaseSuite, [&](PremiereHost& host) { return host.suites().release(name, version); });
}

} // namespace

SPBasicSuite& basicSuiteTable()
{
    static SPBasicSuite table{.AcquireSuite = &acquireSuite, .ReleaseSuite = &releaseSuite};
    return table;
}

const void* opaqueSuite(const char* name)
{
    static std::mutex mutex;
    static std::map<std::string, char> tokens;
    std::lock_guard<std::mutex> lock(mutex);
    // std::map nodes do not move, so each name keeps the same address on every call and different
    // names get different addresses.
    return &tokens[name];
}

} // namespace premiere_host
