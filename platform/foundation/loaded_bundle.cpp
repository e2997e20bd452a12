#include "platform/foundation/loaded_bundle.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace platform {

std::string bundleDirectoryContaining(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname || !*info.dli_fname)
        return {};
    // The loader keeps the name the library was opened by, which may be relative.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(info.dli_fname, nullptr), &std::free);
    if (!resolved)
        return {};
    return std::filesystem::path(resolved.get()).parent_path().string();
}

} // namespace platform
