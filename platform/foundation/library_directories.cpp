/*
 * Resolves the system Library folders and leading-tilde paths from environment variables. An unset
 * or empty variable falls back to "/Library" or to the path unchanged.
 */
#include "platform/foundation/library_directories.h"

#include <cstdlib>

namespace platform {

std::vector<std::string> localLibraryDirectories()
{
    if (const char* root = std::getenv("TESSARO_LIBRARY_ROOT"); root && *root)
        return {root};
    return {"/Library"};
}

std::string expandTildeInPath(const std::string& path)
{
    if (path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/'))
        return path;
    const char* home = std::getenv("HOME");
    if (!home || !*home)
        return path;
    // With HOME "/home/u", "~/a" becomes "/home/u/a" and "~" becomes "/home/u".
    return std::string(home) + path.substr(1);
}

} // namespace platform
