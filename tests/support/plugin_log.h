#pragma once

#include "tests/support/temp_dir.h"

#include <string>
#include <vector>

namespace test_support {

// The plug-in's log at debug level in a temporary folder: the configuration file is written, and
// XDG_CONFIG_HOME pointed at it, before the plug-in first logs (each test case runs in a process
// of its own, so its first log call reads this configuration).
class PluginLog {
public:
    PluginLog();
    ~PluginLog();

    // The log once it holds `text`. The logger writes from its own thread, so this polls; after a
    // generous bound it fails the test and returns what there is.
    std::string waitFor(const std::string& text) const;
    // The lines written so far.
    std::string text() const;
    // Adds the "exporter" settings (a JSON object) to the configuration; only before the plug-in
    // first logs.
    void configureExporter(const std::string& settings);

private:
    TempDir home_;
    TempDir logs_;
};

// One line of the log: "source(line) [thread] SEVERITY: text".
struct LogLine {
    std::string source;  // the source file's name
    std::string severity;
    std::string text;
};

// The complete lines of a log text (a last line still being written is left out); a line of
// another form fails the test.
std::vector<LogLine> logLines(const std::string& log);

} // namespace test_support
