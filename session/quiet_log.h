#pragma once

// Runs `log`, which writes a line the work does not depend on. A log that cannot take the line
// (out of memory, say) costs only the line: whatever the work has to do next, such as answering a
// request failed or raising the session's error flag, must not be skipped for it, and a worker's
// thread must not end on it.
template <typename Log>
void logQuietly(const Log& log) noexcept
{
    try {
        log();
    } catch (...) {
    }
}
