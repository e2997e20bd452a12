// Whenever the plug-in refuses, or leaves out, what tessaro-host asked of it, the user reads why on
// standard error: the plug-in's own reason, relayed from its log, beside the host's answer. A
// movie whose description claims a picture its frames do not bear out is refused at open, on both
// import roads, with nothing written.

#include "tests/hosts/host_program.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using movie_test::ProgramResult;
using test_support::TempDir;

// A small movie exported through the plug-in, with 48 kHz sound unless told otherwise.
std::string exportedMovie(const std::filesystem::path& movie, const std::vector<std::string>& more = {})
{
    std::vector<std::string> arguments{"export", movie.string(), "--size", "64x48", "--rate", "25", "--frames", "6",
                                       "--audio-rate", "48000"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    const ProgramResult exported = host_test::tessaroHost(arguments);
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    return test_support::readFile(movie);
}

void putBigEndian16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value & 0xFF);
}

class TessaroHostReasons : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Imports the movie, its frames and sound into the test's folder.
    ProgramResult import(const std::string& movie, const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> arguments{"import", movie, "--out", path("out.rgba64"), "--audio-out", path("out.pcm")};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return host_test::tessaroHost(arguments);
    }

    TempDir dir_;
};

TEST_F(TessaroHostReasons, ASizeClaimTheFramesDoNotBearOutIsRefusedAtOpen)
{
    std::string bytes = exportedMovie(dir_ / "honest.mov", {"--no-audio"});
    // The picture's width and height in the sample description, 28 and 30 bytes into it.
    const size_t entry = bytes.find("qvxc", bytes.find("stsd"));
    ASSERT_NE(entry, std::string::npos);
    putBigEndian16(bytes, entry + 28, 16384);
    putBigEndian16(bytes, entry + 30, 16384);
    test_support::writeFile(dir_ / "claim.mov", bytes);

    for (const std::vector<std::string>& road : {std::vector<std::string>{}, std::vector<std::string>{"--async"}}) {
        const ProgramResult result = import(path("claim.mov"), road);
        const std::string what = road.empty() ? "synchronous" : "asynchronous";
        EXPECT_EQ(result.exitCode, 2) << what << "\n" << result.err;
        EXPECT_NE(result.err.find("tessaro-host: plug-in error: cannot import " + path("claim.mov") +
                                  " - the movie says its pictures are 16384x16384 but its first frame is 64x48"),
                  std::string::npos)
            << what << "\n" << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.rgba64")) << what;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.pcm")) << what;
    }
}

// A sound track counted in a unit that does not divide a sample: the pictures import, the sound
// is left out, and the user is told so once, on either road.
TEST_F(TessaroHostReasons, SoundLeftOutIsToldToTheUser)
{
    std::string bytes = exportedMovie(dir_ / "sound.mov");
    const movie_test::Atom mediaHeader = movie_test::trackBox(bytes, 1, {"mdia", "mdhd"});
    movie_test::putBigEndian32(bytes, mediaHeader.offset + 20, 44101);
    test_support::writeFile(dir_ / "44101.mov", bytes);

    const std::string told = "tessaro-host: plug-in warning: " + path("44101.mov") +
                             ": sound left out - unhandled audio time base 1/44101 at 48000 Hz";
    for (const std::vector<std::string>& road : {std::vector<std::string>{}, std::vector<std::string>{"--async"}}) {
        const ProgramResult result = import(path("44101.mov"), road);
        const std::string what = road.empty() ? "synchronous" : "asynchronous";
        EXPECT_EQ(result.exitCode, 0) << what << "\n" << result.err;
        EXPECT_NE(result.out.find("movie sound: none\nframes: 6\n"), std::string::npos) << what << "\n" << result.out;
        EXPECT_EQ(host_test::occurrences(result.err, told), 1u) << what << "\n" << result.err;
    }
}

// Sound the importer does not read refuses the movie, as it always has: with nothing written, the
// exit status of a refusal, and the codec named.
TEST_F(TessaroHostReasons, SoundTheImporterDoesNotReadRefusesTheMovieSayingWhy)
{
    exportedMovie(dir_ / "sound.mov");
    for (const std::string codec : {"pcm_s16be", "pcm_s24le", "pcm_f32le", "aac"}) {
        const std::string movie = path(codec + ".mov");
        const ProgramResult remuxed = movie_test::runProgram(
            {"ffmpeg", "-v", "error", "-i", path("sound.mov"), "-map", "0", "-c:v", "copy", "-c:a", codec, movie});
        ASSERT_EQ(remuxed.exitCode, 0) << remuxed.err;
        const ProgramResult result = import(movie);
        EXPECT_EQ(result.exitCode, 2) << codec << "\n" << result.err;
        EXPECT_NE(result.err.find(movie + ": sound coded as " + codec + ": only 8-, 16- and 32-bit integer PCM"),
                  std::string::npos)
            << codec << "\n" << result.err;
        EXPECT_NE(result.err.find("plug-in error: cannot import " + movie + " - unhandled audio codec id"),
                  std::string::npos)
            << codec << "\n" << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.rgba64")) << codec;
    }
}

// An output the system will not take says why on both hosts, in the system's words: after the
// plug-in's text for a folder and a disk with no room left (not "Input/output error"), which the
// plug-in opens; in the program's own, before the plug-in is loaded, for a missing folder and a
// name too long, where the new movie cannot be made beside the output.
TEST_F(TessaroHostReasons, OutputsTheSystemRefusesSayWhy)
{
    const std::string missing = path("missing/out.mov");
    const std::string tooLong = path(std::string(300, 'm') + ".mov");
    const struct {
        std::string output;
        std::string reason;
        bool byThePlugIn;
    } cases[] = {
        {dir_.path().string(), "couldn't open output file: Is a directory", true},
        {"/dev/full", ": No space left on device", true},
        {missing, "cannot write " + missing + " (no new file can be made in its folder: No such file or directory)",
         false},
        {tooLong, "cannot write " + tooLong + " (File name too long)", false},
    };
    for (const char* host : {"premiere", "aftereffects"}) {
        for (const auto& c : cases) {
            const std::string what = std::string(host) + " " + c.output;
            const ProgramResult result =
                host_test::tessaroHost({"export", c.output, "--host", host, "--size", "16x16", "--frames", "2"});
            EXPECT_NE(result.exitCode, 0) << what;
            EXPECT_EQ(result.err.find("plug-in error: ") != std::string::npos, c.byThePlugIn)
                << what << "\n" << result.err;
            EXPECT_NE(result.err.find(c.reason), std::string::npos) << what << "\n" << result.err;
            EXPECT_EQ(result.err.find("Input/output error"), std::string::npos) << what << "\n" << result.err;
        }
    }
}

// A sample table that lists fewer samples than the movie has frames: the frames past it are
// missing, and the user reads that the movie is damaged rather than FFmpeg's word for its -1.
TEST_F(TessaroHostReasons, FramesADamagedSampleTableLacksAreCalledDamaged)
{
    std::string bytes = exportedMovie(dir_ / "whole.mov", {"--no-audio"});
    const movie_test::Atom sizes = movie_test::trackBox(bytes, 0, {"mdia", "minf", "stbl", "stsz"});
    movie_test::putBigEndian32(bytes, sizes.offset + 16, 1);  // its sample count
    test_support::writeFile(dir_ / "damaged.mov", bytes);

    for (const std::vector<std::string>& road : {std::vector<std::string>{}, std::vector<std::string>{"--async"}}) {
        const ProgramResult result = import(path("damaged.mov"), road);
        const std::string what = road.empty() ? "synchronous" : "asynchronous";
        EXPECT_EQ(result.exitCode, 1) << what << "\n" << result.err;
        EXPECT_NE(result.err.find("could not seek to read frame 1 - the movie is damaged: it has no sample at that time"),
                  std::string::npos)
            << what << "\n" << result.err;
    }
}

// Exports the plug-ins refuse, on both hosts: the reason the plug-in knows (or, where the host
// itself would not render, the host's) follows the host's answer, and with nothing written the
// program exits as for any refusal.
TEST_F(TessaroHostReasons, ExportRefusalsSayWhyOnBothHosts)
{
    // A folder is written directly, as any output that is not a regular file: the plug-in opens it.
    const std::string folder = path("folder.mov");
    std::filesystem::create_directory(folder);
    const std::string movie = path("out.mov");
    const struct {
        std::vector<std::string> arguments;
        std::string reason;
    } cases[] = {
        {{"export", folder, "--size", "64x48", "--frames", "2"},
         "tessaro-host: plug-in error: exception thrown during export: couldn't open output file: Is a directory"},
        {{"export", folder, "--host", "aftereffects", "--size", "64x48", "--frames", "2"},
         "tessaro-host: plug-in error: AEIO_StartAdding refused: " + folder +
             " - couldn't open output file: Is a directory"},
        {{"export", movie, "--host", "aftereffects", "--size", "64x48", "--frames", "2", "--audio-unsigned"},
         "tessaro-host: plug-in error: AEIO_StartAdding refused: " + movie +
             " - unsupported audio format: unsigned 16-bit samples"},
    };
    for (const auto& c : cases) {
        const ProgramResult result = host_test::tessaroHost(c.arguments);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(c.arguments) << "\n" << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << ::testing::PrintToString(c.arguments) << "\n"
                                                                << result.err;
        EXPECT_FALSE(std::filesystem::exists(movie)) << ::testing::PrintToString(c.arguments);
    }
}

} // namespace
