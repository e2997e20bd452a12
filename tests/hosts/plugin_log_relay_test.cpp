// Which lines of the system log tessaro-host shows its user, and how: the plug-ins' warnings,
// errors and fatal messages, whatever line style their logger writes; nothing else, and not what
// the plug-ins say of their settings file, which they say on standard error themselves.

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
        // The exporter's account of an exception runs into the exception's text.
        {"Tessaro - export_render.cpp(89) [main] ERROR: exception thrown during exportcouldn't open output file",
         "tessaro-host: plug-in error: exception thrown during export: couldn't open output file"},
        {"Tessaro - ERROR: exception thrown during export",
         "tessaro-host: plug-in error: exception thrown during export"},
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

TEST(PluginLogRelay, LeavesTheSettingsNotesToThePlugins)
{
    const std::string settings = "/home/u/.config/Keelstone/config.json";
    const struct {
        std::string line;
        std::optional<std::string> shown;
    } cases[] = {
        {"Tessaro - logging.cpp(51) [main] WARNING: " + settings + ": the settings are not JSON (x): all are ignored",
         std::nullopt},
        {"Tessaro - WARNING: " + settings + ": exporter setting \"maxWorkers\" 0 would leave no worker: 1 is used",
         std::nullopt},
        // Anything else about the file, or a warning about another file, is the relay's to show.
        {"Tessaro - x.cpp(1) [main] ERROR: " + settings + ": cannot import", "tessaro-host: plug-in error: " + settings +
                                                                               ": cannot import"},
        {"Tessaro - x.cpp(1) [main] WARNING: " + settings + ".bak: sound left out - why",
         "tessaro-host: plug-in warning: " + settings + ".bak: sound left out - why"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(relayedLine(c.line, settings), c.shown) << c.line;
    // Without a settings folder there is no such file to leave out.
    EXPECT_EQ(relayedLine(cases[0].line, ""),
              "tessaro-host: plug-in warning: " + settings + ": the settings are not JSON (x): all are ignored");
}

} // namespace
