#pragma once

#include <string>
#include <vector>

namespace host_test {

struct TerminalResult {
    int exitCode = -1;    // -1 when the program could not be started or did not exit normally
    std::string screen;   // everything the program wrote to the terminal, and the terminal's echo
};

// Runs a program (no shell) with a pseudo-terminal as its standard input, output and error, as a
// person at a terminal would, and types `typed` into it before reading what it shows.
TerminalResult runAtTerminal(const std::vector<std::string>& argv, const std::string& typed);

} // namespace host_test
