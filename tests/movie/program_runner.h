#pragma once

#include <string>
#include <vector>

namespace movie_test {

struct ProgramResult {
    int exitCode = -1;  // -1 when the program could not be started or did not exit normally
    std::string out;
    std::string err;
};

// Runs a program found on PATH with the given arguments (no shell involved) and collects what it
// writes to its standard output and error.
ProgramResult runProgram(const std::vector<std::string>& argv);

} // namespace movie_test
