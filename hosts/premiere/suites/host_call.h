#pragma once

#include "hosts/premiere/host_operation.h"
#include "hosts/premiere/premiere_host.h"
#include "hosts/unicode_text/unicode_text.h"

#include "platform/premiere_sdk/pr_types.h"

namespace premiere_host {

// One operation a plug-in called: counted, failed when a fault is planned for it, and never
// throwing into the plug-in. Text the host would have to change to take is an invalid parameter.
template <typename Body>
prSuiteError hostCall(HostOperation operation, Body&& body) noexcept
{
    try {
        PremiereHost& host = PremiereHost::current();
        if (const auto code = host.faults().onCall(operation))
            return *code;
        return body(host);
    } catch (const host_support::NotUnicodeText&) {
        return prSuiteError_InvalidParameter;
    } catch (...) {
        return prSuiteError_Failed;
    }
}

// The same for an operation that answers a value instead of a code: `failed` when a fault is
// planned or the body throws.
template <typename Result, typename Body>
Result hostValue(HostOperation operation, Result failed, Body&& body) noexcept
{
    try {
        PremiereHost& host = PremiereHost::current();
        if (host.faults().onCall(operation))
            return failed;
        return body(host);
    } catch (...) {
        return failed;
    }
}

} // namespace premiere_host
