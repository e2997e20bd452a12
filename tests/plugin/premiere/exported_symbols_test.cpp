// What the plug-in library shows its host, read from the library file itself.

#include "hosts/premiere/plugin_library.h"
#include "tests/support/temp_dir.h"

#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// The dynamic symbols the file defines with global or weak binding, and its DT_FLAGS_1 value,
// which stays 0 when the file has none.
struct DynamicSection {
    std::set<std::string> definedGlobals;
    uint64_t flags1 = 0;
};

// Copies a T out of the file bytes at a byte offset; memcpy needs no alignment in the string's
// data.
template <typename T>
T at(const std::string& image, uint64_t offset)
{
    T value;
    // The bound is tested by subtraction, so a huge offset cannot overflow offset + sizeof and
    // slip past.
    if (offset > image.size() || image.size() - offset < sizeof value)
        throw std::out_of_range("ELF file truncated");
    std::memcpy(&value, image.data() + offset, sizeof value);
    return value;
}

DynamicSection readDynamicSection(const std::string& image)
{
    const auto header = at<Elf64_Ehdr>(image, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error("not a 64-bit ELF file");
    DynamicSection result;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        // Widening to 64 bits before the multiply keeps a large section index from wrapping in
        // unsigned arithmetic.
        const auto section = at<Elf64_Shdr>(image, header.e_shoff + uint64_t(i) * header.e_shentsize);
        if (section.sh_type == SHT_DYNSYM) {
            // For a dynamic symbol table, sh_link is the index of the section that holds its
            // names.
            const auto strings = at<Elf64_Shdr>(image, header.e_shoff + uint64_t(section.sh_link) * header.e_shentsize);
            for (uint64_t s = 0; s < section.sh_size / sizeof(Elf64_Sym); ++s) {
                const auto symbol = at<Elf64_Sym>(image, section.sh_offset + s * sizeof(Elf64_Sym));
                const unsigned binding = ELF64_ST_BIND(symbol.st_info);
                // Undefined entries are imports and local entries are hidden, so only what the
                // library offers its host is kept.
                if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                    continue;
                result.definedGlobals.insert(image.c_str() + strings.sh_offset + symbol.st_name);
            }
        } else if (section.sh_type == SHT_DYNAMIC) {
            for (uint64_t d = 0; d < section.sh_size / sizeof(Elf64_Dyn); ++d) {
                const auto entry = at<Elf64_Dyn>(image, section.sh_offset + d * sizeof(Elf64_Dyn));
                // When the tag appears more than once, the last entry wins.
                if (entry.d_tag == DT_FLAGS_1)
                    result.flags1 = entry.d_un.d_val;
            }
        }
    }
    return result;
}

TEST(PluginLibrary, ShowsOnlyItsEntriesAndStaysLoaded)
{
    const DynamicSection dynamic = readDynamicSection(test_support::readFile(TESSARO_PREMIERE_PLUGIN_PATH));
    EXPECT_EQ(dynamic.definedGlobals, std::set<std::string>{"xSDKExport"});
    // DF_1_NODELETE keeps the library mapped after its last dlclose.
    EXPECT_NE(dynamic.flags1 & DF_1_NODELETE, 0u);

    {
        premiere_host::PluginLibrary plugin(TESSARO_PREMIERE_PLUGIN_PATH);
        EXPECT_NE(plugin.exporterEntry(), nullptr);
        EXPECT_EQ(plugin.importerEntry(), nullptr);
    }
    // Closed by its only user, and still there.
    void* again = dlopen(TESSARO_PREMIERE_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD returns a handle only for a library that is already loaded, so a non-null handle
    // here shows the flag kept it in memory; dlclose then drops the reference this call took.
    EXPECT_NE(again, nullptr);
    if (again)
        dlclose(again);
}

} // namespace
