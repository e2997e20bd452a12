#pragma once

#include "hosts/plugin_loader/loaded_library.h"

#include "platform/premiere_sdk/pr_exporter.h"
#include "platform/premiere_sdk/pr_importer.h"

#include <string>

namespace premiere_host {

// A plug-in library loaded the way the host loads one, with its entries looked up by name.
class PluginLibrary {
public:
    // Throws std::runtime_error with the loader's message when the library cannot be loaded.
    explicit PluginLibrary(const std::string& path);

    const std::string& path() const { return library_.path(); }
    // Null when the library has no such entry.
    exExporterEntryFunc exporterEntry() const { return exporterEntry_; }
    imImporterEntryFunc importerEntry() const { return importerEntry_; }

private:
    host_support::LoadedLibrary library_;
    exExporterEntryFunc exporterEntry_;
    imImporterEntryFunc importerEntry_;
};

} // namespace premiere_host
