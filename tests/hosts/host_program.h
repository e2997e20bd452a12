#pragma once

#include "tests/movie/program_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host_test {

// Runs the tessaro-host program the including test target names in TESSARO_HOST_PATH with the
// arguments, expects it to succeed, and returns what it printed.
inline std::string runHost(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{TESSARO_HOST_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = movie_test::runProgram(argv);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return result.out;
}

} // namespace host_test
