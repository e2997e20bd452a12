// Preset installation over a Library root of the test's own.

#include "plugin/premiere/exporter/presets.h"

#include "codec_registration/logging.h"
#include "tests/premiere/plugin_environment.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

using Listing = std::map<std::string, std::vector<std::string>>;

// Wraps a dictionary body in an XML property list whose root is a dictionary; the body goes in as
// written, so a case can place entries of any kind, or none, inside it.
std::string pathsList(const std::string& dictionaryBody)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>)" +
           dictionaryBody + "</dict></plist>\n";
}

// One top-level entry: `key` maps to a dictionary whose CommonExporterPresetsPath string is
// `path`. Neither argument is escaped, so the paths the cases pass hold no XML markup characters.
std::string presetFolderEntry(const std::string& key, const std::string& path)
{
    return "<key>" + key + "</key><dict><key>CommonExporterPresetsPath</key><string>" + path + "</string></dict>";
}

// The same list in binary form.
std::string binaryPathsList(const std::string& path)
{
    // Builds the same shape as presetFolderEntry under the key "23.0", then serializes it with
    // libplist's binary writer.
    plist_t root = plist_new_dict();
    plist_t entry = plist_new_dict();
    plist_dict_set_item(entry, "CommonExporterPresetsPath", plist_new_string(path.c_str()));
    plist_dict_set_item(root, "23.0", entry);
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // The binary form holds NUL bytes, so the string takes the pointer and the length rather than
    // reading up to a terminator, and it is copied out before the buffer is freed.
    std::string result(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(root);
    return result;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes just past the inserted text, so a replacement that itself contains `from`
    // is not scanned again; for example "{root}/dest" with the scene at /t/s becomes "/t/s/dest"
    // in one pass.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A presets folder (with files that are no presets), a Library root, a home folder and
// destination candidates, all inside one temporary folder.
class PresetScene {
public:
    // Besides the regular presets A.epr and B.epr, the source holds a folder named x.epr, a hidden
    // file, an upper-case extension, a backup and a text file; the expectations accept only A.epr
    // and B.epr as installed. "fresh" and "missing" are left uncreated: fresh has its parent,
    // missing does not.
    PresetScene()
    {
        fs::create_directories(root_ / "src" / "x.epr");  // a folder, however named
        writeFile(root_ / "src" / "A.epr", "preset A");
        writeFile(root_ / "src" / "B.epr", "preset B");
        writeFile(root_ / "src" / ".hidden.epr", "hidden");
        writeFile(root_ / "src" / "X.EPR", "upper case");
        writeFile(root_ / "src" / "C.epr.bak", "backup");
        writeFile(root_ / "src" / "notes.txt", "notes");
        fs::create_directories(root_ / "lib" / "Preferences");
        fs::create_directories(root_ / "dest");
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "cwd");
        // The installer's Library root and HOME both point into the scene, so neither the list it
        // reads nor "~" reaches the real user folders; with overwrite set to 1, each new scene
        // replaces the previous scene's values.
        setenv("TESSARO_LIBRARY_ROOT", (root_ / "lib").c_str(), 1);
        setenv("HOME", (root_ / "home").c_str(), 1);
    }

    fs::path operator/(const std::string& name) const { return root_ / name; }

    // "{root}" in the contents stands for the scene's folder.
    void writePathsList(const std::string& contents) const
    {
        writeFile(pathsListPath(), replaceAll(contents, "{root}", root_.path().string()));
    }
    // One entry naming `folder`, in binary form.
    void writeBinaryPathsList(const std::string& folder) const
    {
        writeFile(pathsListPath(), binaryPathsList(replaceAll(folder, "{root}", root_.path().string())));
    }
    // Where the scene's Library root keeps the paths list, under Preferences; every case writes
    // its list here.
    fs::path pathsListPath() const { return root_ / "lib" / "Preferences" / "com.Adobe.Premiere Pro.paths.plist"; }

    // Installs from `source` (the scene's presets by default) with the working folder inside the
    // scene.
    void install(const std::string& source = "src") const
    {
        // The working folder moves into the scene's "cwd" for the call and back afterwards, so a
        // relative entry resolved against it would show up in the listing of "cwd", and later
        // cases start from the folder they had.
        const fs::path previous = fs::current_path();
        fs::current_path(root_ / "cwd");
        Presets::installFrom((root_ / source).string());
        fs::current_path(previous);
    }

    // The files of the folders a case may touch, by the names the expectations use.
    Listing listing() const
    {
        // Each folder is read with the error_code overload, so a folder that does not exist, such
        // as "missing", yields no names instead of throwing. found[folder] creates an empty vector
        // even then, which is why erase_if drops the empty ones: expectations name only folders
        // that received files, e.g. {{"dest", {"A.epr", "B.epr"}}}.
        Listing found;
        for (const char* folder : {"dest", "fresh", "home", "missing", "cwd"}) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(root_ / folder, error))
                found[folder].push_back(entry.path().filename().string());
            // Sorted because directory_iterator gives no order, while the expectations list names
            // alphabetically.
            std::sort(found[folder].begin(), found[folder].end());
        }
        std::erase_if(found, [](const auto& item) { return item.second.empty(); });
        return found;
    }

private:
    TempDir root_;
};

// Every case gets a fresh scene and expects exactly the listed folders to hold exactly A.epr and
// B.epr, with the source's contents. Duplicate destinations still yield one copy. A missing leaf
// folder is created but a missing parent is not. "~" and "~/" mean HOME, while "~nobody" and
// relative paths install nothing. Only dictionary entries with a string CommonExporterPresetsPath
// count, and unreadable or non-dictionary lists install nothing.
TEST(PresetInstallation, CopiesRegularPresetsIntoEveryListedFolder)
{
    const std::vector<std::string> both{"A.epr", "B.epr"};
    const struct {
        const char* label;
        std::string list;  // for the binary form, the folder of its one entry
        Listing expected;
        // Defaulted, so only the binary case sets it and the XML cases keep their three-field
        // initializers.
        bool binary = false;
    } cases[] = {
        {"XML", pathsList(presetFolderEntry("23.0", "{root}/dest")), {{"dest", both}}},
        {"binary", "{root}/dest", {{"dest", both}}, true},
        {"duplicate destinations",
         pathsList(presetFolderEntry("22.0", "{root}/dest") + presetFolderEntry("23.0", "{root}/dest")),
         {{"dest", both}}},
        {"missing folder with its parent present",
         pathsList(presetFolderEntry("23.0", "{root}/fresh")),
         {{"fresh", both}}},
        {"missing parent", pathsList(presetFolderEntry("23.0", "{root}/missing/presets")), {}},
        {"~", pathsList(presetFolderEntry("23.0", "~")), {{"home", both}}},
        {"~/", pathsList(presetFolderEntry("23.0", "~/")), {{"home", both}}},
        {"~name", pathsList(presetFolderEntry("23.0", "~nobody/presets")), {}},
        {"relative", pathsList(presetFolderEntry("23.0", "presets")), {}},
        {"entries of other kinds beside one that counts",
         pathsList("<key>a</key><string>{root}/dest</string>"
                   "<key>b</key><dict><key>Other</key><string>{root}/dest</string></dict>"
                   "<key>c</key><dict><key>CommonExporterPresetsPath</key><integer>7</integer></dict>" +
                   presetFolderEntry("d", "{root}/fresh")),
         {{"fresh", both}}},
        {"malformed", "<?xml version=\"1.0\"?><plist><dict><key>x</key>", {}},
        {"not a dictionary", "<plist version=\"1.0\"><array><string>{root}/dest</string></array></plist>", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Constructed inside the loop so that no case sees files or environment values left by
        // another.
        const PresetScene scene;
        if (c.binary)
            scene.writeBinaryPathsList(c.list);
        else
            scene.writePathsList(c.list);
        scene.install();
        EXPECT_EQ(scene.listing(), c.expected);
        // Contents are compared too, so a copy that is truncated or taken from the wrong source
        // fails.
        for (const auto& [folder, names] : c.expected)
            for (const std::string& name : names)
                EXPECT_EQ(readFile(scene / folder / name), readFile(scene / "src" / name));
    }
}

// An existing file of the same name is left as it was, while the other preset is still copied
// beside it.
TEST(PresetInstallation, KeepsAPresetAlreadyThere)
{
    const PresetScene scene;
    writeFile(scene / "dest" / "A.epr", "mine");
    scene.writePathsList(pathsList(presetFolderEntry("23.0", "{root}/dest")));
    scene.install();
    EXPECT_EQ(scene.listing(), (Listing{{"dest", {"A.epr", "B.epr"}}}));
    EXPECT_EQ(readFile(scene / "dest" / "A.epr"), "mine");
    EXPECT_EQ(readFile(scene / "dest" / "B.epr"), "preset B");
}

TEST(PresetInstallation, ListLargerThanTheLimitIsNotRead)
{
    const PresetScene scene;
    const std::string list = pathsList(presetFolderEntry("23.0", "{root}/dest"));
    // The padding brings the file to (1 << 20) + 1 = 1048577 bytes; the XML before it stays a
    // well-formed list naming dest, so only its size keeps dest empty.
    scene.writePathsList(list + std::string((1 << 20) + 1 - list.size(), ' '));
    scene.install();
    EXPECT_EQ(scene.listing(), Listing{});
}

// The list is read only when there is something to install: the log shows each reading.
TEST(PresetInstallation, ReadsNoListWithoutPresets)
{
    // PluginEnvironment captures the log. The first two installs have no presets (an empty folder,
    // then a folder that does not exist) and the third has A.epr and B.epr; exactly one line
    // reports the unreadable list, so the list was read only for the third. The KST_INFO marker
    // bounds the lines taken from the log.
    const premiere_test::PluginEnvironment environment;
    const PresetScene scene;
    scene.writePathsList("not a property list");
    fs::create_directories(scene / "empty");
    scene.install("empty");
    scene.install("no such folder");
    scene.install();
    const std::string reading =
        "paths property list " + scene.pathsListPath().string() + " not read: not a property list";
    KST_INFO("installations done");
    const auto lines = environment.logLinesThrough("installations done");
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.text == reading; }), 1);
    EXPECT_EQ(scene.listing(), Listing{});
}

} // namespace
