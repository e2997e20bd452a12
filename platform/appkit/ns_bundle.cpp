/*
 * Keeps one NSBundle per folder path in a map that lasts for the process, guarded by a mutex, and
 * looks up files inside that folder.
 */
#include "platform/appkit/ns_bundle.h"

#include "platform/foundation/loaded_bundle.h"

#include <filesystem>
#include <map>
#include <mutex>

NSBundle::NSBundle(std::string path) : path_(std::move(path))
{
    makeImmortal();
}

NSBundle* NSBundle::bundleWithPath(const std::string& path)
{
    if (path.empty())
        return nullptr;
    static std::mutex mutex;
    // The map is never freed, so bundles stay valid even during static destruction.
    static std::map<std::string, NSBundle*>* const bundles = new std::map<std::string, NSBundle*>();
    const std::lock_guard lock(mutex);
    // operator[] inserts null for a new path, which is then filled in; paths are compared as plain
    // strings, so "a/b" and "a/b/" get separate bundles.
    NSBundle*& bundle = (*bundles)[path];
    if (!bundle)
        bundle = new NSBundle(path);
    return bundle;
}

NSBundle* NSBundle::bundleContainingAddress(const void* address)
{
    // An empty directory result gives null through the empty-path check in bundleWithPath.
    return bundleWithPath(platform::bundleDirectoryContaining(address));
}

std::string NSBundle::pathForResource(const std::string& name, const std::string& type) const
{
    const std::filesystem::path file = std::filesystem::path(path_) / (type.empty() ? name : name + "." + type);
    std::error_code error;
    // The error_code overload does not throw: any error, or a path that is not a regular file such
    // as a directory, gives "".
    return std::filesystem::is_regular_file(file, error) ? file.string() : std::string();
}
