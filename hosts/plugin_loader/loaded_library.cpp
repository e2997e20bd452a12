/*
 * Wraps dlopen, dlsym and dlclose: the constructor either holds a handle or throws, so the
 * destructor and symbol always work on a loaded library.
 */
#include "hosts/plugin_loader/loaded_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace host_support {

LoadedLibrary::LoadedLibrary(const std::string& path) : path_(path), handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_)
        throw std::runtime_error("cannot load " + path + ": " + loaderError());
}

LoadedLibrary::~LoadedLibrary()
{
    dlclose(handle_);
}

void* LoadedLibrary::symbol(const char* name) const
{
    return dlsym(handle_, name);
}

std::string LoadedLibrary::loaderError()
{
    const char* text = dlerror();
    // dlerror gives null when no failure has been recorded since it was last read, so a fixed text
    // stands in.
    return text ? text : "unknown loader error";
}

} // namespace host_support
