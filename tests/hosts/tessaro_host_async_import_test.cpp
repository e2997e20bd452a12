// tessaro-host import --async: the simulated Premiere Pro reads through the plug-in's asynchronous
// importer, asking ahead on one thread and collecting on another, and writes what the synchronous
// road writes, never the pictures of one movie with the sound of another.

#include "tests/hosts/host_program.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using host_test::runHost;
using host_test::operator+;
using movie_test::ProgramResult;
using movie_test::runProgram;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;
using Words = std::vector<std::string>;

TEST(TessaroHostAsync, WritesTheSynchronousRoadsBytes)
{
    TempDir dir;
    const std::string movie = (dir / "in.mov").string();
    runHost({"export", movie, "--size", "96x64", "--frames", "24"});
    const std::string sync = (dir / "sync.rgba64").string();
    runHost({"import", movie, "--out", sync, "--audio-out", (dir / "sync.pcm").string()});
    runHost({"import", movie, "--out", (dir / "sync-run.rgba64").string(), "--first", "5", "--count", "7"});

    const struct {
        std::vector<std::string> options;
        const char* same;
        const char* frames;
    } cases[] = {
        {{"--async"}, "sync.rgba64", "frames: 24\n"},
        {{"--async", "--ahead", "1"}, "sync.rgba64", "frames: 24\n"},
        {{"--async", "--ahead", "3", "--first", "5", "--count", "7"}, "sync-run.rgba64", "frames: 7\n"},
        {{"--async", "--ahead", "40"}, "sync.rgba64", "frames: 24\n"},  // more than the movie
    };
    for (const auto& c : cases) {
        std::vector<std::string> words{"import", movie, "--out", (dir / "async.rgba64").string(), "--audio-out",
                                       (dir / "async.pcm").string()};
        words.insert(words.end(), c.options.begin(), c.options.end());
        const std::string report = runHost(words);
        EXPECT_NE(report.find(c.frames), std::string::npos) << report;
        EXPECT_EQ(readFile(dir / "async.rgba64"), readFile(dir / c.same)) << ::testing::PrintToString(c.options);
        EXPECT_EQ(readFile(dir / "async.pcm"), readFile(dir / "sync.pcm"));
    }
}

// Frames after the corrupt one are in flight when the import gives up: the asynchronous importer is
// closed with them pending, and nothing of the host's is left behind.
TEST(TessaroHostAsync, ImportThatFailsMidwayNamesTheFrameAndEndsCleanly)
{
    constexpr int kFrames = 40, kCorrupt = 3;
    TempDir dir;
    const auto movie = dir / "corrupt.mov";
    ASSERT_NO_FATAL_FAILURE(host_test::exportMovieWithCorruptFrame(movie, kFrames, kCorrupt));

    for (const char* ahead : {"1", "8", "39"}) {
        const auto result = runProgram(
            {TESSARO_HOST_PATH, "import", movie.string(), "--out", (dir / "out.rgba64").string(), "--async", "--ahead", ahead});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("could not import frame " + std::to_string(kCorrupt)), std::string::npos) << result.err;
        // Why, as the session's worker found it.
        EXPECT_NE(result.err.find("plug-in error: frame " + std::to_string(kCorrupt) +
                                  " not decoded - bad frame - format not QVX1"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.err.find("left behind"), std::string::npos) << result.err;
    }
}

// Runs tessaro-host with the arguments and, once the program holds `movie` open, runs the shell
// command `action`. The exit status is the program's.
ProgramResult runWhileOpen(const fs::path& movie, const std::string& action, const Words& arguments)
{
    const std::string script = "movie=$1 action=$2; shift 2\n"
                               "\"$@\" & p=$!\n"
                               "until readlink /proc/$p/fd/* 2>/dev/null | grep -qxF \"$movie\" ||\n"
                               "      ! kill -0 $p 2>/dev/null; do sleep 0.01; done\n"
                               "eval \"$action\"\n"
                               "wait $p\n";
    return runProgram(Words{"sh", "-c", script, "sh", movie.string(), action, TESSARO_HOST_PATH} + arguments);
}

// What a plain import of a movie gives.
struct Imported {
    std::string pictures;
    std::string sound;
};

Imported plainImport(const TempDir& dir, const fs::path& movie)
{
    runHost({"import", movie.string(), "--out", (dir / "plain.rgba64").string(), "--audio-out",
             (dir / "plain.pcm").string()});
    return {readFile(dir / "plain.rgba64"), readFile(dir / "plain.pcm")};
}

// Another export to the movie's name renames a new movie over it while the program reads it. The
// sound comes through the file the importer opened and the pictures through the asynchronous
// importer's own stream: whenever the replacement lands, they are of one movie, or the import
// fails saying why.
TEST(TessaroHostAsync, AMovieReplacedWhileItIsReadIsNeverMixed)
{
    constexpr int kRuns = 8;
    TempDir dir;
    // Pictures and sound of their own for the second movie. The sound is long: the program reads
    // all of it between opening the movie and making the asynchronous importer, so the replacement
    // mostly lands in between.
    const Words shape{"--size", "96x64", "--frames", "12", "--rate", "1/4"};
    writeFile(dir / "pictures.rgba", std::string(96 * 64 * 4 * 12, '\x50'));
    writeFile(dir / "sound.pcm", std::string(44100 * 4, '\x21'));
    const fs::path first = dir / "first.mov", second = dir / "second.mov";
    runHost(Words{"export", first.string()} + shape);
    runHost(Words{"export", second.string()} + shape +
            Words{"--video", (dir / "pictures.rgba").string(), "--audio", (dir / "sound.pcm").string()});
    const Imported fromFirst = plainImport(dir, first), fromSecond = plainImport(dir, second);
    ASSERT_NE(fromFirst.pictures, fromSecond.pictures);
    ASSERT_NE(fromFirst.sound, fromSecond.sound);

    const fs::path movie = dir / "movie.mov";
    const fs::path pictures = dir / "async.rgba64", sound = dir / "async.pcm";
    int refused = 0;
    for (int run = 0; run < kRuns; ++run) {
        fs::copy_file(first, movie, fs::copy_options::overwrite_existing);
        fs::copy_file(second, dir / "next.mov", fs::copy_options::overwrite_existing);
        fs::remove(pictures);
        fs::remove(sound);
        const ProgramResult result = runWhileOpen(
            movie, "mv '" + (dir / "next.mov").string() + "' '" + movie.string() + "'",
            {"import", movie.string(), "--async", "--out", pictures.string(), "--audio-out", sound.string()});
        if (result.exitCode == 0) {
            const Imported read{readFile(pictures), readFile(sound)};
            const bool whole = (read.pictures == fromFirst.pictures && read.sound == fromFirst.sound) ||
                               (read.pictures == fromSecond.pictures && read.sound == fromSecond.sound);
            EXPECT_TRUE(whole) << "run " << run << ": the pictures and the sound are not of one movie";
            continue;
        }
        ++refused;
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find(movie.string() + " changed while it was read"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("left behind"), std::string::npos) << result.err;
    }
    // The replacement landed between the two opens at least once: the refusal was tried.
    EXPECT_GT(refused, 0);
}

// The movie is rewritten in place, the same file with another movie's bytes, while the program
// reads it: the moment is held with strace at an open of the movie (the importer's, on either road;
// the asynchronous importer's own, second, on that road). The import fails, saying so, and its
// outputs are as they were: what was read may be of both movies, and nothing on the file's name
// tells the importer.
TEST(TessaroHostAsync, AMovieRewrittenInPlaceWhileItIsReadFailsTheImport)
{
    if (!host_test::canTrace())
        GTEST_SKIP() << "strace cannot follow a program here";
    TempDir dir;
    const Words shape{"--size", "96x64", "--frames", "12", "--rate", "1/4"};
    writeFile(dir / "pictures.rgba", std::string(96 * 64 * 4 * 12, '\x50'));
    const fs::path first = dir / "first.mov", second = dir / "second.mov";
    runHost(Words{"export", first.string()} + shape);
    runHost(Words{"export", second.string()} + shape + Words{"--video", (dir / "pictures.rgba").string()});
    const fs::path movie = dir / "movie.mov";
    const fs::path pictures = dir / "pictures.rgba64", sound = dir / "sound.pcm";
    const struct {
        const char* what;
        Words options;
        int open;  // the open the rewrite comes after
    } rows[] = {
        {"read one frame at a time, rewritten once the importer has opened it", {}, 1},
        {"read ahead, rewritten once the asynchronous importer has opened it", {"--async"}, 2},
    };
    for (const auto& row : rows) {
        fs::copy_file(first, movie, fs::copy_options::overwrite_existing);
        writeFile(pictures, "the user's frames");
        writeFile(sound, "the user's sound");
        const ProgramResult result = host_test::runTraced(
            movie, row.open, "delay_exit=2000000", "cp '" + second.string() + "' '" + movie.string() + "'",
            dir / "trace.log",
            Words{"import", movie.string(), "--out", pictures.string(), "--audio-out", sound.string()} + row.options);
        EXPECT_NE(readFile(dir / "trace.log").find("(DELAYED)"), std::string::npos) << row.what;
        EXPECT_EQ(result.exitCode, 1) << row.what << "\n" << result.err;
        EXPECT_NE(result.err.find(movie.string() + " changed while it was read"), std::string::npos)
            << row.what << "\n" << result.err;
        EXPECT_EQ(readFile(pictures), "the user's frames") << row.what;
        EXPECT_EQ(readFile(sound), "the user's sound") << row.what;
    }
}

} // namespace
