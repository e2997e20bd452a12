#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Receives one English text per I/O failure. Runs on whatever thread made the failing call and
// must not throw.
using MovieErrorCallback = std::function<void(const char*)>;

// The callbacks through which the movie writer does all of its output, so that it never knows
// which host file interface lies underneath. The file handle lives inside the function objects
// and must stay valid while any copy of a member does.
//
// A member that knows the system's reason for a failure names it after its text ("Could not write
// to file: No space left on device") and answers the system's error number negated (-ENOSPC)
// instead of -1; the movie writer's failure texts then name it too.
struct MovieFile {
    // Opens the file for writing from its start, creating it when needed. Called by the exporter,
    // never by the movie writer. Throws "couldn't open output file", followed by ": " and the
    // system's reason when there is one.
    std::function<void()> open;
    // Writes all `size` bytes at the current position: 0 on success, -1 (after reporting
    // "Could not write to file") on failure.
    std::function<size_t(const uint8_t* data, int size)> write;
    // whence: 0 from the start, 1 from the current position, 2 from the end. 0 on success, -1
    // (after reporting "Could not seek in file") on failure.
    std::function<int(int64_t offset, int whence)> seek;
    // 0 on success, negative on failure.
    std::function<int()> close;
};
