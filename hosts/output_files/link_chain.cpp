/*
 * Follows a path's symbolic links one hop at a time with lstat and read_symlink, and collects each
 * name along the way. A relative target is joined to the link's folder, so /a/out leading to m.mp4
 * gives /a/m.mp4. A loop of links stops after 40 hops.
 */
#include "hosts/output_files/link_chain.h"

#include <sys/stat.h>

#include <system_error>

namespace host_support {

namespace {

// The kernel gives up after as many links in a row.
constexpr int kMostLinksInARow = 40;

} // namespace

std::vector<std::filesystem::path> linkChain(const std::string& path)
{
    std::vector<std::filesystem::path> chain{path};
    for (int hops = 0; hops < kMostLinksInARow; ++hops) {
        const std::filesystem::path& current = chain.back();
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            break;
        std::error_code error;
        const std::filesystem::path to = std::filesystem::read_symlink(current, error);
        if (error)
            break;
        chain.push_back(to.is_absolute() ? to : current.parent_path() / to);
    }
    return chain;
}

std::string linkTarget(const std::string& path)
{
    return linkChain(path).back().string();
}

} // namespace host_support
