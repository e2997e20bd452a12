/*
 * Sets up a temporary configuration home and log folder for the plug-in, reads back its log file,
 * and splits that log into source, severity and text for each line.
 */
#include "tests/support/plugin_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

namespace test_support {

namespace {

constexpr auto kLogBound = std::chrono::seconds(60);

// Splits at the first '(', the next "] " and the next ": "; for example, "src/a.cpp(12) [3] ERROR:
// boom" gives source a.cpp, severity ERROR and text boom.
bool parse(const std::string& line, LogLine& parsed)
{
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

PluginLog::PluginLog()
{
    std::filesystem::create_directories(home_ / "Keelstone");
    configureExporter("{}");
    // Set only after the configuration file exists, and it overwrites any value already in the
    // environment.
    setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
}

void PluginLog::configureExporter(const std::string& settings)
{
    // Rewrites the whole file each time, so the latest settings replace any earlier ones.
    writeFile(home_ / "Keelstone" / "config.json", R"({"logging": {"threshold": "debug", "path": ")" +
                                                       logs_.path().string() + R"("}, "exporter": )" + settings + "}");
}

PluginLog::~PluginLog()
{
    unsetenv("XDG_CONFIG_HOME");
}

std::string PluginLog::text() const
{
    return readFile(logs_ / "Tessaro-log.txt");
}

std::string PluginLog::waitFor(const std::string& expected) const
{
    const auto giveUp = std::chrono::steady_clock::now() + kLogBound;
    for (;;) {
        std::string log = text();
        if (log.find(expected) != std::string::npos)
            return log;
        if (std::chrono::steady_clock::now() > giveUp) {
            ADD_FAILURE() << "the log never held \"" << expected << "\"; it holds:\n" << log;
            return log;
        }
        // Rereads the whole file each millisecond, since the logger's thread may not have flushed
        // yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<LogLine> logLines(const std::string& log)
{
    // With no newline at all, npos + 1 wraps to 0 and no line is parsed.
    std::istringstream complete(log.substr(0, log.find_last_of('\n') + 1));
    std::vector<LogLine> lines;
    for (std::string line; std::getline(complete, line);) {
        LogLine parsed;
        if (parse(line, parsed))
            lines.push_back(parsed);
        else
            ADD_FAILURE() << "unexpected log line: " << line;
    }
    return lines;
}

} // namespace test_support
