// What the plug-in library shows its host, and that it stays loaded.

#include "hosts/premiere/plugin_library.h"
#include "tests/support/elf_exports.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(PremierePluginLibrary, ShowsOnlyItsEntriesAndStaysLoaded)
{
    EXPECT_EQ(test_support::exportedSymbols(TESSARO_PREMIERE_PLUGIN_PATH), (std::set<std::string>{"xImportEntry", "xSDKExport"}));
    {
        premiere_host::PluginLibrary plugin(TESSARO_PREMIERE_PLUGIN_PATH);
        EXPECT_NE(plugin.exporterEntry(), nullptr);
        EXPECT_NE(plugin.importerEntry(), nullptr);
    }
    // Closed by its only user, and still there.
    void* again = dlopen(TESSARO_PREMIERE_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(again, nullptr);
    if (again)
        dlclose(again);
}

} // namespace
