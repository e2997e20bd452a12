#pragma once

#include <string>
#include <vector>

// Installs the exporter's presets: every "epr" file of the bundle's "Presets" folder is copied,
// where missing, into each folder the host's paths property list names as a common exporter
// preset folder. Nothing is ever overwritten, and nothing fails towards the host: every preset or
// folder that cannot be installed is logged and skipped.
class Presets {
public:
    // The "Presets" folder beside the loaded plug-in library; empty when it cannot be found.
    static std::string getSourceDirectoryPath();
    // Names of the regular, not hidden files in the folder whose extension is exactly "epr",
    // in name order.
    static std::vector<std::string> getPresetFileNames(const std::string& sourceFolder);
    // The common exporter preset folders of every local Library's paths property list, tilde
    // expanded; entries that are not absolute paths are left out.
    static std::vector<std::string> getDestinationDirectoryPaths();
    // Whether anything exists at the path; false for "".
    static bool directoryExists(const std::string& path);
    // One folder, without its missing parents; false for "".
    static bool createDirectory(const std::string& path);
    // Copies the file unless something of that name is already in the destination. The copy is
    // written beside the target under a hidden name and linked into place only once complete, so
    // an interrupted copy never leaves a partial preset behind.
    static void copy(const std::string& fileName, const std::string& sourceFolder,
                     const std::string& destinationFolder);
    // The whole installation from sourceFolder. Reads no property list when there is no preset.
    static void installFrom(const std::string& sourceFolder);
};

// Installs from the bundle's own folder, logging what fails.
void checkPresetsInstalled();
