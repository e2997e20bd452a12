#pragma once

#include <string>

namespace platform {

// The bundle folder of the loaded library (plug-in or program) whose code or data holds
// `address`: the folder the library file lies in, as an absolute path. Empty when the address
// belongs to no loaded library.
std::string bundleDirectoryContaining(const void* address);

} // namespace platform
