#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace movie_test {

struct ProgramResult {
    int exitCode = -1;  // -1 when the program could not be started or did not exit normally
    std::string out;
    std::string err;
    uint64_t peakResidentBytes = 0;  // the most memory the program held at once
};

// Runs a program found on PATH with the given arguments (no shell involved) and collects what it
// writes to its standard output and error. With a user id, the program runs as that user (and its
// group of the same number, no other groups) through util-linux's setpriv, which needs the
// privilege to switch.
ProgramResult runProgram(const std::vector<std::string>& argv, std::optional<unsigned> user = std::nullopt);

} // namespace movie_test
