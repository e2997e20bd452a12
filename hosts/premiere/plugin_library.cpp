/*
 * Loads the library first, since library_ is declared before the entries, then looks up both
 * entries by name.
 */
#include "hosts/premiere/plugin_library.h"

namespace premiere_host {

PluginLibrary::PluginLibrary(const std::string& path)
    : library_(path),
      exporterEntry_(reinterpret_cast<exExporterEntryFunc>(library_.symbol(kPrExporterEntryName))),
      importerEntry_(reinterpret_cast<imImporterEntryFunc>(library_.symbol(kPrImporterEntryName)))
{
}

} // namespace premiere_host
