/*
 * Opens the library through LoadedLibrary and resolves EntryPointFunc, throwing std::runtime_error
 * with the loader's error text when it is absent.
 */
#include "hosts/after_effects/plugin_library.h"

#include <stdexcept>

namespace ae_host {

PluginLibrary::PluginLibrary(const std::string& path)
    : library_(path), entry_(reinterpret_cast<AEGP_PluginEntryPoint>(library_.symbol("EntryPointFunc")))
{
    if (!entry_)
        throw std::runtime_error("no EntryPointFunc in " + path + ": " + host_support::LoadedLibrary::loaderError());
}

} // namespace ae_host
