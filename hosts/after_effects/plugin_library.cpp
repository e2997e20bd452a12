#include "hosts/after_effects/plugin_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace ae_host {

namespace {

std::string loaderError()
{
    const char* text = dlerror();
    return text ? text : "unknown loader error";
}

} // namespace

PluginLibrary::PluginLibrary(const std::string& path) : library_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!library_)
        throw std::runtime_error("cannot load " + path + ": " + loaderError());
    entry_ = reinterpret_cast<AEGP_PluginEntryPoint>(dlsym(library_, "EntryPointFunc"));
    if (!entry_) {
        const std::string error = loaderError();
        dlclose(library_);
        throw std::runtime_error("no EntryPointFunc in " + path + ": " + error);
    }
}

PluginLibrary::~PluginLibrary()
{
    dlclose(library_);
}

} // namespace ae_host
