/*
 * Writes the barrier's log lines, and each one swallows anything thrown while logging, so the
 * noexcept promise holds and nothing escapes to After Effects.
 */
#include "plugin/after_effects/callback_barrier.h"

#include "codec_registration/logging.h"

void logCallbackName(const char* name) noexcept
{
    try {
        KST_DEBUG(name);
    } catch (...) {
    }
}

void logCallbackException(const char* name, const char* what) noexcept
{
    try {
        KST_ERROR("exception in ", name, ": ", what);
    } catch (...) {
    }
}

void logUnknownCallbackException(const char* name) noexcept
{
    try {
        KST_ERROR("unknown exception in ", name);
    } catch (...) {
    }
}
