/*
 * Gives a plug-in under test a settings folder and a Library root of its own, and reads its log
 * back. The constructor writes config.json under a temporary XDG_CONFIG_HOME, setting the debug
 * threshold and a log path inside the logs folder, and exports both paths. logLines parses each
 * complete line of Tessaro-log.txt, and logLinesThrough polls it until a given text appears. The
 * environment variables must be set before the plug-in first logs.
 */
#include "tests/plugin/premiere/plugin_environment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace premiere_test {

namespace {

// Polling every 5 ms for up to 60 s means at most about 12000 reads of the log.
constexpr auto kLogWaitLimit = std::chrono::seconds(60);
constexpr auto kLogPollInterval = std::chrono::milliseconds(5);

// "source(line) [thread] SEVERITY: text"
bool parse(const std::string& line, LogLine& parsed)
{
    // Each search starts where the previous one matched. For example, "/src/x.cpp(1) [main] ERROR:
    // why" gives source x.cpp, severity ERROR and text why.
    const size_t open = line.find('(');
    const size_t threadEnd = line.find("] ", open);
    const size_t severityEnd = line.find(": ", threadEnd);
    if (open == std::string::npos || threadEnd == std::string::npos || severityEnd == std::string::npos)
        return false;
    parsed.source = std::filesystem::path(line.substr(0, open)).filename().string();
    parsed.severity = line.substr(threadEnd + 2, severityEnd - threadEnd - 2);
    parsed.text = line.substr(severityEnd + 2);
    return true;
}

} // namespace

// library_ is declared before libraryRoot_, so it already exists when its path is read here.
PluginEnvironment::PluginEnvironment() : libraryRoot_(library_.path().string())
{
    std::filesystem::create_directories(home_ / "Keelstone");
    test_support::writeFile(home_ / "Keelstone" / "config.json",
                            R"({"logging": {"threshold": "debug", "path": ")" + logs_.path().string() + R"("}})");
    setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
    setenv("TESSARO_LIBRARY_ROOT", libraryRoot_.c_str(), 1);
}

std::vector<LogLine> PluginEnvironment::logLines() const
{
    std::vector<LogLine> lines;
    std::string text = test_support::readFile(logs_ / "Tessaro-log.txt");
    // With no line feed at all, npos + 1 wraps to 0 and the whole text is dropped.
    text.erase(text.find_last_of('\n') + 1);  // a line still being written is not read yet
    std::istringstream complete(text);
    for (std::string line; std::getline(complete, line);) {
        LogLine parsed;
        // A line that does not parse fails the test, but the lines after it are still read.
        if (parse(line, parsed))
            lines.push_back(parsed);
        else
            ADD_FAILURE() << "unexpected log line: " << line;
    }
    return lines;
}

std::vector<LogLine> PluginEnvironment::logLinesThrough(const std::string& text) const
{
    const auto deadline = std::chrono::steady_clock::now() + kLogWaitLimit;
    for (;;) {
        std::vector<LogLine> lines = logLines();
        // On a match, it returns every line read so far, including lines written after the
        // matching one.
        for (const LogLine& line : lines)
            if (line.text == text)
                return lines;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the log never showed \"" << text << "\"";
            return lines;
        }
        std::this_thread::sleep_for(kLogPollInterval);
    }
}

} // namespace premiere_test
