#pragma once

#include <cxxabi.h>

#include <cstdint>
#include <exception>

// The text logged for an escaped exception that is no std::exception.
inline constexpr const char* kUnknownExceptionText = "unknown exception";

// Logs "exception thrown: " and the text at error level; never throws.
void logEscapedException(const char* text) noexcept;

// Runs one selector's work for the host: whatever it throws is logged and answered
// `failureAnswer`, so that nothing thrown reaches the host.
template <typename Work>
int32_t guardSelector(int32_t failureAnswer, Work&& work)
{
    try {
        return work();
    } catch (abi::__forced_unwind&) {
        throw;  // a cancelled host thread must finish unwinding
    } catch (const std::exception& error) {
        logEscapedException(error.what());
    } catch (...) {
        logEscapedException(kUnknownExceptionText);
    }
    return failureAnswer;
}
