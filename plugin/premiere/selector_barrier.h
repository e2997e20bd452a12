#pragma once

#include "plugin/shared/host_call_barrier.h"

#include <cstdint>

// How one entry reports an exception it caught: the text before its what() text, and the whole
// line for one that is no std::exception.
struct BarrierTexts {
    const char* prefix;
    const char* unknown;
};

inline constexpr BarrierTexts kExporterBarrierTexts{"exception thrown: ", "exception thrown: unknown exception"};
inline constexpr BarrierTexts kImporterBarrierTexts{"import error: ", "unknown import error"};

// Logs the prefix and the text at error level; never throws.
void logEscapedException(const char* prefix, const char* text) noexcept;

// Runs one selector's work for the host: whatever it throws is logged as `texts` say and answered
// `failureAnswer`, so that nothing thrown reaches the host.
template <typename Work>
int32_t guardSelector(int32_t failureAnswer, const BarrierTexts& texts, Work&& work)
{
    return guardHostCall(failureAnswer, static_cast<Work&&>(work), [&texts](const char* what) noexcept {
        if (what)
            logEscapedException(texts.prefix, what);
        else
            logEscapedException("", texts.unknown);
    });
}

// The same with the exporter's texts.
template <typename Work>
int32_t guardSelector(int32_t failureAnswer, Work&& work)
{
    return guardSelector(failureAnswer, kExporterBarrierTexts, static_cast<Work&&>(work));
}
