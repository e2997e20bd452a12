// tessaro-host never reports success for what it did not do, never writes over its inputs, and
// leaves no half-made movie where a failed export was going; its help says what it takes.

#include "tests/movie/movie_probe.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using movie_test::ProgramResult;
using movie_test::runProgram;
using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

using Words = std::vector<std::string>;

constexpr const char* kHosts[] = {"premiere", "aftereffects"};

ProgramResult tessaroHost(const Words& arguments)
{
    Words argv{TESSARO_HOST_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProgram(argv);
}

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

Words operator+(Words words, const Words& more)
{
    words.insert(words.end(), more.begin(), more.end());
    return words;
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

// The codec refuses a picture this wide only once the movie was begun: the failed export leaves
// nothing where the movie was going, neither a new file nor the emptied old one.
TEST(TessaroHostFailures, AFailedExportLeavesNoMovie)
{
    TempDir dir;
    for (const char* host : kHosts) {
        for (const bool oldMovie : {false, true}) {
            const auto movie = dir / "wide.mov";
            if (oldMovie)
                writeFile(movie, "the user's old movie");
            const Words arguments = {"export", movie.string(), "--host", host, "--size", "20000x16", "--frames", "2"};
            const std::string what = std::string(host) + (oldMovie ? ", over an old movie" : "");
            expectFailure(tessaroHost(arguments), 1, movie.string() + ": the ", what);
            EXPECT_FALSE(std::filesystem::exists(movie)) << what;
        }
        // A link at the path is the user's, and so is what it points to: the host leaves both.
        writeFile(dir / "target.mov", "");
        std::filesystem::create_symlink(dir / "target.mov", dir / "link.mov");
        const Words throughLink = {"export", (dir / "link.mov").string(), "--host", host, "--size", "20000x16",
                                   "--frames", "2"};
        EXPECT_EQ(tessaroHost(throughLink).exitCode, 1) << host;
        EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.mov")) << host;
        EXPECT_TRUE(std::filesystem::exists(dir / "target.mov")) << host;
        std::filesystem::remove(dir / "link.mov");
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
         {"--host premiere|aftereffects", "(default premiere)", "--size WxH", "1 to 65535", "(default 1920x1080)",
          "--frames N", "1 to 10000000", "--quality 1..5", "--dialog [STEPS|@FILE]"}},
        {{"export", "out.mov", "-h"},
         {"--rate N/D", "(default 30000/1001)", "at least 1/65536", "sound at least 1/60", "most 32767",
          "2147483647 units of 1/N s"}},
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
                             {"import", "in.mov", "--out", "x", "--colour"}};
    for (const Words& arguments : unknown) {
        const ProgramResult refused = tessaroHost(arguments);
        EXPECT_EQ(refused.exitCode, 2) << ::testing::PrintToString(arguments);
        EXPECT_NE(refused.err.find("usage:"), std::string::npos) << ::testing::PrintToString(arguments) << refused.err;
    }
}

} // namespace
