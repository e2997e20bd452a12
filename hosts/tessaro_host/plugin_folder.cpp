/*
 * Finds the folder plug-in bundles are loaded from, then checks that it is there. The folder comes
 * from the given argument if any, else from TESSARO_PLUGIN_DIR when set and not empty, else from
 * the build's configured folder. requirePluginFolder refuses a missing path or one that is not a
 * directory, naming where it came from.
 */
#include "plugin_folder.h"

#include "command_line.h"

#include "platform/foundation/search_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string pluginFolder(const std::string& given)
{
    if (!given.empty())
        return given;
    // An empty variable counts as unset.
    if (const char* fromEnvironment = std::getenv("TESSARO_PLUGIN_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return TESSARO_BUILD_PLUGIN_DIR;
}

void requirePluginFolder(const std::string& given)
{
    const std::string folder = pluginFolder(given);
    // The source is inferred from the result, so a variable set to the build folder itself is
    // reported as the build's folder.
    const char* const from = !given.empty()                         ? "--plugins"
                             : folder != TESSARO_BUILD_PLUGIN_DIR ? "TESSARO_PLUGIN_DIR"
                                                                   : "the build's plug-ins folder";
    struct stat status {};
    // stat follows links, and the message carries the errno it leaves.
    if (::stat(folder.c_str(), &status) != 0)
        throw CommandRefused("cannot load plug-ins from " + folder + " (" + from + "): " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode))
        throw CommandRefused("cannot load plug-ins from " + folder + " (" + from + "): it is not a folder");
}

std::string pluginLibrary(const std::string& folder, const std::string& name)
{
    // For folder "/p" and name "X" the library is "/p/X/X.so".
    return folder + "/" + name + "/" + name + ".so";
}

std::string pluginSettingsFile()
{
    const std::string folder = platform::userApplicationSupportDirectory();
    // Empty when the platform gives no support directory.
    return folder.empty() ? std::string() : folder + "/Keelstone/config.json";
}
