#pragma once

#include "hosts/after_effects/after_effects_host.h"
#include "hosts/plugin_loader/loaded_library.h"

#include <string>

namespace ae_host {

// A plug-in library loaded the way After Effects loads one: dlopen, then its entry point by name.
class PluginLibrary {
public:
    // Throws std::runtime_error with the loader's text when the library or its entry is missing.
    explicit PluginLibrary(const std::string& path);

    AEGP_PluginEntryPoint entryPoint() const { return entry_; }

private:
    host_support::LoadedLibrary library_;
    AEGP_PluginEntryPoint entry_;
};

} // namespace ae_host
