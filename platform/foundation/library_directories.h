#pragma once

#include <string>
#include <vector>

namespace platform {

// The system-wide Library folders (the local domain), in search order. The real system has one,
// "/Library"; $TESSARO_LIBRARY_ROOT, when set and not empty, stands in its place so that tests
// and trials can point installers at a folder of their own.
std::vector<std::string> localLibraryDirectories();

// `path` with a leading "~" (alone or before a "/") replaced by the user's home folder ($HOME).
// Anything else, "~name" included, comes back unchanged.
std::string expandTildeInPath(const std::string& path);

} // namespace platform
