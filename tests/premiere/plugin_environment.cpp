/*
 * Sets TESSARO_LIBRARY_ROOT to an empty temporary folder for the object's life and removes it on
 * destruction, and reads back logged lines once a marker appears.
 */
#include "tests/premiere/plugin_environment.h"

#include <cstdlib>

namespace premiere_test {

PluginEnvironment::PluginEnvironment() : libraryRoot_(library_.path().string())
{
    setenv("TESSARO_LIBRARY_ROOT", libraryRoot_.c_str(), 1);
}

PluginEnvironment::~PluginEnvironment()
{
    unsetenv("TESSARO_LIBRARY_ROOT");
}

std::vector<test_support::LogLine> PluginEnvironment::logLinesThrough(const std::string& marker) const
{
    return test_support::logLines(log_.waitFor(marker));
}

} // namespace premiere_test
