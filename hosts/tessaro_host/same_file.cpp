#include "same_file.h"

#include "command_line.h"
#include "plugin_folder.h"

#include "hosts/output_files/replacing_output.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

namespace {

// The files mapped into this process, by the names the loader found them under.
std::set<std::string> mappedFiles()
{
    std::set<std::string> files;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        // address, permissions, offset, device and inode come before the name.
        std::istringstream fields(line);
        std::string address, permissions, offset, device, inode, name;
        fields >> address >> permissions >> offset >> device >> inode;
        std::getline(fields >> std::ws, name);
        if (!name.empty() && name[0] == '/')
            files.insert(name);
    }
    return files;
}

// Where a file still to be made would be: the folder its name's links lead to, as the kernel finds
// it (whatever path, link or mount names it), and its name there.
struct Place {
    dev_t device = 0;
    ino_t inode = 0;
    std::string name;

    bool operator==(const Place&) const = default;
};

std::optional<Place> placeOf(const std::string& path)
{
    const std::filesystem::path target = host_support::linkTarget(path);
    const std::string name = target.filename().string();
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    const std::filesystem::path folder = target.parent_path();
    struct stat status {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return Place{status.st_dev, status.st_ino, name};
}

// Whether two paths name one file: one that is there (the same device and inode), or one still to
// be made (the same place).
bool oneFileFound(const std::string& a, const std::string& b, bool devicesCount)
{
    struct stat first {};
    struct stat second {};
    const bool firstFound = ::stat(a.c_str(), &first) == 0;
    const bool secondFound = ::stat(b.c_str(), &second) == 0;
    if (firstFound && secondFound)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino &&
               (devicesCount || !S_ISCHR(first.st_mode));
    if (firstFound || secondFound)
        return false;
    const std::optional<Place> firstPlace = placeOf(a);
    return firstPlace && firstPlace == placeOf(b);
}

} // namespace

bool sameFile(const std::string& a, const std::string& b)
{
    return oneFileFound(a, b, true);
}

void refuseWritingOverInputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs)
{
    for (const std::string& output : outputs)
        for (const std::string& input : inputs)
            if (!output.empty() && !input.empty() && sameFile(output, input))
                throw CommandRefused(output + " is the input " + input + " (the same file): refusing to write over it");
}

void refuseWritingOverSettings(const std::vector<std::string>& outputs)
{
    const std::string settings = pluginSettingsFile();
    for (const std::string& output : outputs)
        if (!output.empty() && !settings.empty() && sameFile(output, settings))
            throw CommandRefused(output + " is the plug-ins' settings file " + settings + ": refusing to write over it");
}

void refuseWritingOverLoadedFiles(const std::vector<std::string>& outputs)
{
    const std::set<std::string> loaded = mappedFiles();
    for (const std::string& output : outputs)
        for (const std::string& file : loaded)
            if (!output.empty() && sameFile(output, file))
                throw CommandRefused(output + " is a library this program has loaded (" + file +
                                     "): refusing to write over it");
}

void refuseOneFileForTwoOutputs(const std::string& firstOption, const std::string& first,
                                const std::string& secondOption, const std::string& second)
{
    if (!first.empty() && !second.empty() && oneFileFound(first, second, false))
        throw CommandRefused(firstOption + " " + first + " and " + secondOption + " " + second +
                             " are one file: refusing to write one output over the other");
}
