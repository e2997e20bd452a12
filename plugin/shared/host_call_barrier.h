// The barrier every entry point and callback that a host calls runs its work inside, in both
// plug-ins: nothing thrown reaches a host, which cannot unwind through our frames. Each plug-in
// keeps its own answers and log texts; the rule of what passes is this one.
#pragma once

#include <cxxabi.h>

#include <exception>

// Hands `what` to `report`; what the report throws stops here, but for a forced unwind.
template <typename Report>
__attribute__((no_sanitize_undefined)) void reportQuietly(Report& report, const char* what)
{
    try {
        report(what);
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
    }
}

// Runs `work` and answers its result. Whatever it throws is handed to `report` (its what() text, or
// null for what is no std::exception) after everything the work made is destroyed, and answered
// with `failureAnswer`. A thread's forced unwind (a host cancelling or ending its own thread inside
// the call) passes on: stopping it would end the process. A report that throws in turn (a log that
// cannot take its line) costs only what it had left to say: the answer is still `failureAnswer`.
// A forced unwind carries no object, so its handler binds a reference to null by design: the
// undefined-behaviour sanitizer has nothing to find here, nor in reportQuietly.
template <typename Answer, typename Work, typename Report>
__attribute__((no_sanitize_undefined)) Answer guardHostCall(Answer failureAnswer, Work&& work, Report&& report)
{
    try {
        return work();
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (const std::exception& error) {
        reportQuietly(report, error.what());
    } catch (...) {
        reportQuietly(report, nullptr);
    }
    return failureAnswer;
}
