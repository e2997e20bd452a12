#include "hosts/premiere/plugin_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace premiere_host {

PluginLibrary::PluginLibrary(const std::string& path) : path_(path), handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    if (!handle_) {
        const char* error = dlerror();
        throw std::runtime_error("cannot load " + path + ": " + (error ? error : "unknown error"));
    }
    exporterEntry_ = reinterpret_cast<exExporterEntryFunc>(symbol(kPrExporterEntryName));
    importerEntry_ = reinterpret_cast<imImporterEntryFunc>(symbol(kPrImporterEntryName));
}

PluginLibrary::~PluginLibrary()
{
    dlclose(handle_);
}

void* PluginLibrary::symbol(const char* name) const
{
    return dlsym(handle_, name);
}

} // namespace premiere_host
