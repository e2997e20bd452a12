// Which lines of the system log tessaro-host shows its user, and how: the plug-ins' warnings,
// errors and fatal messages, whatever line style their logger writes; nothing else.

#include "hosts/tessaro_host/plugin_log_relay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(PluginLogRelay, ShowsThePluginsWarningsAndErrorsOnly)
{
    const struct {
        const char* line;
        std::optional<std::string> shown;
    } cases[] = {
        {"Tessaro - ../../plugin/premiere/importer/importer_files.cpp(95) [main] ERROR: cannot import a.mov - why",
         "tessaro-host: plug-in error: cannot import a.mov - why"},
        {"Tessaro - /src/movie_reader_file.cpp(40) [140234587] WARNING: a.mov: sound left out - why",
         "tessaro-host: plug-in warning: a.mov: sound left out - why"},
        {"Tessaro - x.cpp(1) [worker1] FATAL: std::terminate called", "tessaro-host: plug-in fatal error: std::terminate called"},
        {"Tessaro - ERROR: without locations] still an error", "tessaro-host: plug-in error: without locations] still an error"},
        {"Tessaro - x.cpp(3) [main] INFO: opening [a] ERROR: b.mov for reading", std::nullopt},
        {"Tessaro - x.cpp(3) [main] DEBUG: xImportEntry selector=0", std::nullopt},
        {"Tessaro - INFO: initialising importer", std::nullopt},
        {"Primary Metal device: CPU compute stand-in", std::nullopt},
        {"Other - x.cpp(1) [main] ERROR: another sender", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relayedLine(c.line), c.shown) << c.line;
}

} // namespace
