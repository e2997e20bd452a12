// Settings the plug-ins cannot use are said once, on standard error, through the program; the
// export goes on with what could be used.

#include "tests/hosts/host_program.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using test_support::TempDir;

TEST(TessaroHostSettings, WhatIsIgnoredIsSaidOnce)
{
    TempDir home;
    std::filesystem::create_directories(home / "Keelstone");
    const std::string file = (home / "Keelstone" / "config.json").string();
    const std::string notAFolder = file;  // the log's folder: a file cannot hold the log
    const struct {
        std::string settings;
        std::vector<std::string> said;
    } cases[] = {
        {R"({"exporter": {"initialWorkers": 32, "maxWorkers": 1}, "logging": {"threshold": "error"}})",
         {file + ": exporter setting \"initialWorkers\" 32 is above \"maxWorkers\" 1: lowered to 1",
          file + ": logging setting \"threshold\" \"error\" is none of "}},
        {R"({"logging": {"path": ")" + notAFolder + R"("}})",
         {"cannot write the log file " + notAFolder + "/Tessaro-log.txt (Not a directory)"}},
        {"{\"exporter\": {\"initialWorkers\": 2,}}", {file + ": the settings are not JSON ("}},
    };
    setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
    for (const char* host : {"premiere", "aftereffects"}) {
        for (const auto& c : cases) {
            test_support::writeFile(file, c.settings);
            const movie_test::ProgramResult result =
                movie_test::runProgram({TESSARO_HOST_PATH, "export", (home / "out.mov").string(), "--host", host,
                                        "--size", "16x16", "--frames", "3"});
            const std::string what = std::string(host) + " " + c.settings + "\n" + result.err;
            EXPECT_EQ(result.exitCode, 0) << what;
            // Said by the plug-in itself, and not said again by the program's relay of its log.
            for (const std::string& said : c.said) {
                EXPECT_EQ(host_test::occurrences(result.err, "Tessaro: " + said), 1u) << what;
                EXPECT_EQ(host_test::occurrences(result.err, said), 1u) << what;
            }
        }
    }
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
