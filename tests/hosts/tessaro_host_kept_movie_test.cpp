// The movie at an export's name, through either host's plug-in: an export that fails or is stopped
// keeps it byte for byte and leaves nothing beside it, one that succeeds replaces it whole with its
// permissions kept, two at once leave one whole movie, and an output whose new movie could not take
// its name is refused, on export and import alike, before any work.

#include "tests/hosts/host_program.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using host_test::namesIn;
using host_test::tessaroHost;
using host_test::operator+;
using movie_test::ProgramResult;
using movie_test::runProgram;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;
using Words = std::vector<std::string>;

constexpr const char* kHosts[] = {"premiere", "aftereffects"};
constexpr fs::perms kOldMode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
constexpr unsigned kNobody = 65534;
constexpr unsigned kSomeoneElse = 65533;

// 160x120 pictures, as long as the export of them lasts well past its start: a file of zeros that
// takes no room on the disk.
constexpr uintmax_t kFrameBytes = 160 * 120 * 4;
constexpr uintmax_t kLongVideo = 3000 * kFrameBytes;
// Sound as long as those pictures at 25 fps, zeros likewise: six channels at 48000 Hz. Premiere
// Pro's exporter renders the whole sound before the first picture, and this much of it is still
// being read well after the movie is begun.
constexpr uintmax_t kSoundFrameBytes = 6 * 2;
constexpr uintmax_t kLongSound = 3000 / 25 * 48000 * kSoundFrameBytes;

Words sequenceOf(const fs::path& video)
{
    return {"--size", "160x120", "--rate", "25", "--video", video.string()};
}

// The user's movie of yesterday, to be exported over.
class OldMovie : public ::testing::Test {
protected:
    OldMovie()
    {
        fs::permissions(dir_.path(), fs::perms::others_exec, fs::perm_options::add);
        writeFile(video_, "");
        fs::resize_file(video_, kLongVideo);
        const ProgramResult made =
            tessaroHost(Words{"export", (dir_ / "yesterday.mov").string()} + sequenceOf(video_) + Words{"--frames", "2"});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        oldBytes_ = readFile(dir_ / "yesterday.mov");
    }

    // An empty folder holding the old movie, old.mov, with permissions of its own.
    fs::path folderWithTheOldMovie(const std::string& name) const
    {
        const fs::path folder = dir_ / name;
        fs::remove_all(folder);
        fs::create_directory(folder);
        putOldMovie(folder);
        return folder;
    }

    void putOldMovie(const fs::path& folder) const
    {
        writeFile(folder / "old.mov", oldBytes_);
        fs::permissions(folder / "old.mov", kOldMode);
    }

    // The old movie as it was, with its permissions, and nothing else in the folder but `others`.
    void expectKept(const fs::path& folder, const std::string& what, std::set<std::string> others = {},
                    fs::perms mode = kOldMode) const
    {
        others.insert("old.mov");
        EXPECT_EQ(namesIn(folder), others) << what;
        EXPECT_TRUE(readFile(folder / "old.mov") == oldBytes_) << what;
        EXPECT_EQ(fs::status(folder / "old.mov").permissions(), mode) << what;
    }

    TempDir dir_;
    fs::path video_ = dir_ / "pictures.rgba";
    std::string oldBytes_;
};

// The `when`-th open in strace's account, with what follows it to the next open.
std::string nthOpen(const std::string& log, int when)
{
    size_t at = std::string::npos;
    for (int open = 0; open < when; ++open)
        if ((at = log.find("openat(", at == std::string::npos ? 0 : at + 1)) == std::string::npos)
            return {};
    return log.substr(at, log.find("openat(", at + 1) - at);
}

TEST_F(OldMovie, AnExportThatFailsOrIsStoppedKeepsIt)
{
    const std::string video = video_.string();
    const fs::path sound = dir_ / "sound.pcm";
    writeFile(sound, "");
    // A row run under strace, which acts on the `when`-th open of --audio or of a name in the movie's
    // folder (host_test::runTraced), the action running while that open is held; the open is one
    // that `shows` in strace's account.
    struct Trace {
        enum Of { kNone, kAudio, kFolder } of = kNone;
        int when = 0;
        const char* inject = "";
        const char* shows = "";
    };
    const struct {
        const char* what;
        std::optional<std::string> host;  // none: both
        Words more;
        std::string limit;
        std::string action;
        bool smallDisk;
        int exitCode;
        std::string reason;
        bool namesTheMovie = true;  // the reason is the movie's
        int runs = 1;               // more for a race that a fault loses only now and then
        Trace trace = {};
    } rows[] = {
        {"a file-size limit of 128 KiB", {}, {"--no-audio"}, "ulimit -f 256", "", false, 1, "File too large"},
        {"a disk that fills", {}, {"--no-audio"}, "", "", true, 1, "No space left on device"},
        {"--video cut short while the export runs", {}, {"--no-audio"}, "",
         "truncate -s " + std::to_string(60 * kFrameBytes) + " '" + video + "'", false, 1,
         video + " could not be read: it holds 60 frames now"},
        {"--audio cut short while the export runs", {},
         {"--audio", sound.string(), "--audio-rate", "48000", "--audio-channels", "6"}, "",
         "truncate -s " + std::to_string(48000 * kSoundFrameBytes) + " '" + sound.string() + "'", false, 1,
         sound.string() + " could not be read: it holds 48000 sample frames now"},
        // Cut once the command has measured it, before the host has begun reading it: its second open.
        {"--audio cut short between the command's check and the host's open", {},
         {"--audio", sound.string(), "--audio-rate", "48000", "--audio-channels", "6"}, "",
         "truncate -s " + std::to_string(48000 * kSoundFrameBytes) + " '" + sound.string() + "'", false, 1,
         sound.string() + " could not be read: it holds 48000 sample frames now", true, 1,
         {Trace::kAudio, 2, "delay_exit=2000000", "(DELAYED)"}},
        {"stopped by a termination", {}, {"--no-audio"}, "", "kill -TERM $p", false, 128 + SIGTERM, "", false},
        {"stopped by a hang-up", {}, {"--no-audio"}, "", "kill -HUP $p", false, 128 + SIGHUP, "", false},
        // The signal comes as the exclusive open that makes the hidden movie returns: the folder's
        // own open is the first.
        {"stopped by a termination the moment the new movie is made", {}, {"--no-audio"}, "", "", false,
         128 + SIGTERM, "", false, 1, {Trace::kFolder, 2, "signal=SIGTERM", "O_EXCL"}},
        // The second lands on another thread while the first one's handler removes the movie.
        {"stopped by two terminations at once", {}, {"--no-audio"}, "", "kill -TERM $p; kill -TERM $p", false,
         128 + SIGTERM, "", false, 6},
        {"stopped by a user signal", {}, {"--no-audio"}, "", "kill -USR1 $p", false, 128 + SIGUSR1, "", false},
        {"stopped by the other user signal", {}, {"--no-audio"}, "", "kill -USR2 $p", false, 128 + SIGUSR2, "", false},
        {"stopped by an alarm", {}, {"--no-audio"}, "", "kill -ALRM $p", false, 128 + SIGALRM, "", false},
        {"stopped by a virtual timer", {}, {"--no-audio"}, "", "kill -VTALRM $p", false, 128 + SIGVTALRM, "", false},
        {"stopped by a profiling timer", {}, {"--no-audio"}, "", "kill -PROF $p", false, 128 + SIGPROF, "", false},
        // The soft limit: at the hard one the system ends the program outright, as the README says.
        {"a CPU time limit of a second", {}, {"--no-audio"}, "ulimit -c 0; ulimit -S -t 1", "", false,
         128 + SIGXCPU, "", false},
        // A folder that holds no plug-in (one that is not there is refused first).
        {"a plug-in that cannot be loaded", {}, {"--no-audio", "--plugins", dir_.path().string()}, "", "", false, 1,
         "cannot load " + dir_.path().string() + "/", false},
        {"a movie the output module refuses at its start", "aftereffects",
         {"--frames", "2", "--audio-bytes", "2", "--audio-unsigned"}, "", "", false, 2,
         "unsupported audio format: unsigned 16-bit samples"},
    };
    for (const auto& row : rows) {
        for (int run = 0; run < 2 * row.runs; ++run) {
            const char* host = kHosts[run % 2];
            if (row.host && *row.host != host)
                continue;
            const std::string what = std::string(host) + ", " + row.what;
            fs::resize_file(video_, kLongVideo);
            fs::resize_file(sound, kLongSound);
            const fs::path folder = dir_ / "row";
            fs::remove_all(folder);
            fs::create_directory(folder);
            // Room for the old movie and a little of the new.
            std::optional<host_test::Mounted> disk;
            if (row.smallDisk)
                disk.emplace("tmpfs", folder, "tmpfs", 0, "size=" + std::to_string(oldBytes_.size() + (256u << 10)));
            if (disk && !disk->mounted()) {
                std::cerr << what << ": skipped, no small disk can be mounted here\n";
                continue;
            }
            putOldMovie(folder);
            const fs::path movie = folder / "old.mov";
            const Words command = Words{"export", movie.string(), "--host", host} + sequenceOf(video_) + row.more;
            if (row.trace.of != Trace::kNone && !host_test::canTrace()) {
                std::cerr << what << ": skipped, strace cannot follow a program here\n";
                continue;
            }
            const fs::path log = dir_ / "trace.log";
            const ProgramResult result =
                row.trace.of == Trace::kNone
                    ? host_test::runWhile(row.limit, folder, row.action, command)
                    : host_test::runTraced(row.trace.of == Trace::kAudio ? sound : folder, row.trace.when,
                                           row.trace.inject, row.action, log, command);
            if (row.trace.of != Trace::kNone) {
                EXPECT_NE(nthOpen(readFile(log), row.trace.when).find(row.trace.shows), std::string::npos)
                    << what << "\n" << readFile(log);
            }
            EXPECT_EQ(result.exitCode, row.exitCode) << what << "\n" << result.err;
            EXPECT_NE(result.err.find(row.reason), std::string::npos) << what << "\n" << result.err;
            if (row.namesTheMovie) {
                EXPECT_NE(result.err.find(movie.string() + ": "), std::string::npos) << what << "\n" << result.err;
            }
            EXPECT_EQ(result.err.find("/.old-"), std::string::npos) << what << ": the hidden movie is named\n"
                                                                    << result.err;
            expectKept(folder, what);
        }
    }
}

TEST_F(OldMovie, AnExportThatSucceedsReplacesItWhole)
{
    // Another name of the old movie keeps it; a link leads to the new one.
    const struct {
        const char* what;
        const char* output;
    } rows[] = {{"by its name", "old.mov"}, {"through a link", "link.mov"}};
    for (const auto& row : rows) {
        for (const char* host : kHosts) {
            const std::string what = std::string(host) + ", " + row.what;
            const fs::path folder = folderWithTheOldMovie("row");
            fs::create_symlink("old.mov", folder / "link.mov");
            fs::create_hard_link(folder / "old.mov", folder / "hard.mov");
            // Where the process may, the movie stays its owner's.
            const bool root = ::geteuid() == 0;
            if (root) {
                ASSERT_EQ(::chown((folder / "old.mov").c_str(), kNobody, kNobody), 0);
            }
            const fs::path output = folder / row.output;
            const ProgramResult result =
                tessaroHost(Words{"export", output.string(), "--host", host, "--frames", "5"} + sequenceOf(video_));
            ASSERT_EQ(result.exitCode, 0) << what << "\n" << result.err;
            EXPECT_NE(result.out.find("movie: " + output.string() + "\n"), std::string::npos) << what << result.out;
            EXPECT_NE(result.out.find("bytes written: " + std::to_string(fs::file_size(folder / "old.mov")) + "\n"),
                      std::string::npos)
                << what << "\n" << result.out;

            EXPECT_EQ(namesIn(folder), (std::set<std::string>{"old.mov", "link.mov", "hard.mov"})) << what;
            EXPECT_TRUE(fs::is_symlink(folder / "link.mov")) << what;
            EXPECT_TRUE(readFile(folder / "hard.mov") == oldBytes_) << what;
            struct stat status {};
            ASSERT_EQ(::stat((folder / "old.mov").c_str(), &status), 0);
            EXPECT_EQ(fs::perms(status.st_mode & 0777), kOldMode) << what;
            if (root) {
                EXPECT_EQ(status.st_uid, kNobody) << what;
            }
            EXPECT_EQ(movie_test::probe(folder / "old.mov", {"-show_streams"}).at("streams").at(0).at("nb_frames"), "5")
                << what;
            const ProgramResult imported = tessaroHost({"import", output.string(), "--out", "/dev/null"});
            EXPECT_EQ(imported.exitCode, 0) << what << "\n" << imported.err;
            EXPECT_NE(imported.out.find("movie frames: 5\n"), std::string::npos) << what << "\n" << imported.out;
        }
    }
}

// A folder with the setgid bit gives each new file its own group: a file replaced there keeps its
// owner and group, on export through either host and for both of import's outputs.
TEST_F(OldMovie, AReplacedFileKeepsItsGroupWhereTheFolderHandsDownItsOwn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root gives a folder a group of another user's";
    const fs::path folder = folderWithTheOldMovie("group");
    ASSERT_EQ(::chown(folder.c_str(), 0, kSomeoneElse), 0);
    fs::permissions(folder, fs::perms::set_gid, fs::perm_options::add);
    const std::string movie = (dir_ / "yesterday.mov").string();
    const struct {
        Words command;
        std::vector<std::string> outputs;
    } rows[] = {
        {Words{"export", (folder / "old.mov").string(), "--host", "premiere", "--frames", "2"} + sequenceOf(video_),
         {"old.mov"}},
        {Words{"export", (folder / "old.mov").string(), "--host", "aftereffects", "--frames", "2"} + sequenceOf(video_),
         {"old.mov"}},
        {{"import", movie, "--out", (folder / "old.raw").string(), "--audio-out", (folder / "old.s16").string()},
         {"old.raw", "old.s16"}},
    };
    for (const auto& row : rows) {
        const std::string what = row.command[0] + " " + row.command[3];
        for (const std::string& name : row.outputs) {
            writeFile(folder / name, "");
            ASSERT_EQ(::chown((folder / name).c_str(), 0, 0), 0);
            fs::permissions(folder / name, kOldMode);
        }
        const ProgramResult result = tessaroHost(row.command);
        ASSERT_EQ(result.exitCode, 0) << what << "\n" << result.err;
        for (const std::string& name : row.outputs) {
            struct stat status {};
            ASSERT_EQ(::stat((folder / name).c_str(), &status), 0);
            EXPECT_GT(status.st_size, 0) << what << ": " << name << " was not replaced";
            EXPECT_EQ(status.st_uid, 0u) << what << ": " << name;
            EXPECT_EQ(status.st_gid, 0u) << what << ": " << name;
            EXPECT_EQ(fs::perms(status.st_mode & 0777), kOldMode) << what << ": " << name;
        }
    }
}

// One export through each host to one name at the same time, each of its own pictures and sound:
// each succeeds with a whole movie of its own, and the one left at the name is whole.
TEST_F(OldMovie, TwoExportsToOneNameAtOnceLeaveAWholeMovie)
{
    const fs::path folder = folderWithTheOldMovie("both");
    const fs::path movie = folder / "old.mov";
    for (int round = 0; round < 2; ++round) {
        ProgramResult results[2];
        std::thread exports[2];
        for (int i = 0; i < 2; ++i)
            exports[i] = std::thread([&, i] {
                results[i] = tessaroHost({"export", movie.string(), "--host", kHosts[i], "--size", "320x240",
                                          "--frames", "100"});
            });
        for (std::thread& exporting : exports)
            exporting.join();
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(results[i].exitCode, 0) << kHosts[i] << "\n" << results[i].err;
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"old.mov"});
        EXPECT_EQ(movie_test::probe(movie, {"-show_streams"}).at("streams").at(0).at("nb_frames"), "100");
        const ProgramResult imported = tessaroHost({"import", movie.string(), "--out", "/dev/null"});
        EXPECT_EQ(imported.exitCode, 0) << imported.err;
        EXPECT_NE(imported.out.find("movie frames: 100\n"), std::string::npos) << imported.out;
        EXPECT_EQ(fs::status(movie).permissions(), kOldMode);
    }
}

// The new movie's name is the output's with more around it: cut to fit a folder, it is cut between
// characters, for the plug-in is handed it in UTF-16.
TEST_F(OldMovie, NamesAsLongAsAFolderTakes)
{
    std::string name;
    for (int i = 0; i < 125; ++i)
        name += "\xC3\xA9";  // é
    const fs::path movie = dir_ / (name + ".mov");
    ASSERT_EQ(movie.filename().string().size(), 254u);
    for (const char* host : kHosts) {
        const ProgramResult result =
            tessaroHost(Words{"export", movie.string(), "--host", host, "--frames", "2"} + sequenceOf(video_));
        EXPECT_EQ(result.exitCode, 0) << host << "\n" << result.err;
        EXPECT_EQ(movie_test::probe(movie, {"-show_streams"}).at("streams").at(0).at("nb_frames"), "2") << host;
        fs::remove(movie);
    }
}

// The movie a link leads to is written beside it, under that name: a name the plug-in cannot be
// handed is refused, as the output's own would be.
TEST_F(OldMovie, ALinkToANameThatIsNotUTF8IsRefused)
{
    const fs::path folder = folderWithTheOldMovie("link");
    fs::create_symlink("\xFF.mov", folder / "link.mov");
    for (const char* host : kHosts) {
        const ProgramResult result = tessaroHost(
            Words{"export", (folder / "link.mov").string(), "--host", host, "--frames", "2"} + sequenceOf(video_));
        EXPECT_EQ(result.exitCode, 2) << host << "\n" << result.err;
        EXPECT_NE(result.err.find("\\xFF.mov (the file the link " + (folder / "link.mov").string() +
                                  " leads to) is not a UTF-8 name"),
                  std::string::npos)
            << host << "\n" << result.err;
        expectKept(folder, host, {"link.mov"});
    }
}

// Whom a row's program runs as: the test's own user, or another.
struct RunAs {
    bool available = true;  // false: nobody here can run the row as it needs, and it is skipped
    std::optional<unsigned> user;
};

// Whom the program runs as so that it cannot write a read-only folder: the test's own user, or,
// for root, who writes any folder, the user nobody.
RunAs lockedOutOf(const fs::path& readOnly)
{
    if (::geteuid() != 0)
        return {::access(readOnly.c_str(), W_OK) != 0, {}};
    return {tessaroHost({"--help"}, kNobody).exitCode == 0, kNobody};
}

// A new movie that could not take the output's name is refused before any work, with exit 2 and
// the reason, on export through either host and on import, and nothing of the folder changes.
TEST_F(OldMovie, AnOutputTheNewFileCannotReplaceIsRefusedFirst)
{
    const fs::path locked = folderWithTheOldMovie("locked");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec | fs::perms::group_read | fs::perms::group_exec);
    // The movie itself anyone may write: only its folder refuses the new one.
    constexpr fs::perms kAnyoneWrites = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
    fs::permissions(locked / "old.mov", kAnyoneWrites);
    const RunAs lockedOut = lockedOutOf(locked);

    // Another user's movie, which anyone may write, in a folder where only a file's owner may
    // replace it (/tmp is such a folder).
    const fs::path sticky = folderWithTheOldMovie("sticky");
    fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
    fs::permissions(sticky / "old.mov", kAnyoneWrites);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((sticky / "old.mov").c_str(), kNobody, kNobody), 0);
    }

    const fs::path names = folderWithTheOldMovie("names");
    const std::string longest(255 - 4, 'n');
    fs::path deep = names;
    while (deep.string().size() < 3800)
        deep /= std::string(200, 'd');
    fs::create_directories(deep);
    // A name the system takes, with no room in the path for the new file's longer one.
    const fs::path nearTheLimit = deep / (std::string(4095 - deep.string().size() - 1 - 4, 'f') + ".mov");

    const struct {
        const char* what;
        fs::path folder;
        fs::path output;
        RunAs runAs;
        fs::perms mode;
        std::set<std::string> others;  // the folder's files beside old.mov
        std::string reason;
    } rows[] = {
        {"a folder the user cannot write", locked, locked / "old.mov", lockedOut, kAnyoneWrites, {},
         "(no new file can be made in its folder: Permission denied)"},
        // Only root can give a movie to another user.
        {"another user's movie in a folder with the sticky bit", sticky, sticky / "old.mov", {root, kSomeoneElse},
         kAnyoneWrites, {}, "(it is another user's file, in a folder where only a file's owner may replace it)"},
        {"a name longer than a folder takes", names, names / (longest + "+.mov"), {}, kOldMode,
         {deep.lexically_relative(names).begin()->string()}, "(File name too long)"},
        {"a name whose new file's name is too long", names, nearTheLimit, {}, kOldMode,
         {deep.lexically_relative(names).begin()->string()},
         "(no new file can be made in its folder: File name too long)"},
    };
    const std::string movie = (dir_ / "yesterday.mov").string();
    for (const auto& row : rows) {
        if (!row.runAs.available) {
            std::cerr << row.what << ": skipped, no user here who may not write the folder\n";
            continue;
        }
        const Words commands[] = {
            Words{"export", row.output.string(), "--host", "premiere", "--frames", "2"} + sequenceOf(video_),
            Words{"export", row.output.string(), "--host", "aftereffects", "--frames", "2"} + sequenceOf(video_),
            Words{"import", movie, "--out", row.output.string()},
        };
        for (const Words& command : commands) {
            const std::string what = std::string(row.what) + ", " + command[0] + " " + command[3];
            const ProgramResult result = tessaroHost(command, row.runAs.user);
            EXPECT_EQ(result.exitCode, 2) << what << "\n" << result.err;
            EXPECT_NE(result.err.find("cannot write " + row.output.string() + " " + row.reason), std::string::npos)
                << what << "\n" << result.err;
            expectKept(row.folder, what, row.others, row.mode);
        }
    }
}

} // namespace
