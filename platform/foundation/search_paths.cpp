/*
 * Picks the per-user settings folder from XDG_CONFIG_HOME, then from HOME plus "/.config",
 * treating empty variables as unset.
 */
#include "platform/foundation/search_paths.h"

#include <cstdlib>

namespace platform {

std::string userApplicationSupportDirectory()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg)
        return xdg;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config";
    return {};
}

} // namespace platform
