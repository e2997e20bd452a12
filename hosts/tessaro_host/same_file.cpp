#include "same_file.h"

#include "command_line.h"
#include "plugin_folder.h"

#include "hosts/output_files/replacing_output.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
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

// Where a name of a file still to be made leads: its links followed, its folder's spelling made
// plain.
std::filesystem::path placeOf(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::absolute(host_support::linkTarget(path), error);
    const std::filesystem::path place = std::filesystem::weakly_canonical(target, error);
    return error ? target.lexically_normal() : place;
}

bool oneFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    const bool firstFound = stat(a.c_str(), &first) == 0;
    const bool secondFound = stat(b.c_str(), &second) == 0;
    if (firstFound && secondFound)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino && !S_ISCHR(first.st_mode);
    return !firstFound && !secondFound && placeOf(a) == placeOf(b);
}

} // namespace

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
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
    if (!first.empty() && !second.empty() && oneFile(first, second))
        throw CommandRefused(firstOption + " " + first + " and " + secondOption + " " + second +
                             " are one file: refusing to write one output over the other");
}
