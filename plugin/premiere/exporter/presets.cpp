/*
 * Finds the presets to install and where they go, then drives the copying. The source is the
 * Presets folder of the bundle holding this library; the destinations are
 * CommonExporterPresetsPath values read from the host's paths property list under each local
 * Library folder. installFrom lists the .epr files first and reads no property list when there are
 * none, creates missing destination folders one level deep, and hands each name to Presets::copy.
 * checkPresetsInstalled wraps it so that no exception reaches its caller.
 */
#include "plugin/premiere/exporter/presets.h"

#include "codec_registration/logging.h"

#include "platform/foundation/library_directories.h"
#include "platform/foundation/loaded_bundle.h"
#include "platform/foundation/property_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Relative to each local Library folder.
constexpr const char* kPathsPropertyList = "Preferences/com.Adobe.Premiere Pro.paths.plist";
constexpr const char* kPresetFolderKey = "CommonExporterPresetsPath";
// The host's paths list is a few kilobytes; anything far larger is not one.
constexpr size_t kPathsPropertyListLimit = 1 << 20;

bool isPresetFile(const std::filesystem::directory_entry& entry)
{
    const std::string name = entry.path().filename().string();
    std::error_code error;
    // is_regular_file takes an error code, so an entry that cannot be examined counts as no preset
    // instead of throwing.
    return name[0] != '.' && entry.path().extension() == ".epr" && entry.is_regular_file(error);
}

// The preset folders one paths property list names.
void appendPresetFolders(const std::string& listPath, std::vector<std::string>& folders)
{
    struct stat status{};
    // A missing list is logged only at debug level; a list that exists but cannot be read or is
    // not a dictionary is a warning.
    if (stat(listPath.c_str(), &status) != 0) {
        KST_DEBUG("no paths property list at ", listPath);
        return;
    }
    platform::PropertyListValue list;
    try {
        list = platform::readPropertyList(listPath, kPathsPropertyListLimit);
    } catch (const std::exception& error) {
        KST_WARNING("paths property list ", listPath, " not read: ", error.what());
        return;
    }
    if (list.kind != platform::PropertyListValue::Kind::Dictionary) {
        KST_WARNING("paths property list ", listPath, " is not a dictionary");
        return;
    }
    // Each top-level value of the dictionary is searched for the preset folder key; values without
    // it, or where it is not a string, are skipped.
    for (const platform::PropertyListValue& entry : list.values) {
        const platform::PropertyListValue* folder = entry.find(kPresetFolderKey);
        if (!folder || folder->kind != platform::PropertyListValue::Kind::String)
            continue;
        const std::string path = platform::expandTildeInPath(folder->string);
        // After tilde expansion the path must start with '/'; relative or empty entries are
        // dropped.
        if (path.empty() || path[0] != '/') {
            KST_WARNING("preset folder ignored, not an absolute path: ", folder->string);
            continue;
        }
        folders.push_back(path);
    }
}

} // namespace

std::string Presets::getSourceDirectoryPath()
{
    static const char anchor = 0;  // any address inside this library finds its bundle
    const std::string bundle = platform::bundleDirectoryContaining(&anchor);
    return bundle.empty() ? std::string() : bundle + "/Presets";
}

std::vector<std::string> Presets::getPresetFileNames(const std::string& sourceFolder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The first error ends the listing; names gathered before it are still returned, sorted.
    for (std::filesystem::directory_iterator it(sourceFolder, error), end; !error && it != end; it.increment(error))
        if (isPresetFile(*it))
            names.push_back(it->path().filename().string());
    if (error)
        KST_WARNING("presets folder ", sourceFolder, " not read: ", error.message());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Presets::getDestinationDirectoryPaths()
{
    std::vector<std::string> folders;
    for (const std::string& library : platform::localLibraryDirectories())
        appendPresetFolders(library + "/" + kPathsPropertyList, folders);
    return folders;
}

bool Presets::directoryExists(const std::string& path)
{
    struct stat status{};
    return !path.empty() && stat(path.c_str(), &status) == 0;
}

bool Presets::createDirectory(const std::string& path)
{
    if (path.empty())
        return false;
    // Only the last component is made, and the 0777 mode is narrowed by the process umask.
    if (mkdir(path.c_str(), 0777) == 0)
        return true;
    KST_WARNING("preset folder ", path, " not created: ", std::strerror(errno));
    return false;
}

void Presets::installFrom(const std::string& sourceFolder)
{
    const std::vector<std::string> names = getPresetFileNames(sourceFolder);
    if (names.empty())
        return;
    for (const std::string& folder : getDestinationDirectoryPaths()) {
        // A folder that neither exists nor can be created is skipped; the other folders still get
        // every preset.
        if (!directoryExists(folder) && !createDirectory(folder))
            continue;
        for (const std::string& name : names)
            copy(name, sourceFolder, folder);
    }
}

void checkPresetsInstalled()
{
    try {
        Presets::installFrom(Presets::getSourceDirectoryPath());
    } catch (const std::exception& error) {
        KST_WARNING("presets not installed: ", error.what());
    } catch (...) {
        KST_WARNING("presets not installed");
    }
}
