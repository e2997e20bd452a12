#include "plugin_folder.h"

#include "platform/foundation/search_paths.h"

#include <cstdlib>

std::string pluginFolder(const std::string& given)
{
    if (!given.empty())
        return given;
    if (const char* fromEnvironment = std::getenv("TESSARO_PLUGIN_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return TESSARO_BUILD_PLUGIN_DIR;
}

std::string pluginLibrary(const std::string& folder, const std::string& name)
{
    return folder + "/" + name + "/" + name + ".so";
}

std::string pluginSettingsFile()
{
    const std::string folder = platform::userApplicationSupportDirectory();
    return folder.empty() ? std::string() : folder + "/Keelstone/config.json";
}
