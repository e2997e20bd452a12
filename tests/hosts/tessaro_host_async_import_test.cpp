// tessaro-host import --async: the simulated Premiere Pro reads through the plug-in's asynchronous
// importer, asking ahead on one thread and collecting on another, and writes what the synchronous
// road writes.

#include "tests/hosts/host_program.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host_test::runHost;
using movie_test::runProgram;
using test_support::readFile;
using test_support::TempDir;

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

} // namespace
