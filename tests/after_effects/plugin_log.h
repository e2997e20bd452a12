#pragma once

#include "tests/support/temp_dir.h"

#include <string>

namespace ae_test {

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

private:
    test_support::TempDir home_;
    test_support::TempDir logs_;
};

} // namespace ae_test
