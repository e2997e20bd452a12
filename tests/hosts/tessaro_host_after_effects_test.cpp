// tessaro-host exporting through the After Effects output module: every depth of the rendered
// worlds and every sound format a movie takes, read back by FFmpeg's programs and by an import;
// the output module's options window worked by a script and at a terminal.

#include "tests/hosts/host_program.h"
#include "tests/hosts/rgba_psnr.h"
#include "tests/hosts/terminal_run.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using host_test::psnr8;
using host_test::tessaroHost;
using test_support::readFile;
using test_support::TempDir;

// The size and number of the raw frames; the export arguments spell these out as "40x24", and the
// checks expect "frames: 5", so those strings and these constants must agree.
constexpr int kWidth = 40;
constexpr int kHeight = 24;
constexpr int kFrames = 5;

// Returns the first stream of the given codec_type in ffprobe's JSON, or null when the movie has
// none; at() throws if the probe holds no "streams" key.
const nlohmann::json* streamOf(const nlohmann::json& probe, const std::string& type)
{
    for (const auto& stream : probe.at("streams"))
        if (stream.at("codec_type") == type)
            return &stream;
    return nullptr;
}

// Smooth raw RGBA frames, so that the codec keeps them well.
std::string rawPictures()
{
    std::string bytes;
    // Frame by frame, row by row, four bytes a pixel: 5 × 24 × 40 × 4 = 19200 bytes in all.
    for (int f = 0; f < kFrames; ++f)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Red climbs from 0 at x = 0 to 255 at x = 39, and green likewise down the rows;
                // blue moves by 8 each frame so no two frames are alike, and alpha falls across a
                // row from 255 to 138 (255 − 3 × 39).
                bytes.push_back(char(x * 255 / (kWidth - 1)));
                bytes.push_back(char(y * 255 / (kHeight - 1)));
                bytes.push_back(char((x + y + 8 * f) % 256));
                bytes.push_back(char(255 - x * 3));
            }
    return bytes;
}

// The pictures as a movie without alpha holds them: opaque.
std::string opaque(std::string rgba)
{
    // Every fourth byte from index 3 is alpha; setting it to 255 gives the picture expected back
    // from a movie written without --alpha.
    for (size_t at = 3; at < rgba.size(); at += 4)
        rgba[at] = char(255);
    return rgba;
}

// Signed 16-bit little-endian samples.
std::vector<int16_t> rawSound(int channels)
{
    // 10000 interleaved sample frames a channel; (i × 97) mod 20000 − 10000 stays within
    // −10000..9999, e.g. i = 1 gives −9903.
    std::vector<int16_t> samples;
    for (int i = 0; i < 10000 * channels; ++i)
        samples.push_back(int16_t((i * 97) % 20000 - 10000));
    return samples;
}

std::string bytesOf(const std::vector<int16_t>& samples)
{
    // Takes the vector's storage as raw bytes, two per sample, in the machine's byte order.
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

// The samples as a movie of that sample format holds them.
std::string inFormat(const std::vector<int16_t>& samples, size_t count, int bytes, bool isUnsigned)
{
    // Re-encodes the first count samples as a movie of that format stores them: one byte keeps the
    // high byte, with the top bit flipped when unsigned; four bytes put the 16 bits in the upper
    // half of a little-endian word above two zero bytes; any other size keeps the 16-bit
    // little-endian pair.
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        // The cast keeps the two's-complement bits, so the shifts bring in no sign bits: −9903
        // becomes 0xD951, which as one byte is 0xD9, or 0x59 unsigned.
        const auto sample = uint16_t(samples[i]);
        if (bytes == 1)
            out.push_back(char((sample >> 8) ^ (isUnsigned ? 0x80 : 0)));
        else if (bytes == 4)
            out += std::string{0, 0, char(sample & 0xFF), char(sample >> 8)};
        else
            out += std::string{char(sample & 0xFF), char(sample >> 8)};
    }
    return out;
}

TEST(TessaroHostAfterEffects, WritesMoviesAtEveryDepthWithSoundInEveryFormat)
{
    // depth goes to --depth and alpha adds --alpha; channels, bytes and isUnsigned describe the
    // sound given and the format asked for; codec is the name ffprobe must report and raw the
    // format the decoded sound is compared in; a null codec marks the silent case.
    const struct {
        const char* depth;
        bool alpha;
        int channels;
        int bytes;
        bool isUnsigned;  // false with bytes 0: no sound
        const char* codec;
        const char* raw;
    } cases[] = {
        {"8", false, 2, 2, false, "pcm_s16le", "s16le"}, {"16", true, 2, 1, true, "pcm_u8", "u8"},
        {"32", true, 1, 4, false, "pcm_s32le", "s32le"}, {"8", true, 6, 1, false, "pcm_s8", "s8"},
        {"16", false, 0, 0, false, nullptr, nullptr},
    };
    // One picture file serves every case, while out.mov and in.pcm are written again on each pass.
    TempDir dir;
    const std::string pictures = rawPictures();
    test_support::writeFile(dir / "in.rgba", pictures);
    for (const auto& c : cases) {
        const std::string what = std::string("depth ") + c.depth + ", " + (c.codec ? c.codec : "no sound") + ", " +
                                 std::to_string(c.channels) + " channels";
        const auto movie = dir / "out.mov";
        std::vector<std::string> arguments{"export", movie.string(), "--host", "aftereffects", "--size", "40x24",
                                           "--rate", "25", "--video", (dir / "in.rgba").string(), "--depth", c.depth};
        if (c.alpha)
            arguments.push_back("--alpha");
        // The silent case still builds one channel of samples, but they are written and passed
        // only when the case has a codec.
        const std::vector<int16_t> sound = rawSound(std::max(c.channels, 1));
        if (c.codec) {
            test_support::writeFile(dir / "in.pcm", bytesOf(sound));
            arguments.insert(arguments.end(), {"--audio", (dir / "in.pcm").string(), "--audio-channels",
                                               std::to_string(c.channels), "--audio-bytes", std::to_string(c.bytes)});
            if (c.isUnsigned)
                arguments.push_back("--audio-unsigned");
        } else {
            arguments.push_back("--no-audio");
        }
        const auto exported = tessaroHost(arguments);
        ASSERT_EQ(exported.exitCode, 0) << what << "\n" << exported.err;
        // The exporter's report must count all five frames before the movie itself is examined.
        EXPECT_NE(exported.out.find("frames: 5\n"), std::string::npos) << what << "\n" << exported.out;

        // ffprobe must see the picture track with codec tag qvxc, the full width, a rate of 25/1
        // and all five frames.
        const auto probe = movie_test::probe(movie, {"-show_streams"});
        const nlohmann::json* video = streamOf(probe, "video");
        ASSERT_TRUE(video) << what;
        EXPECT_EQ(video->at("codec_tag_string"), "qvxc") << what;
        EXPECT_EQ(video->at("width"), kWidth) << what;
        EXPECT_EQ(video->at("r_frame_rate"), "25/1") << what;
        EXPECT_EQ(video->at("nb_frames"), "5") << what;
        const nlohmann::json* audio = streamOf(probe, "audio");
        // A sound track must be present exactly when the case asked for sound.
        ASSERT_EQ(audio != nullptr, c.codec != nullptr) << what;
        if (audio) {
            EXPECT_EQ(audio->at("codec_name"), c.codec) << what;
            EXPECT_EQ(audio->at("channels"), c.channels) << what;
            // Five frames at 25 fps last 0.2 s, and 0.2 × 48000 = 9600 sample frames, so only the
            // first 9600 × channels of the 10000 × channels samples given reach the movie.
            EXPECT_EQ(audio->at("duration_ts"), 9600) << what;  // 5 frames at 25 fps, 48000 Hz
            EXPECT_EQ(movie_test::decodeAudio(movie, c.raw),
                      inFormat(sound, size_t(9600 * c.channels), c.bytes, c.isUnsigned))
                << what;
        }
        // Import writes 16-bit RGBA, which psnr8 compares with the source (made opaque unless the
        // case kept alpha); 38 dB is the lowest score taken.
        const auto imported = tessaroHost({"import", movie.string(), "--out", (dir / "out.rgba64").string()});
        ASSERT_EQ(imported.exitCode, 0) << what << "\n" << imported.err;
        EXPECT_GT(psnr8(c.alpha ? pictures : opaque(pictures), readFile(dir / "out.rgba64")), 38.0) << what;
    }
}

// The quality reaches the module as a user of After Effects gives it, chosen in the module's options
// window: the output module says which it holds, and the pictures show it.
TEST(TessaroHostAfterEffects, TakesTheQualityThroughTheOptionsWindow)
{
    TempDir dir;
    const std::string pictures = rawPictures();
    test_support::writeFile(dir / "in.rgba", pictures);
    std::vector<double> psnr;
    // --quality 1 must be reported as Good and 5 as Best; psnr[0] holds quality 1 and psnr[1]
    // quality 5, and Best must score more than 3 dB higher.
    for (const auto& [quality, name] : {std::pair{"1", "Good"}, std::pair{"5", "Best"}}) {
        const auto movie = dir / (std::string(quality) + ".mov");
        const auto exported = tessaroHost({"export", movie.string(), "--host", "aftereffects", "--size", "40x24",
                                           "--video", (dir / "in.rgba").string(), "--quality", quality, "--no-audio"});
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        EXPECT_NE(exported.out.find(std::string("video: Tessaro by Orvane, Quality setting: ") + name + "\n"),
                  std::string::npos)
            << exported.out;
        ASSERT_EQ(tessaroHost({"import", movie.string(), "--out", (dir / "out.rgba64").string()}).exitCode, 0);
        psnr.push_back(psnr8(opaque(pictures), readFile(dir / "out.rgba64")));
    }
    EXPECT_GT(psnr[1], psnr[0] + 3.0) << "quality 1: " << psnr[0] << " dB, quality 5: " << psnr[1] << " dB";
}

TEST(TessaroHostAfterEffects, RefusesWhatTheOutputModuleRefuses)
{
    TempDir dir;
    const auto movie = dir / "refused.mov";
    // Two-byte unsigned sound passes the command line, but the output module turns it down when
    // adding begins: exit code 2, its answer in the error text, and no movie left behind.
    const auto refused = tessaroHost({"export", movie.string(), "--host", "aftereffects", "--size", "40x24",
                                      "--frames", "2", "--audio-bytes", "2", "--audio-unsigned"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("the render failed: AEIO_StartAdding answered 3"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(movie));

    // Each of these is refused while the arguments are read, with the usage text and exit code 2:
    // depth 12 and three-byte sound for After Effects, --depth without that host, and a host name
    // not known.
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--host", "aftereffects", "--depth", "12"},
                                                    std::vector<std::string>{"--host", "aftereffects", "--audio-bytes", "3"},
                                                    std::vector<std::string>{"--depth", "16"},
                                                    std::vector<std::string>{"--host", "finalcut"}}) {
        std::vector<std::string> arguments{"export", movie.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const auto usage = tessaroHost(arguments);
        EXPECT_EQ(usage.exitCode, 2) << options.back();
        EXPECT_NE(usage.err.find("usage:"), std::string::npos) << usage.err;
    }
}

// Arguments for a silent After Effects export of the raw pictures at 40x24; callers append
// --quality and --dialog.
std::vector<std::string> dialogExport(const std::filesystem::path& movie, const std::filesystem::path& video)
{
    return {"export", movie.string(), "--host", "aftereffects", "--size", "40x24", "--video", video.string(),
            "--no-audio"};
}

// The options window opens on the options the output module holds, and what the user does there
// drives the render: the movie is the one the same choice made without the window.
TEST(TessaroHostAfterEffects, TheOptionsWindowChoosesTheQuality)
{
    TempDir dir;
    test_support::writeFile(dir / "in.rgba", rawPictures());
    // The @FILE form of a script, one step a line, which must choose as "Quality=Best,OK" does.
    test_support::writeFile(dir / "best.steps", "Quality = Best\nOK\n");
    // Each case renders through the window with a script and then without it at quality `same`,
    // and the two movies must match byte for byte. OK takes the row's choice, while Cancel, or a
    // script that presses nothing, keeps the saved quality; with nothing saved the window opens on
    // the module's default, so cancelling gives 4, Optimal. Rows, items and buttons match
    // regardless of case, spaces and a trailing colon.
    const struct {
        const char* saved;  // the quality --quality chose first, or none: the module's default
        std::string steps;
        const char* same;   // the quality given without the window that makes the same movie
        const char* shown;
    } cases[] = {
        {nullptr, "Quality=Best,OK", "5", "Best"},
        {"1", "Quality=Best,OK", "5", "Best"},
        {"3", "quality:=very good, ok", "2", "Very Good"},
        {"2", "OK", "2", "Very Good"},
        {"1", "Quality=Best,Cancel", "1", "Good"},
        {"1", "Cancel", "1", "Good"},
        {"1", "Quality=Best", "1", "Good"},  // pressing nothing ends as Cancel
        {nullptr, "Quality=Good,Cancel", "4", "Optimal"},
        {"1", "@" + (dir / "best.steps").string(), "5", "Best"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string("saved ") + (c.saved ? c.saved : "none") + ", steps " + c.steps;
        std::vector<std::string> withWindow = dialogExport(dir / "window.mov", dir / "in.rgba");
        if (c.saved)
            withWindow.insert(withWindow.end(), {"--quality", c.saved});
        withWindow.insert(withWindow.end(), {"--dialog", c.steps});
        const auto chosen = tessaroHost(withWindow);
        ASSERT_EQ(chosen.exitCode, 0) << what << "\n" << chosen.err;
        EXPECT_NE(chosen.out.find(std::string("Quality setting: ") + c.shown + "\n"), std::string::npos)
            << what << "\n" << chosen.out;

        std::vector<std::string> without = dialogExport(dir / "plain.mov", dir / "in.rgba");
        without.insert(without.end(), {"--quality", c.same});
        ASSERT_EQ(tessaroHost(without).exitCode, 0) << what;
        EXPECT_EQ(readFile(dir / "window.mov"), readFile(dir / "plain.mov")) << what;
    }
    // Only the last window-made movie is probed: it must still hold all five frames.
    const auto probe = movie_test::probe(dir / "window.mov", {"-show_streams"});
    const nlohmann::json* video = streamOf(probe, "video");
    ASSERT_TRUE(video);
    EXPECT_EQ(video->at("nb_frames"), std::to_string(kFrames));
}

// A script the user cannot follow is refused before the render: no movie is made, and one already
// there is left as it was.
TEST(TessaroHostAfterEffects, RefusesAScriptTheWindowCannotFollow)
{
    TempDir dir;
    test_support::writeFile(dir / "in.rgba", rawPictures());
    // Blank lines only, which count as no step.
    test_support::writeFile(dir / "empty.steps", "\n\n");
    // 65537 bytes of commas, one more than the longest script taken.
    test_support::writeFile(dir / "long.steps", std::string(65537, ','));
    // A named pipe nobody writes to; reading it would never end.
    ASSERT_EQ(mkfifo((dir / "steps.fifo").c_str(), 0600), 0);
    const auto old = dir / "old.mov";
    // An existing movie whose contents must survive every refused run.
    test_support::writeFile(old, "the user's old movie");
    // An empty steps string leaves --dialog with no argument, which asks for the terminal, and the
    // expected refusal is that standard input is not one.
    const struct {
        std::string steps;
        std::string message;
    } cases[] = {
        {"Quality=Superb,OK", "the row \"Quality:\" has no item \"Superb\""},
        {"Chunks=3,OK", "no row \"Chunks\""},
        {"Apply", "no button \"Apply\""},
        {"OK,Quality=Best", "the options dialog closed before \"Quality=Best\""},
        {"=Best", "dialog step \"=Best\" names nothing"},
        {"Quality=", "dialog step \"Quality=\" sets nothing"},
        {"@" + (dir / "missing.steps").string(),
         "cannot read " + (dir / "missing.steps").string() + " (--dialog @FILE): No such file or directory"},
        {"@" + (dir / "empty.steps").string(), "holds no step"},
        {"@" + (dir / "long.steps").string(), "the dialog script " + (dir / "long.steps").string() +
                                                   " is longer than 65536 bytes"},
        // Nobody writes the pipe: it would be waited on for ever. A device never ends.
        {"@" + (dir / "steps.fifo").string(), "steps.fifo is a pipe, not a regular file: --dialog @FILE must be one"},
        {"@/dev/zero", "/dev/zero is a character device, not a regular file: --dialog @FILE must be one"},
        {"", "standard input is not a terminal"},
    };
    for (const auto& c : cases) {
        // Each script is refused both for a name not yet taken and for the old movie, with exit
        // code 2 and its message.
        for (const auto& movie : {dir / "new.mov", old}) {
            std::vector<std::string> arguments = dialogExport(movie, dir / "in.rgba");
            arguments.push_back("--dialog");
            if (!c.steps.empty())
                arguments.push_back(c.steps);
            const auto refused = tessaroHost(arguments);
            EXPECT_EQ(refused.exitCode, 2) << c.steps;
            EXPECT_NE(refused.err.find(c.message), std::string::npos) << c.steps << "\n" << refused.err;
        }
        // After both runs, no new movie exists and the old one is unchanged.
        EXPECT_FALSE(std::filesystem::exists(dir / "new.mov")) << c.steps;
        EXPECT_EQ(readFile(old), "the user's old movie") << c.steps;
    }
    // --dialog is refused outright without --host aftereffects.
    const auto premiere = tessaroHost({"export", (dir / "new.mov").string(), "--dialog", "OK"});
    EXPECT_EQ(premiere.exitCode, 2);
    EXPECT_NE(premiere.err.find("--dialog are for --host aftereffects"), std::string::npos) << premiere.err;
}

// Without a script, a person at the terminal sees the window as text and types the steps; a step
// that cannot be done is explained and the next line taken.
TEST(TessaroHostAfterEffects, TheOptionsWindowAtATerminal)
{
    TempDir dir;
    test_support::writeFile(dir / "in.rgba", rawPictures());
    std::vector<std::string> arguments = dialogExport(dir / "typed.mov", dir / "in.rgba");
    // runAtTerminal takes the program itself as the first argument, which the arguments for
    // tessaroHost leave out.
    arguments.insert(arguments.begin(), TESSARO_HOST_PATH);
    // The saved quality is 1, Good, and --dialog ends the list with no script, so the window reads
    // the steps typed at the terminal.
    arguments.insert(arguments.end(), {"--quality", "1", "--dialog"});
    // typed goes to the terminal; shown lists texts the screen must show in this order; same is
    // the quality whose plain export must match. The first case types an unknown item, sees it
    // explained, then picks Best and OK; the second picks Best and ends the input with Ctrl-D
    // (0x04), which keeps Good; the third picks Best and cancels on one line.
    const struct {
        const char* typed;
        const char* same;   // the quality given without the window that makes the same movie
        std::vector<std::string> shown;
    } cases[] = {
        {"Quality=Superb\nQuality=Best\nOK\n", "5",
         {"Tessaro by Orvane", "Quality:  Good  [Good | Very Good | Excellent | Optimal | Best]", "[Cancel] [OK]",
          "the row \"Quality:\" has no item \"Superb\"", "Quality:  Best  [",
          "Quality setting: Best"}},
        {"Quality=Best\n\x04", "1", {"Quality:  Best  [", "Quality setting: Good"}},  // the end of the input
        {"Quality=Best,Cancel\n", "1", {"Quality setting: Good"}},
    };
    for (const auto& c : cases) {
        const host_test::TerminalResult typed = host_test::runAtTerminal(arguments, c.typed);
        ASSERT_EQ(typed.exitCode, 0) << c.typed << "\n" << typed.screen;
        // at moves past each text found, so each text must appear after the one before it on the
        // screen.
        size_t at = 0;
        for (const std::string& text : c.shown) {
            const size_t found = typed.screen.find(text, at);
            ASSERT_NE(found, std::string::npos) << c.typed << ": " << text << " after " << at << "\n" << typed.screen;
            at = found + text.size();
        }
        std::vector<std::string> without = dialogExport(dir / "plain.mov", dir / "in.rgba");
        without.insert(without.end(), {"--quality", c.same});
        ASSERT_EQ(tessaroHost(without).exitCode, 0);
        // Matching bytes show the typed choice reached the render just as --quality would.
        EXPECT_EQ(readFile(dir / "typed.mov"), readFile(dir / "plain.mov")) << c.typed;
    }
}

} // namespace
