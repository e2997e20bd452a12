/*
 * Points the plug-in's debug log at a temporary folder and reads that log back. The constructor
 * writes the configuration file and sets XDG_CONFIG_HOME, and the destructor unsets it again.
 * waitFor calls text() over and over until the expected line shows up or a minute has passed.
 */
#include "tests/after_effects/plugin_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace ae_test {

namespace {

constexpr auto kLogBound = std::chrono::seconds(60);

} // namespace

PluginLog::PluginLog()
{
    std::filesystem::create_directories(home_ / "Keelstone");
    test_support::writeFile(home_ / "Keelstone" / "config.json",
                            R"({"logging": {"threshold": "debug", "path": ")" + logs_.path().string() + R"("}})");
    // Overwrite flag 1 replaces any value already set; the destructor unsets the variable rather
    // than restoring the old value.
    setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
}

PluginLog::~PluginLog()
{
    unsetenv("XDG_CONFIG_HOME");
}

std::string PluginLog::text() const
{
    return test_support::readFile(logs_ / "Tessaro-log.txt");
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
        // A 1 ms pause between reads keeps the poll from spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace ae_test
