#pragma once

#include "hosts/after_effects/after_effects_host.h"

#include "platform/after_effects_sdk/aegp_suites.h"
#include "platform/after_effects_sdk/pf_suites.h"

namespace ae_host {

// The function tables the host hands out, one per suite.
const AEGP_RegisterSuite6& registerSuite();
const AEGP_UtilitySuite7& utilitySuite();
const PF_ANSICallbacksSuite1& ansiSuite();
const AEGP_IOOutSuite7& ioOutSuite();
const AEGP_MemorySuite1& memorySuite();
const PF_WorldSuite2& worldSuite();

// One host function as a plug-in calls it: recorded under its name, failed when a test asked for
// it, and never letting anything thrown out into the plug-in.
template <typename Body>
A_Err hostCall(const char* function, Body&& body) noexcept
{
    try {
        AfterEffectsHost& host = AfterEffectsHost::current();
        if (const A_Err error = host.record().enter(function))
            return error;
        return body(host);
    } catch (...) {
        return A_Err_GENERIC;
    }
}

// A slot of a suite that this host does not provide: it answers A_Err_UNSUPPORTED.
template <typename Function>
struct Unsupported;

template <typename... Args>
struct Unsupported<A_Err (*)(Args...)> {
    static A_Err call(Args...)
    {
        return hostCall("unsupported", [](AfterEffectsHost&) { return A_Err(A_Err_UNSUPPORTED); });
    }
};

template <typename Function>
Function unsupported(Function)
{
    return &Unsupported<Function>::call;
}

} // namespace ae_host
