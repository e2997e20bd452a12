#pragma once

#include <string>

namespace platform {

// The user's folder for per-application settings, without a trailing slash:
// $XDG_CONFIG_HOME when set and not empty, else $HOME/.config. Empty when neither is known.
std::string userApplicationSupportDirectory();

} // namespace platform
