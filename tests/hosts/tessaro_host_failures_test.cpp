// tessaro-host never reports success for what it did not do and never writes over its inputs; its
// help says what it takes.

#include "tests/hosts/host_program.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using host_test::tessaroHost;
using host_test::operator+;
using movie_test::ProgramResult;
using movie_test::runProgram;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

using Words = std::vector<std::string>;

constexpr const char* kHosts[] = {"premiere", "aftereffects"};

// Frames of 8x8 RGBA, a grey level each.
std::string rawFrames(int frames, size_t extraBytes = 0)
{
    std::string bytes;
    for (int f = 0; f < frames; ++f)
        bytes += std::string(8 * 8 * 4, char(40 * f + 20));
    return bytes + std::string(extraBytes, '\x7f');
}

Words smallExport(const std::filesystem::path& movie, const std::string& host)
{
    return {"export", movie.string(), "--host", host, "--size", "8x8", "--rate", "25"};
}

void expectFailure(const ProgramResult& result, int exitCode, const std::string& message, const std::string& what)
{
    EXPECT_EQ(result.exitCode, exitCode) << what << "\n" << result.err;
    EXPECT_NE(result.err.find(message), std::string::npos) << what << "\n" << result.err;
}

// Fewer pictures than asked, or none, is not an export: it is refused before a movie is made.
TEST(TessaroHostFailures, PicturesShortOfWhatWasAskedAreRefused)
{
    TempDir dir;
    writeFile(dir / "three.rgba", rawFrames(3));
    writeFile(dir / "empty.rgba", "");
    writeFile(dir / "cut.rgba", rawFrames(3, 100));
    const std::string three = (dir / "three.rgba").string();
    const std::string empty = (dir / "empty.rgba").string();
    const std::string cut = (dir / "cut.rgba").string();
    const struct {
        Words options;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"--video", three, "--frames", "5"}, 2, three + " holds 3 frames of 8x8 RGBA, fewer than the 5 asked for"},
        {{"--video", empty}, 2, empty + " holds 0 frames of 8x8 RGBA: nothing to export"},
        {{"--video", empty, "--frames", "1"}, 2, empty + " holds 0 frames of 8x8 RGBA: nothing to export"},
        {{"--video", cut}, 2, cut + " holds 3 frames of 8x8 RGBA and 100 bytes more: not a whole number of frames"},
        {{"--frames", "0"}, 2, "--frames must be between 1 and 10000000"},
        {{"--video", three, "--frames", "0"}, 2, "--frames must be between 1 and 10000000"},
    };
    for (const char* host : kHosts) {
        for (const auto& c : cases) {
            const std::string what = std::string(host) + " " + ::testing::PrintToString(c.options);
            expectFailure(tessaroHost(smallExport(dir / "out.mov", host) + c.options), c.exitCode, c.message, what);
            EXPECT_FALSE(std::filesystem::exists(dir / "out.mov")) << what;
        }
        // Asking for the frames the file holds whole is fine, whatever follows them.
        const ProgramResult two =
            tessaroHost(smallExport(dir / "out.mov", host) + Words{"--video", cut, "--frames", "2"});
        EXPECT_EQ(two.exitCode, 0) << host << "\n" << two.err;
        EXPECT_NE(two.out.find("frames: 2\n"), std::string::npos) << host << "\n" << two.out;
        EXPECT_EQ(movie_test::probe(dir / "out.mov", {"-show_streams"}).at("streams").at(0).at("nb_frames"), "2");
        std::filesystem::remove(dir / "out.mov");
    }
}

// A disk that takes nothing fails the command, naming the file, whether the bytes were refused at
// once or only when the last buffered ones were flushed at the close (a frame smaller than the
// buffer).
TEST(TessaroHostFailures, AFullDiskFailsTheCommandNamingTheFile)
{
    TempDir dir;
    for (const char* host : kHosts) {
        expectFailure(tessaroHost(smallExport("/dev/full", host) + Words{"--frames", "2"}), 1, "/dev/full", host);
        EXPECT_TRUE(std::filesystem::exists("/dev/full")) << host << ": a device is not a failed movie to remove";
    }

    const auto movie = dir / "one.mov";
    ASSERT_EQ(tessaroHost(smallExport(movie, "premiere") + Words{"--frames", "1"}).exitCode, 0);
    const std::string raw = (dir / "out.raw").string();
    const struct {
        Words options;
        const char* what;
    } cases[] = {
        {{"--out", "/dev/full"}, "frames"},
        {{"--out", raw, "--audio-out", "/dev/full"}, "sound"},
    };
    for (const auto& c : cases)
        expectFailure(tessaroHost(Words{"import", movie.string()} + c.options), 1, "cannot write /dev/full", c.what);
}

// Outputs that are not regular files: a device takes the movie and has no size to report; a pipe
// cannot take a movie, which is written with seeks, and is refused before anything is written (a
// pipe nobody reads would block the program for ever); standard output sent to a file takes the
// movie, and the report goes to standard error instead of over the movie.
TEST(TessaroHostFailures, OutputsThatAreNotRegularFiles)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe.mov").c_str(), 0600), 0);
    for (const char* host : kHosts) {
        const ProgramResult device = tessaroHost(smallExport("/dev/null", host) + Words{"--frames", "2"});
        EXPECT_EQ(device.exitCode, 0) << host << "\n" << device.err;
        EXPECT_NE(device.out.find("frames: 2\n"), std::string::npos) << host << "\n" << device.out;
        EXPECT_NE(device.out.find("movie: /dev/null\n"), std::string::npos) << host << "\n" << device.out;
        EXPECT_EQ(device.out.find("bytes written"), std::string::npos) << host << "\n" << device.out;

        for (const std::string& pipe : {std::string("/dev/stdout"), (dir / "pipe.mov").string()})
            expectFailure(tessaroHost(smallExport(pipe, host) + Words{"--frames", "2"}), 2,
                          pipe + " is a pipe: a movie is written with seeks", host);

        const auto movie = dir / (std::string(host) + ".mov");
        const Words intoStandardOutput = Words{"sh", "-c", "exec \"$@\" > '" + movie.string() + "'", "sh",
                                               TESSARO_HOST_PATH} +
                                         smallExport("/dev/stdout", host) + Words{"--frames", "2"};
        const ProgramResult sent = runProgram(intoStandardOutput);
        EXPECT_EQ(sent.exitCode, 0) << host << "\n" << sent.err;
        EXPECT_NE(sent.err.find("movie: /dev/stdout\n"), std::string::npos) << host << "\n" << sent.err;
        EXPECT_EQ(movie_test::probe(movie, {"-show_streams"}).at("streams").at(0).at("nb_frames"), "2") << host;
    }
}

// Inputs are read as far as the export needs: a long sound file costs no more memory than a short
// one. What is not a regular file (a device that never ends, a pipe that blocks until someone
// writes to it), or sound cut inside a sample frame (its channels are likely not the file's), is
// refused before anything is written.
TEST(TessaroHostFailures, InputsAreReadOnlyAsFarAsNeeded)
{
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    const std::string pipe = (dir / "pipe").string();
    constexpr uintmax_t kLongSound = uintmax_t(512) << 20;  // a sparse file: no room on the disk
    writeFile(dir / "long.pcm", "");
    std::filesystem::resize_file(dir / "long.pcm", kLongSound);
    writeFile(dir / "cut.pcm", std::string(4 * 5 + 3, '\x11'));  // five stereo sample frames and 3 bytes
    const std::string cut = (dir / "cut.pcm").string();
    const auto movie = dir / "out.mov";
    for (const char* host : kHosts) {
        const ProgramResult shortExport =
            tessaroHost(smallExport(movie, host) + Words{"--frames", "2", "--audio", (dir / "long.pcm").string()});
        EXPECT_EQ(shortExport.exitCode, 0) << host << "\n" << shortExport.err;
        EXPECT_LT(shortExport.peakResidentBytes, kLongSound / 2) << host;
        std::filesystem::remove(movie);

        const struct {
            Words options;
            std::string message;
        } cases[] = {
            {{"--audio", pipe}, pipe + " is a pipe, not a regular file: --audio must be one"},
            {{"--video", pipe}, pipe + " is a pipe, not a regular file: --video must be one"},
            {{"--audio", "/dev/zero"}, "/dev/zero is a character device, not a regular file: --audio must be one"},
            {{"--video", "/dev/zero"}, "/dev/zero is a character device, not a regular file: --video must be one"},
            {{"--audio", dir.path().string()}, " is a folder, not a regular file: --audio must be one"},
            {{"--audio", cut}, cut + " holds 5 sample frames of 2-channel 16-bit sound and 3 bytes more: not a whole"},
            {{"--audio", cut, "--audio-channels", "1"},
             cut + " holds 11 sample frames of 1-channel 16-bit sound and 1 bytes more: not a whole"},
        };
        for (const auto& c : cases) {
            const std::string what = std::string(host) + " " + ::testing::PrintToString(c.options);
            expectFailure(tessaroHost(smallExport(movie, host) + c.options), 2, c.message, what);
            EXPECT_FALSE(std::filesystem::exists(movie)) << what;
        }
    }
    for (const std::string& notAMovie : {pipe, std::string("/dev/zero")})
        expectFailure(tessaroHost({"import", notAMovie, "--out", (dir / "x.raw").string()}), 2,
                      notAMovie + " is a ", notAMovie);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.raw"));
}

// An output that is an input under another name (a link, another spelling) would be emptied
// before it is read: refused before anything is written, the input kept.
TEST(TessaroHostFailures, NeverWritesOverAnInput)
{
    TempDir dir;
    const std::string pictures = rawFrames(2);
    writeFile(dir / "in.rgba", pictures);
    writeFile(dir / "in.pcm", std::string(8000, '\x11'));
    std::filesystem::create_hard_link(dir / "in.rgba", dir / "video-link.mov");
    std::filesystem::create_symlink(dir / "in.pcm", dir / "sound-link.mov");
    const auto movie = dir / "movie.mov";
    ASSERT_EQ(tessaroHost(smallExport(movie, "premiere") + Words{"--video", (dir / "in.rgba").string()}).exitCode, 0);
    const std::string movieBytes = readFile(movie);
    std::filesystem::create_symlink(movie, dir / "movie-link.raw");

    const std::string video = (dir / "in.rgba").string();
    const std::string sound = (dir / "in.pcm").string();
    for (const char* host : kHosts) {
        const struct {
            Words arguments;
            std::string message;
        } cases[] = {
            {smallExport(dir / "video-link.mov", host) + Words{"--video", video}, "is the input " + video},
            {smallExport(dir / "." / "in.rgba", host) + Words{"--video", video}, "is the input " + video},
            {smallExport(dir / "sound-link.mov", host) + Words{"--video", video, "--audio", sound},
             "is the input " + sound},
        };
        for (const auto& c : cases)
            expectFailure(tessaroHost(c.arguments), 2, c.message, host + ::testing::PrintToString(c.arguments));
    }
    const Words imports[] = {
        {"import", movie.string(), "--out", (dir / "movie-link.raw").string()},
        {"import", movie.string(), "--out", (dir / "x.raw").string(), "--audio-out", (dir / "movie-link.raw").string()},
    };
    for (const Words& arguments : imports)
        expectFailure(tessaroHost(arguments), 2, "is the input " + movie.string(), ::testing::PrintToString(arguments));
    EXPECT_EQ(readFile(dir / "in.rgba"), pictures);
    EXPECT_EQ(readFile(dir / "in.pcm"), std::string(8000, '\x11'));
    EXPECT_EQ(readFile(movie), movieBytes);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.raw"));
}

// The plug-in library the program loads, given as the output: emptied under the running program
// it would take its code away and destroy the library. Refused like an input; the plug-ins here
// are copies, so that a failure cannot spoil the build's.
TEST(TessaroHostFailures, NeverWritesOverTheLoadedPlugIn)
{
    TempDir dir;
    std::filesystem::copy(TESSARO_PLUGIN_FOLDER, dir / "plugins", std::filesystem::copy_options::recursive);
    const std::string plugins = (dir / "plugins").string();
    const std::string premiere = plugins + "/TessaroPremierePlugin/TessaroPremierePlugin.so";
    const std::string afterEffects = plugins + "/TessaroAfterEffectsPlugin/TessaroAfterEffectsPlugin.so";
    const std::string premiereBytes = readFile(premiere);
    const std::string afterEffectsBytes = readFile(afterEffects);
    const auto movie = dir / "movie.mov";
    ASSERT_EQ(tessaroHost(smallExport(movie, "premiere") + Words{"--frames", "1", "--plugins", plugins}).exitCode, 0);

    const struct {
        Words arguments;
        std::string library;
    } cases[] = {
        {smallExport(premiere, "premiere") + Words{"--plugins", plugins}, premiere},
        {smallExport(afterEffects, "aftereffects") + Words{"--plugins", plugins}, afterEffects},
        {{"import", movie.string(), "--out", premiere, "--plugins", plugins}, premiere},
        {{"import", movie.string(), "--out", (dir / "x.raw").string(), "--audio-out", premiere, "--plugins", plugins},
         premiere},
    };
    for (const auto& c : cases)
        expectFailure(tessaroHost(c.arguments), 2, c.library + " is a library this program has loaded",
                      ::testing::PrintToString(c.arguments));
    EXPECT_TRUE(readFile(premiere) == premiereBytes);
    EXPECT_TRUE(readFile(afterEffects) == afterEffectsBytes);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.raw"));
}

// An export the command refuses touches nothing: the user's old movie at its name stays whole.
// (What an export that fails once begun leaves is tessaro_host_kept_movie_test.cpp's.)
TEST(TessaroHostFailures, ARefusedExportLeavesTheOldMovieWhole)
{
    TempDir dir;
    const auto old = dir / "old.mov";
    ASSERT_EQ(tessaroHost(smallExport(old, "premiere") + Words{"--frames", "2"}).exitCode, 0);
    const std::string oldBytes = readFile(old);
    for (const char* host : kHosts) {
        for (const char* size : {"16385x16", "16x16385", "20000x20000"}) {
            const std::string what = std::string(host) + ", " + size;
            const Words arguments = {"export", old.string(), "--host", host, "--size", size, "--frames", "2"};
            expectFailure(tessaroHost(arguments), 2, "each side 1 to 16384", what);
            EXPECT_EQ(readFile(old), oldBytes) << what;
        }
    }
}

TEST(TessaroHostFailures, HelpSaysWhatEachCommandTakes)
{
    const struct {
        Words arguments;
        std::vector<std::string> shown;
    } cases[] = {
        {{"--help"}, {"tessaro-host export OUT.mov", "tessaro-host import IN.mov", "export --help"}},
        {{"-h"}, {"tessaro-host export OUT.mov", "tessaro-host import IN.mov"}},
        {{"export", "--help"},
         {"--host premiere|aftereffects", "(default premiere)", "--size WxH", "each side 1 to 16384", "1920x1080)",
          "--frames N", "1 to 10000000", "--quality 1..5", "--dialog [STEPS|@FILE]",
          "only once the export has succeeded", "1 the export failed (OUT.mov is as it was)"}},
        {{"export", "out.mov", "-h"},
         {"--rate N/D", "(default 30000/1001)", "at least 1/65536", "sound at least 1/60", "most 32767",
          "2145338 frames are taken at 30000/1001, 1459413 with\n", "sound at 44100 Hz, one at 1/65536"}},
        {{"import", "--help"},
         {"--out RAW_RGBA64", "--first K", "(default 0)", "--count N", "--audio-out",
          "2147483647 divided by its rate's denominator"}},
    };
    for (const auto& c : cases) {
        const ProgramResult help = tessaroHost(c.arguments);
        EXPECT_EQ(help.exitCode, 0) << ::testing::PrintToString(c.arguments) << "\n" << help.err;
        for (const std::string& text : c.shown)
            EXPECT_NE(help.out.find(text), std::string::npos) << ::testing::PrintToString(c.arguments) << ": " << text
                                                              << "\n" << help.out;
    }
    const Words unknown[] = {{}, {"--colour"}, {"render"}, {"export", "out.mov", "--colour", "red"},
                             {"import", "in.mov", "--out", "x", "--colour"}, {"import", "in.mov", "--out", "-h"},
                             {"export", "out.mov", "--video", "--help"}};
    for (const Words& arguments : unknown) {
        const ProgramResult refused = tessaroHost(arguments);
        EXPECT_EQ(refused.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_NE(refused.err.find("usage:"), std::string::npos) << ::testing::PrintToString(arguments) << refused.err;
    }
}

} // namespace
