#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace test_support {

// The names a shared library offers to others: the global and weak symbols that its dynamic symbol
// table defines. Throws std::runtime_error when the file is no 64-bit ELF file.
std::set<std::string> exportedSymbols(const std::filesystem::path& library);

} // namespace test_support
