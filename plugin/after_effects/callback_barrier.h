// Every working callback of the output module runs inside this barrier, so that nothing thrown
// ever reaches After Effects and an answer of 1 always comes with an error line naming the
// callback.
#pragma once

#include "plugin/shared/host_call_barrier.h"

#include "platform/after_effects_sdk/ae_types.h"

// The debug line with a callback's name; never throws.
void logCallbackName(const char* name) noexcept;
// "exception in NAME: WHAT" / "unknown exception in NAME" at error level; never throw.
void logCallbackException(const char* name, const char* what) noexcept;
void logUnknownCallbackException(const char* name) noexcept;

// Logs `name`, runs `body` and answers its result; anything thrown is logged and answered with
// A_Err_GENERIC. Whatever the body made is destroyed before the error line is written.
template <typename Body>
A_Err runInsideBarrier(const char* name, Body&& body)
{
    logCallbackName(name);
    return guardHostCall(A_Err(A_Err_GENERIC), static_cast<Body&&>(body), [name](const char* what) noexcept {
        if (what)
            logCallbackException(name, what);
        else
            logUnknownCallbackException(name);
    });
}
