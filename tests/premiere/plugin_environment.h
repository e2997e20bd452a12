#pragma once

#include "tests/support/plugin_log.h"
#include "tests/support/temp_dir.h"

#include <string>
#include <vector>

namespace premiere_test {

// What the Premiere Pro plug-in finds around it in a test: its log at debug level in a folder of
// the test's own, and an empty Library root. Made before the plug-in first logs.
class PluginEnvironment {
public:
    PluginEnvironment();
    ~PluginEnvironment();

    const std::string& libraryRoot() const { return libraryRoot_; }
    // The complete lines logged once a line holding `marker` has been written (bounded wait).
    std::vector<test_support::LogLine> logLinesThrough(const std::string& marker) const;

private:
    test_support::PluginLog log_;
    test_support::TempDir library_;
    std::string libraryRoot_;
};

} // namespace premiere_test
