// What tessaro-host import writes and what it leaves, run as a user runs it, through the real
// plug-ins: frames or sound sent to standard output hold nothing but themselves (the report goes
// to standard error); the files the outputs name are replaced only by a whole import, and on every
// kind of failure are as they were, with nothing half-written beside them; one file is never taken
// for both outputs; and a name the plug-ins cannot be handed unchanged is refused.

#include "tests/hosts/host_program.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using host_test::namesIn;
using host_test::operator+;
using movie_test::ProgramResult;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;
using Words = std::vector<std::string>;

// What the output folder holds before each row: two files of the user's, another name of one and a
// link to the other.
struct UserFile {
    const char* name;
    const char* bytes;
    fs::perms mode;
};
constexpr const char* kUserFrames = "the user's frames";
constexpr const char* kUserSound = "the user's sound";
constexpr fs::perms kFramesMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
constexpr fs::perms kSoundMode = fs::perms::owner_read | fs::perms::owner_write;
const UserFile kUserFiles[] = {
    {"prev.raw", kUserFrames, kFramesMode},
    {"hard.raw", kUserFrames, kFramesMode},  // a second name of prev.raw
    {"prev.s16", kUserSound, kSoundMode},
};

void prepareOutputFolder(const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directory(folder);
    writeFile(folder / "prev.raw", kUserFrames);
    fs::permissions(folder / "prev.raw", kFramesMode);
    fs::create_hard_link(folder / "prev.raw", folder / "hard.raw");
    writeFile(folder / "prev.s16", kUserSound);
    fs::permissions(folder / "prev.s16", kSoundMode);
    fs::create_symlink("prev.s16", folder / "link.s16");
}

// The permissions a file the program makes gets from its mask.
fs::perms newFileMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return fs::perms(0666 & ~mask);
}

// SIGPIPE as a program normally finds it, whatever the test runner chose, for as long as it lives.
class DefaultPipeSignal {
public:
    DefaultPipeSignal() : previous_(std::signal(SIGPIPE, SIG_DFL)) {}
    ~DefaultPipeSignal() { std::signal(SIGPIPE, previous_); }

private:
    void (*previous_)(int);
};

struct Row {
    std::string what;
    Words arguments;
    std::string shell;  // when given, the command runs inside it as "$@"
    int exitCode;
    std::string told;     // on standard error
    std::string printed;  // on standard output
    // Files of the output folder that differ from what it held: their bytes, or none when they
    // must not be there. Every other file is as it was, and nothing else is there.
    std::map<std::string, std::optional<std::string>> after;
};

TEST(TessaroHostOutputs, StandardOutputKeptFilesOneFileAndNames)
{
    const DefaultPipeSignal pipeSignal;
    TempDir dir;
    const std::string in = (dir / "good.mov").string();
    ASSERT_EQ(host_test::tessaroHost({"export", in, "--size", "64x48", "--rate", "25", "--frames", "6",
                                      "--audio-rate", "48000"})
                  .exitCode,
              0);
    const std::string frames = (dir / "frames.raw").string();
    const std::string sound = (dir / "sound.s16").string();
    ASSERT_EQ(host_test::tessaroHost({"import", in, "--out", frames, "--audio-out", sound}).exitCode, 0);
    const std::string framesBytes = readFile(frames);
    const std::string soundBytes = readFile(sound);
    ASSERT_EQ(framesBytes.size(), 6u * 64 * 48 * 8);
    ASSERT_EQ(soundBytes.size(), 11520u * 2 * 2);
    // The sixth frame damaged; the movie cut inside its last packet of sound.
    fs::copy_file(in, dir / "damaged.mov");
    ASSERT_NO_FATAL_FAILURE(host_test::spoilFrame(dir / "damaged.mov", 5));
    const std::string damaged = (dir / "damaged.mov").string();
    writeFile(dir / "cut.mov", readFile(in).substr(0, fs::file_size(in) - 1000));
    const std::string cut = (dir / "cut.mov").string();
    // The name a byte that is not UTF-8 used to be turned into.
    fs::copy_file(in, dir / "\xEF\xBF\xBD.mov");

    const fs::path folder = dir / "out";
    const auto out = [&](const std::string& name) { return (folder / name).string(); };
    const auto import = [&](const std::string& movie, const Words& more) {
        Words words{"import", movie};
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    const std::string intoStandardOutput = "exec \"$@\" > '" + out("stdout.raw") + "'";
    const Row rows[] = {
        {"the frames on standard output sent to a file", import(in, {"--out", "/dev/stdout"}), intoStandardOutput, 0,
         "movie size: 64x48\nmovie rate: 25/1\n", "", {{"stdout.raw", framesBytes}}},
        {"the sound on standard output sent to a file",
         import(in, {"--out", out("new.raw"), "--audio-out", "/dev/stdout"}), intoStandardOutput, 0,
         "audio sample frames: 11520\n", "", {{"stdout.raw", soundBytes}, {"new.raw", framesBytes}}},
        {"a whole import replaces both, the sound through a link",
         import(in, {"--out", out("prev.raw"), "--audio-out", out("link.s16")}), "", 0, "", "movie size: 64x48\n",
         {{"prev.raw", framesBytes}, {"prev.s16", soundBytes}}},
        {"the sixth frame damaged", import(damaged, {"--out", out("prev.raw"), "--audio-out", out("prev.s16")}), "",
         1, "could not import frame 5", "", {}},
        {"the sixth frame damaged, asked for ahead",
         import(damaged, {"--out", out("prev.raw"), "--audio-out", out("prev.s16"), "--async", "--ahead", "3"}), "",
         1, "could not import frame 5", "", {}},
        {"new outputs of a failed import", import(damaged, {"--out", out("new.raw"), "--audio-out", out("new.s16")}),
         "", 1, "could not import frame 5", "", {{"new.raw", std::nullopt}, {"new.s16", std::nullopt}}},
        {"sound that cannot be read", import(cut, {"--out", out("prev.raw"), "--audio-out", out("prev.s16")}), "", 1,
         "could not import the sound from sample frame 0", "", {}},
        {"a folder that is not there", import(in, {"--out", out("missing/x.raw"), "--audio-out", out("prev.s16")}),
         "", 2, "cannot write " + out("missing/x.raw") + " (no new file can be made in its folder: No such file", "",
         {}},
        {"a folder that is not there for the sound, the frames' made first",
         import(in, {"--out", out("new.raw"), "--audio-out", out("missing/x.s16")}), "", 2,
         "cannot write " + out("missing/x.s16") + " (no new file can be made in its folder: No such file", "",
         {{"new.raw", std::nullopt}}},
        {"a disk that takes the sound but not the frames (a limit of 76800 bytes a file)",
         import(in, {"--out", out("prev.raw"), "--audio-out", out("prev.s16")}), "ulimit -f 150; exec \"$@\"", 1,
         "cannot write " + out("prev.raw") + " (File too large)", "", {}},
        {"a pipe closed under the frames", import(in, {"--out", "/dev/stdout", "--audio-out", out("new.s16")}),
         "(\"$@\"; echo \"status $?\" >&2) | head -c 1000 > /dev/null", 0, "status 141", "",
         {{"new.s16", std::nullopt}}},
        {"a refused import", import(in, {"--out", out("prev.raw"), "--audio-out", out("prev.s16"), "--first", "6"}),
         "", 2, "holds 6 frames: --first 6 is past its end", "", {}},
        {"one name twice", import(in, {"--out", out("prev.raw"), "--audio-out", out("prev.raw")}), "", 2,
         "--out " + out("prev.raw") + " and --audio-out " + out("prev.raw") + " are one file", "", {}},
        {"two names of one file", import(in, {"--out", out("hard.raw"), "--audio-out", out("prev.raw")}), "", 2,
         "are one file", "", {}},
        {"a link and its file", import(in, {"--out", out("prev.s16"), "--audio-out", out("link.s16")}), "", 2,
         "are one file", "", {}},
        {"two spellings of a file still to be made",
         import(in, {"--out", out("new.raw"), "--audio-out", (folder / "." / "new.raw").string()}), "", 2,
         "are one file", "", {}},
        {"the frames appended to a file on standard output",
         import(in, {"--out", "/dev/stdout"}), "exec \"$@\" >> '" + out("prev.raw") + "'", 0, "movie size: 64x48\n",
         "", {{"prev.raw", std::string(kUserFrames) + framesBytes}, {"hard.raw", std::string(kUserFrames) + framesBytes}}},
        {"a device takes both", import(in, {"--out", "/dev/null", "--audio-out", "/dev/null"}), "", 0, "",
         "audio sample frames: 11520\n", {}},
        {"a movie to import whose name is not UTF-8", import((dir / "\xFF.mov").string(), {"--out", out("new.raw")}),
         "", 2, "\\xFF.mov (the movie to import) is not a UTF-8 name", "", {}},
        {"a movie to export whose name is not UTF-8",
         {"export", out("\xFF.mov"), "--size", "16x16", "--frames", "1"}, "", 2,
         "\\xFF.mov (the movie to export) is not a UTF-8 name", "", {}},
        {"a movie After Effects exports whose name is not UTF-8",
         {"export", out("\xFF.mov"), "--host", "aftereffects", "--size", "16x16", "--frames", "1"}, "", 2,
         "\\xFF.mov (the movie to export) is not a UTF-8 name", "", {}},
    };
    const fs::perms made = newFileMode();
    for (const Row& row : rows) {
        prepareOutputFolder(folder);
        Words argv = row.shell.empty() ? Words{TESSARO_HOST_PATH} : Words{"sh", "-c", row.shell, "sh", TESSARO_HOST_PATH};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        const ProgramResult result = movie_test::runProgram(argv);
        EXPECT_EQ(result.exitCode, row.exitCode) << row.what << "\n" << result.err;
        EXPECT_NE(result.err.find(row.told), std::string::npos) << row.what << "\n" << result.err;
        EXPECT_NE(result.out.find(row.printed), std::string::npos) << row.what << "\n" << result.out;

        std::set<std::string> expected = {"prev.raw", "hard.raw", "prev.s16", "link.s16"};
        for (const auto& [name, bytes] : row.after) {
            if (bytes)
                expected.insert(name);
            else
                expected.erase(name);
        }
        EXPECT_EQ(namesIn(folder), expected) << row.what;
        EXPECT_TRUE(fs::is_symlink(folder / "link.s16")) << row.what;
        for (const UserFile& file : kUserFiles) {
            if (row.after.count(file.name))
                continue;
            const std::string held = readFile(folder / file.name);
            EXPECT_TRUE(held == file.bytes) << row.what << ": " << file.name << " holds " << held.size() << " bytes";
        }
        for (const auto& [name, bytes] : row.after) {
            if (!bytes || !fs::exists(folder / name))
                continue;
            const std::string held = readFile(folder / name);
            EXPECT_TRUE(held == *bytes) << row.what << ": " << name << " holds " << held.size() << " bytes, not "
                                        << bytes->size();
            // A file replaced keeps its permissions; a new one has those the program's mask gives.
            fs::perms mode = made;
            for (const UserFile& file : kUserFiles)
                if (name == file.name)
                    mode = file.mode;
            EXPECT_EQ(fs::status(folder / name).permissions(), mode) << row.what << ": " << name;
        }
    }
}

// What the user would lose is refused before anything is written, with exit status 2 and the
// reason: an input given as the output; an output with no name, or a plug-ins folder that is none;
// a movie that would not begin the file of the descriptor it is written through, or would share it
// with the program's messages; a descriptor the command was not given; and one file under two
// names, the plug-ins' settings among them, whether it is there yet or still to be made.
TEST(TessaroHostOutputs, WhatTheUserWouldLoseIsRefusedFirst)
{
    TempDir dir;
    const std::string movie = (dir / "in.mov").string();
    ASSERT_EQ(host_test::tessaroHost({"export", movie, "--size", "64x48", "--frames", "2"}).exitCode, 0);
    // One folder under two names, outside the folder each row makes anew.
    fs::create_directories(dir / "one");
    fs::create_directories(dir / "two");
    const host_test::Mounted twice((dir / "one").string(), dir / "two", nullptr, MS_BIND);
    const fs::path folder = dir / "files";
    const auto file = [&](const std::string& name) { return (folder / name).string(); };
    // The user's files, as they must stay; the plug-ins' settings are in the folder the program is
    // told, and `fresh` is a settings folder whose file is still to be written.
    constexpr const char* kLog = "the user's log\n";
    const std::map<std::string, std::string> kept = {
        {"steps.txt", "Quality=Best,OK\n"}, {"Keelstone/config.json", "{}\n"}, {"appended.log", kLog}};
    const Words small = {"--size", "64x48", "--frames", "2"};
    constexpr const char* kRun = "exec \"$@\"";
    const struct {
        const char* what;
        Words arguments;
        std::string shell;  // in the folder, with its settings; "$@" is the command
        std::string reason;
        std::map<std::string, std::string> changed = {};  // by the shell itself
        bool needsTheSecondMount = false;
    } rows[] = {
        {"an After Effects export over its dialog script",
         Words{"export", file("steps.txt"), "--host", "aftereffects", "--dialog", "@" + file("steps.txt")} + small,
         kRun,
         file("steps.txt") + " is the input " + file("steps.txt") + " (the same file): refusing to write over it"},
        {"an export over the plug-ins' settings file", Words{"export", file("Keelstone/config.json")} + small, kRun,
         " is the plug-ins' settings file " + file("Keelstone/config.json") + ": refusing to write over it"},
        {"an import over the plug-ins' settings file",
         {"import", movie, "--out", file("new.raw"), "--audio-out", file("Keelstone/config.json")}, kRun,
         " is the plug-ins' settings file " + file("Keelstone/config.json")},
        {"an export where the plug-ins' settings are still to be written",
         Words{"export", "fresh/Keelstone/config.json"} + small,
         "XDG_CONFIG_HOME=\"$PWD/fresh\" exec \"$@\"",
         "fresh/Keelstone/config.json is the plug-ins' settings file " + file("fresh/Keelstone/config.json")},
        {"an import where the plug-ins' settings are still to be written, by another spelling",
         {"import", movie, "--out", "new.raw", "--audio-out", "fresh/../fresh/Keelstone/config.json"},
         "XDG_CONFIG_HOME=\"$PWD/fresh\" exec \"$@\"", " is the plug-ins' settings file "},
        {"import's outputs still to be made, in one folder mounted twice",
         {"import", movie, "--out", (dir / "one" / "x.raw").string(), "--audio-out", (dir / "two" / "x.raw").string()},
         kRun, "are one file: refusing to write one output over the other", {}, true},
        {"a Premiere Pro export appended to a file", Words{"export", "/dev/stdout", "--host", "premiere"} + small,
         "exec \"$@\" >> appended.log", "/dev/stdout is standard output, sent to a file for appending (>>)"},
        {"an After Effects export appended to a file", Words{"export", "/dev/stdout", "--host", "aftereffects"} + small,
         "exec \"$@\" >> appended.log", "/dev/stdout is standard output, sent to a file for appending (>>)"},
        {"an export appended to a file through another descriptor", Words{"export", "/dev/fd/3"} + small,
         "exec \"$@\" 3>> appended.log", "/dev/fd/3 is descriptor 3, sent to a file for appending (>>)"},
        {"an export after what the shell wrote to the file", Words{"export", "/dev/stdout"} + small,
         "{ echo header; \"$@\"; } > appended.log",
         "/dev/stdout is standard output, sent to a file already written up to byte 7", {{"appended.log", "header\n"}}},
        // The refusal itself is said in the file, after what it held.
        {"an export into the file the program's messages go to", Words{"export", "/proc/self/fd/2"} + small,
         "exec \"$@\" 2>> appended.log", "",
         {{"appended.log", std::string(kLog) + "tessaro-host: /proc/self/fd/2 is standard error: the program's "
                                              "messages would be written into the movie\n"}}},
        {"an output through a descriptor the command was not given", {"import", movie, "--out", "/dev/fd/7"},
         "exec \"$@\" 7>&-",
         "cannot write /dev/fd/7 (it names descriptor 7, which the command was not started with)"},
        {"an output through a descriptor open only for reading", {"import", movie, "--out", "/dev/stdin"},
         "exec \"$@\" < steps.txt", "cannot write /dev/stdin (it names standard input, which is not open for writing)"},
        {"an export to an empty name", Words{"export", ""} + small, kRun,
         "tessaro-host: cannot write \"\" (No such file or directory)"},
        {"an import's sound to an empty name", {"import", movie, "--out", "new.raw", "--audio-out", ""}, kRun,
         "tessaro-host: --audio-out needs a value, not an empty one"},
        {"an import's frames to an empty name", {"import", movie, "--out", ""}, kRun,
         "tessaro-host: --out needs a value, not an empty one"},
        {"a plug-ins folder that is not there", Words{"export", "new.mov", "--plugins", file("nowhere")} + small, kRun,
         "cannot load plug-ins from " + file("nowhere") + " (--plugins): No such file or directory"},
        {"a plug-ins folder that is a file", {"import", movie, "--out", "new.raw", "--plugins", file("steps.txt")},
         kRun, "cannot load plug-ins from " + file("steps.txt") + " (--plugins): it is not a folder"},
        {"a --video that is not there", Words{"export", file("new.mov"), "--video", file("missing.rgba")} + small, kRun,
         "cannot read " + file("missing.rgba") + " (--video): No such file or directory"},
        {"an --audio that is not there", Words{"export", file("new.mov"), "--audio", file("missing.s16")} + small, kRun,
         "cannot read " + file("missing.s16") + " (--audio): No such file or directory"},
    };
    for (const auto& row : rows) {
        if (row.needsTheSecondMount && !twice.mounted()) {
            std::cerr << row.what << ": skipped, no folder can be mounted twice here\n";
            continue;
        }
        fs::remove_all(folder);
        fs::create_directories(folder / "Keelstone");
        fs::create_directories(folder / "fresh" / "Keelstone");
        for (const fs::directory_entry& entry : fs::directory_iterator(dir / "one"))
            fs::remove_all(entry.path());
        for (const auto& [name, bytes] : kept)
            writeFile(folder / name, bytes);
        const std::string shell = "cd '" + folder.string() + "' && XDG_CONFIG_HOME='" + folder.string() + "' && " +
                                  "export XDG_CONFIG_HOME && " + row.shell;
        const ProgramResult result =
            movie_test::runProgram(Words{"sh", "-c", shell, "sh", TESSARO_HOST_PATH} + row.arguments);
        EXPECT_EQ(result.exitCode, 2) << row.what << "\n" << result.err;
        EXPECT_NE(result.err.find(row.reason), std::string::npos) << row.what << "\n" << result.err;
        EXPECT_EQ(namesIn(folder), (std::set<std::string>{"steps.txt", "Keelstone", "appended.log", "fresh"}))
            << row.what;
        EXPECT_EQ(namesIn(folder / "Keelstone"), std::set<std::string>{"config.json"}) << row.what;
        EXPECT_TRUE(fs::is_empty(folder / "fresh" / "Keelstone")) << row.what;
        if (twice.mounted()) {
            EXPECT_TRUE(fs::is_empty(dir / "one")) << row.what;
        }
        for (const auto& [name, bytes] : kept) {
            const auto changed = row.changed.find(name);
            EXPECT_EQ(readFile(folder / name), changed == row.changed.end() ? bytes : changed->second)
                << row.what << ": " << name;
        }
    }
}

// An output that names a descriptor the command was started with (/dev/stderr, /dev/fd/N,
// /proc/self/fd/N) is the user's open file, written through that descriptor: after what the file
// holds where the descriptor appends, and back to what it held when the command fails. A movie
// begins the file, and the descriptor stands at its end afterwards, for what the shell writes next.
TEST(TessaroHostOutputs, DescriptorsAreWrittenThrough)
{
    TempDir dir;
    const std::string in = (dir / "in.mov").string();
    ASSERT_EQ(host_test::tessaroHost({"export", in, "--size", "64x48", "--rate", "25", "--frames", "6",
                                      "--audio-rate", "48000"})
                  .exitCode,
              0);
    ASSERT_EQ(host_test::tessaroHost({"import", in, "--out", (dir / "frames.raw").string(), "--audio-out",
                                      (dir / "sound.s16").string()})
                  .exitCode,
              0);
    const std::string frames = readFile(dir / "frames.raw");
    const std::string sound = readFile(dir / "sound.s16");
    fs::copy_file(in, dir / "damaged.mov");
    ASSERT_NO_FATAL_FAILURE(host_test::spoilFrame(dir / "damaged.mov", 5));
    const std::string damaged = (dir / "damaged.mov").string();
    const fs::path file = dir / "file";
    constexpr const char* kHeld = "what the file held\n";
    const Words small = {"--size", "64x48", "--rate", "25", "--frames", "6"};
    // What stands between the file's start and end as a row expects them: nothing, anything (the
    // program's messages, written to the same file), or a movie of six frames.
    enum Between { kNothing, kAnything, kMovie };
    const struct {
        const char* what;
        Words arguments;
        std::string shell;  // "$@" is the command; $file the user's file
        int exitCode;
        std::string told;
        std::string starts;  // what the file holds after, from its start
        std::string ends;    // and at its end
        Between between = kNothing;
    } rows[] = {
        {"sound appended through standard error", {"import", in, "--out", "/dev/null", "--audio-out", "/dev/stderr"},
         "exec \"$@\" 2>> \"$file\"", 0, "", kHeld, sound, kAnything},
        {"frames appended through descriptor 3", {"import", in, "--out", "/dev/fd/3"}, "exec \"$@\" 3>> \"$file\"", 0,
         "", kHeld, frames},
        {"frames through descriptor 3 by its entry in /proc",
         {"import", in, "--out", "/proc/self/fd/3", "--audio-out", "/dev/null"}, "exec \"$@\" 3> \"$file\"", 0, "",
         frames, ""},
        {"a failed import appended through descriptor 3", {"import", damaged, "--out", "/dev/fd/3", "--async"},
         "exec \"$@\" 3>> \"$file\"", 1, "could not import frame 5", kHeld, ""},
        {"a movie through descriptor 3", Words{"export", "/dev/fd/3"} + small, "exec \"$@\" 3> \"$file\"", 0, "", "",
         "", kMovie},
        {"a movie through standard output, and then what the shell writes",
         Words{"export", "/dev/stdout", "--host", "aftereffects"} + small,
         "{ \"$@\"; echo trailer; } > \"$file\"", 0, "", "", "trailer\n", kMovie},
        {"a failed export through standard output (a limit of 15 KiB a file)",
         {"export", "/dev/stdout", "--size", "320x240", "--frames", "90"}, "ulimit -f 30; exec \"$@\" > \"$file\"", 1,
         "/dev/stdout: the failed export's movie could not be removed (it is the file standard output was sent to, "
         "which is the user's): it was emptied",
         "", ""},
    };
    for (const auto& row : rows) {
        writeFile(file, kHeld);
        const std::string shell = "file=$1; shift; " + row.shell;
        const ProgramResult result =
            movie_test::runProgram(Words{"sh", "-c", shell, "sh", file.string(), TESSARO_HOST_PATH} + row.arguments);
        EXPECT_EQ(result.exitCode, row.exitCode) << row.what << "\n" << result.err;
        EXPECT_NE(result.err.find(row.told), std::string::npos) << row.what << "\n" << result.err;
        const std::string held = readFile(file);
        if (held.size() < row.starts.size() + row.ends.size()) {
            ADD_FAILURE() << row.what << ": it holds " << held.size() << " bytes";
            continue;
        }
        EXPECT_TRUE(held.starts_with(row.starts)) << row.what << ": it holds " << held.size() << " bytes";
        EXPECT_TRUE(held.ends_with(row.ends)) << row.what << ": it holds " << held.size() << " bytes";
        const std::string between = held.substr(row.starts.size(), held.size() - row.starts.size() - row.ends.size());
        if (row.between == kNothing) {
            EXPECT_EQ(between.size(), 0u) << row.what;
        } else if (row.between == kMovie) {
            writeFile(dir / "movie.mov", between);
            try {
                EXPECT_EQ(movie_test::probe(dir / "movie.mov", {"-show_streams"}).at("streams").at(0).at("nb_frames"),
                          "6")
                    << row.what;
            } catch (const std::exception& error) {
                ADD_FAILURE() << row.what << ": " << error.what();
            }
        }
    }
}

} // namespace
