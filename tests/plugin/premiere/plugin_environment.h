#pragma once

#include "tests/support/temp_dir.h"

#include <string>
#include <vector>

namespace premiere_test {

struct LogLine {
    std::string source;  // the source file's name
    std::string severity;
    std::string text;
};

// What a plug-in finds around it in a test: a settings file that logs everything at debug level
// into a folder of the test's own, and an empty Library root. Made before the plug-in first
// logs, as the plug-in reads its settings once per process.
class PluginEnvironment {
public:
    PluginEnvironment();

    const std::string& libraryRoot() const { return libraryRoot_; }

    // Every line written so far.
    std::vector<LogLine> logLines() const;
    // Waits (for a bounded time) until a line with this text has been written, then every line
    // written so far. The plug-in logs from a thread of its own.
    std::vector<LogLine> logLinesThrough(const std::string& text) const;

private:
    test_support::TempDir home_;
    test_support::TempDir logs_;
    test_support::TempDir library_;
    std::string libraryRoot_;
};

} // namespace premiere_test
