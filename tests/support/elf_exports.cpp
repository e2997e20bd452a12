/*
 * Lists the defined global and weak names in a 64-bit ELF library's dynamic symbol table by
 * reading the whole file and decoding its headers in place; each header, symbol and name is
 * bounds-checked against the file, and std::runtime_error is thrown when one falls outside.
 */
#include "tests/support/elf_exports.h"

#include "tests/support/temp_dir.h"

#include <elf.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace test_support {

namespace {

template <typename Record>
Record recordAt(const std::string& file, uint64_t offset)
{
    // Compares the remainder rather than the sum so that a huge offset cannot wrap; memcpy also
    // copes with unaligned records.
    if (offset > file.size() || file.size() - offset < sizeof(Record))
        throw std::runtime_error("ELF record outside the file");
    Record record;
    std::memcpy(&record, file.data() + offset, sizeof record);
    return record;
}

std::string nameAt(const std::string& file, const Elf64_Shdr& strings, uint32_t offset)
{
    if (offset >= strings.sh_size || strings.sh_offset + strings.sh_size > file.size())
        throw std::runtime_error("ELF name outside its table");
    const char* start = file.data() + strings.sh_offset + offset;
    // strnlen stops at the table's end, so a name missing its terminator is cut there.
    return std::string(start, strnlen(start, strings.sh_size - offset));
}

} // namespace

std::set<std::string> exportedSymbols(const std::filesystem::path& library)
{
    const std::string file = readFile(library);
    const auto header = recordAt<Elf64_Ehdr>(file, 0);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        throw std::runtime_error(library.string() + " is no 64-bit ELF file");
    std::set<std::string> names;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        const auto section = recordAt<Elf64_Shdr>(file, header.e_shoff + uint64_t(i) * header.e_shentsize);
        if (section.sh_type != SHT_DYNSYM)
            continue;
        // The symbol table's sh_link gives the index of the section that holds its names.
        const auto strings = recordAt<Elf64_Shdr>(file, header.e_shoff + uint64_t(section.sh_link) * header.e_shentsize);
        for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= section.sh_size; at += sizeof(Elf64_Sym)) {
            const auto symbol = recordAt<Elf64_Sym>(file, section.sh_offset + at);
            const unsigned binding = ELF64_ST_BIND(symbol.st_info);
            // Undefined symbols are imports, and local ones are not offered to other libraries.
            if (symbol.st_shndx != SHN_UNDEF && (binding == STB_GLOBAL || binding == STB_WEAK))
                names.insert(nameAt(file, strings, symbol.st_name));
        }
    }
    return names;
}

} // namespace test_support
