// How a command ends, through the real plug-ins: a stop that comes once its outputs have taken
// their names is no failure; import's two outputs change together or not at all, whatever the
// folders do meanwhile; and standard output sent to a file, when a signal stops the command, holds
// what it held before.

#include "tests/hosts/host_program.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using host_test::namesIn;
using host_test::operator+;
using host_test::runHost;
using movie_test::ProgramResult;
using movie_test::runProgram;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;
using Words = std::vector<std::string>;

constexpr const char* kOldMovie = "the user's movie";
constexpr const char* kOldFrames = "the user's frames";
constexpr const char* kOldSound = "the user's sound";

class CommandEnd : public ::testing::Test {
protected:
    CommandEnd()
    {
        runHost({"export", movie_.string(), "--size", "160x120", "--rate", "25", "--frames", "5"});
        runHost({"import", movie_.string(), "--out", (dir_ / "frames.raw").string(), "--audio-out",
                 (dir_ / "sound.s16").string()});
        frames_ = readFile(dir_ / "frames.raw");
        sound_ = readFile(dir_ / "sound.s16");
    }

    // An empty folder, made anew, holding the user's files.
    fs::path folderOf(const std::string& name) const
    {
        const fs::path folder = dir_ / name;
        fs::remove_all(folder);
        fs::create_directory(folder);
        writeFile(folder / "old.mov", kOldMovie);
        writeFile(folder / "old.raw", kOldFrames);
        writeFile(folder / "old.s16", kOldSound);
        return folder;
    }

    // A movie whose import lasts a while: 400 frames, with sound.
    fs::path longMovie() const
    {
        const fs::path movie = dir_ / "long.mov";
        if (!fs::exists(movie))
            runHost({"export", movie.string(), "--size", "160x120", "--rate", "25", "--frames", "400"});
        return movie;
    }

    TempDir dir_;
    fs::path movie_ = dir_ / "in.mov";
    std::string frames_;  // what the movie imports as
    std::string sound_;
};

const std::set<std::string> kUserFiles = {"old.mov", "old.raw", "old.s16"};

// The signal lands the moment the (first) output takes its name, a few milliseconds before the
// program would have finished: the command has done its work, and says so.
TEST_F(CommandEnd, AStopOnceTheOutputsTookTheirNamesIsNoFailure)
{
    const struct {
        const char* what;
        Words command;
        const char* renamed;  // the output that takes its name first
        bool imports;
    } rows[] = {
        {"Premiere Pro export", {"export", "old.mov", "--host", "premiere"}, "old.mov", false},
        {"After Effects export", {"export", "old.mov", "--host", "aftereffects"}, "old.mov", false},
        {"import of frames and sound", {"import", movie_.string(), "--out", "old.raw", "--audio-out", "old.s16"},
         "old.s16", true},
    };
    for (const auto& row : rows) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            const std::string what = std::string(row.what) + ", signal " + std::to_string(signal);
            const fs::path folder = folderOf("row");
            Words command = row.command;
            for (std::string& word : command)
                if (kUserFiles.count(word))
                    word = (folder / word).string();
            if (!row.imports)
                command = command + Words{"--size", "160x120", "--rate", "25", "--frames", "5"};
            const ProgramResult result = runProgram(Words{SIGNAL_ON_RENAME_PATH, folder.string(), row.renamed,
                                                          std::to_string(signal), TESSARO_HOST_PATH} +
                                                    command);
            EXPECT_EQ(result.exitCode, 0) << what << "\n" << result.err;
            EXPECT_EQ(namesIn(folder), kUserFiles) << what;
            if (row.imports) {
                EXPECT_NE(result.out.find("audio sample frames: "), std::string::npos) << what << "\n" << result.out;
                EXPECT_TRUE(readFile(folder / "old.raw") == frames_) << what;
                EXPECT_TRUE(readFile(folder / "old.s16") == sound_) << what;
            } else {
                EXPECT_NE(result.out.find("movie: " + (folder / "old.mov").string()), std::string::npos)
                    << what << "\n" << result.out;
                EXPECT_EQ(movie_test::probe(folder / "old.mov", {"-show_streams"}).at("streams").at(0).at("nb_frames"),
                          "5")
                    << what;
            }
        }
    }
}

// The pictures' folder is moved away while the import runs: their new file cannot take the name
// the user gave, so the sound, which took its own first, is given its old file back, and the new
// pictures are removed from the folder where they now are.
TEST_F(CommandEnd, AnImportWhosePicturesCannotTakeTheirNameLeavesBothOutputsAsTheyWere)
{
    const fs::path movie = longMovie();
    const fs::path pictures = folderOf("pictures");
    const fs::path sound = folderOf("sound");
    const fs::path moved = dir_ / "moved";
    fs::remove_all(moved);
    const ProgramResult result =
        host_test::runWhile("", pictures, "mv '" + pictures.string() + "' '" + moved.string() + "'",
                            {"import", movie.string(), "--out", (pictures / "old.raw").string(), "--audio-out",
                             (sound / "old.s16").string()});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("cannot write " + (pictures / "old.raw").string() + " (No such file or directory)"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(fs::exists(pictures));
    EXPECT_EQ(namesIn(moved), kUserFiles);
    EXPECT_EQ(readFile(moved / "old.raw"), kOldFrames);
    EXPECT_EQ(namesIn(sound), kUserFiles);
    EXPECT_EQ(readFile(sound / "old.s16"), kOldSound);
}

// Standard output sent to a file cannot be written beside it: a stopped command cuts it back to
// what it held, as a failed one leaves it. An export's starts empty (`>`); an import may append.
TEST_F(CommandEnd, StandardOutputSentToAFileIsCutBackWhenTheCommandIsStopped)
{
    const fs::path movie = longMovie();
    const struct {
        const char* what;
        Words command;
        const char* redirection;
        std::string held;  // before and after
    } rows[] = {
        {"Premiere Pro export", {"export", "/dev/stdout", "--host", "premiere", "--size", "160x120", "--frames", "3000"},
         ">", ""},
        {"After Effects export",
         {"export", "/dev/stdout", "--host", "aftereffects", "--size", "160x120", "--frames", "3000"}, ">", ""},
        {"import of frames", {"import", movie.string(), "--out", "/dev/stdout"}, ">>", kOldFrames},
    };
    for (const auto& row : rows) {
        const fs::path folder = folderOf("row");
        const fs::path file = folder / "stdout";
        writeFile(file, row.held);
        // Stopped once the command has written to the file, while it still writes.
        const std::string script = "file=$1 redirection=$2 held=$3; shift 3\n"
                                   "if [ \"$redirection\" = '>' ]; then \"$@\" > \"$file\" & p=$!\n"
                                   "else \"$@\" >> \"$file\" & p=$!; fi\n"
                                   "until [ \"$(stat -c %s \"$file\")\" -gt \"$held\" ] || ! kill -0 $p 2>/dev/null; do\n"
                                   "  sleep 0.01\n"
                                   "done\n"
                                   "kill -TERM $p\n"
                                   "wait $p\n";
        const ProgramResult result = runProgram(Words{"sh", "-c", script, "sh", file.string(), row.redirection,
                                                      std::to_string(row.held.size()), TESSARO_HOST_PATH} +
                                                row.command);
        EXPECT_EQ(result.exitCode, 128 + SIGTERM) << row.what << "\n" << result.err;
        EXPECT_EQ(readFile(file), row.held) << row.what;
        std::set<std::string> names = kUserFiles;
        names.insert("stdout");
        EXPECT_EQ(namesIn(folder), names) << row.what;
    }
}

} // namespace
