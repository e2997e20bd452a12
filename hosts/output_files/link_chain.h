#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace host_support {

// The names a path leads through: the path itself, then each symbolic link's target in turn (one
// that is relative taken from the link's folder), up to the first name that is no link, or a link
// that cannot be read, and no further than the kernel follows links in a row.
std::vector<std::filesystem::path> linkChain(const std::string& path);

// The file a path leads to: its symbolic links followed to where they end, that place's name even
// when nothing is there yet (a link to a file still to be made). The path itself when it is no link.
std::string linkTarget(const std::string& path);

} // namespace host_support
