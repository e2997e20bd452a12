/*
 * Plain SDK memory functions that forward to the current host's memory, each through hostValue so
 * it is counted, can fail on a planned fault and answers null instead of throwing. The dispose,
 * lock and unlock entries discard the host's bool because their SDK form returns nothing. The
 * Premiere memory suite lists five of these functions, and the importer table shares them and adds
 * lock and unlock. A third table hands out the basic suite.
 */
#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

namespace premiere_host {

namespace {

prPtr newPtr(uint32_t byteCount)
{
    return hostValue<prPtr>(HostOperation::NewPtr, nullptr,
                            [&](PremiereHost& host) { return host.memory().newPtr(byteCount, false); });
}

prPtr newPtrClear(uint32_t byteCount)
{
    return hostValue<prPtr>(HostOperation::NewPtrClear, nullptr,
                            [&](PremiereHost& host) { return host.memory().newPtr(byteCount, true); });
}

void disposePtr(prPtr block)
{
    // A planned fault or a throw skips the disposal without any sign to the caller.
    hostValue<bool>(HostOperation::DisposePtr, false, [&](PremiereHost& host) { return host.memory().disposePtr(block); });
}

prHandle newHandle(uint32_t byteCount)
{
    return hostValue<prHandle>(HostOperation::NewHandle, nullptr,
                               [&](PremiereHost& host) { return host.memory().newHandle(byteCount); });
}

void disposeHandle(prHandle handle)
{
    hostValue<bool>(HostOperation::DisposeHandle, false,
                    [&](PremiereHost& host) { return host.memory().disposeHandle(handle); });
}

void lockHandle(prHandle handle)
{
    hostValue<bool>(HostOperation::LockHandle, false, [&](PremiereHost& host) { return host.memory().lockHandle(handle); });
}

void unlockHandle(prHandle handle)
{
    hostValue<bool>(HostOperation::UnlockHandle, false,
                    [&](PremiereHost& host) { return host.memory().unlockHandle(handle); });
}

SPBasicSuite* getBasicSuite()
{
    // Bypasses hostValue, so this call is neither counted nor faulted; any throw becomes nullptr.
    try {
        return PremiereHost::current().basicSuite();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

const PrSDKMemoryManagerSuite& memoryManagerSuiteTable()
{
    static const PrSDKMemoryManagerSuite table{
        .NewPtr = &newPtr,
        .NewPtrClear = &newPtrClear,
        .DisposePtr = &disposePtr,
        .NewHandle = &newHandle,
        .DisposeHandle = &disposeHandle,
    };
    return table;
}

piMemoryFuncs& importerMemoryFuncsTable()
{
    // Not const, unlike the suite tables, because it is handed out by mutable reference.
    static piMemoryFuncs table{
        .newPtr = &newPtr,
        .newPtrClear = &newPtrClear,
        .disposePtr = &disposePtr,
        .newHandle = &newHandle,
        .disposeHandle = &disposeHandle,
        .lockHandle = &lockHandle,
        .unlockHandle = &unlockHandle,
    };
    return table;
}

piUtilityFuncs& importerUtilityFuncsTable()
{
    static piUtilityFuncs table{.getSPBasicSuite = &getBasicSuite};
    return table;
}

} // namespace premiere_host
