// tessaro-host exporting through the After Effects output module: every depth of the rendered
// worlds and every sound format a movie takes, read back by FFmpeg's programs and by an import.

#include "tests/hosts/rgba_psnr.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using host_test::psnr8;
using movie_test::runProgram;
using test_support::readFile;
using test_support::TempDir;

constexpr int kWidth = 40;
constexpr int kHeight = 24;
constexpr int kFrames = 5;

movie_test::ProgramResult tessaroHost(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{TESSARO_HOST_PATH};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProgram(argv);
}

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
    for (int f = 0; f < kFrames; ++f)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                bytes.push_back(char(x * 255 / (kWidth - 1)));
                bytes.push_back(char(y * 255 / (kHeight - 1)));
                bytes.push_back(char((x + y + 8 * f) % 256));
                bytes.push_back(char(255 - x * 3));
            }
    return bytes;
}

// Signed 16-bit little-endian samples.
std::vector<int16_t> rawSound(int channels)
{
    std::vector<int16_t> samples;
    for (int i = 0; i < 10000 * channels; ++i)
        samples.push_back(int16_t((i * 97) % 20000 - 10000));
    return samples;
}

std::string bytesOf(const std::vector<int16_t>& samples)
{
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

// The samples as a movie of that sample format holds them.
std::string inFormat(const std::vector<int16_t>& samples, size_t count, int bytes, bool isUnsigned)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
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
        EXPECT_NE(exported.out.find("frames: 5\n"), std::string::npos) << what << "\n" << exported.out;

        const auto probe = movie_test::probe(movie, {"-show_streams"});
        const nlohmann::json* video = streamOf(probe, "video");
        ASSERT_TRUE(video) << what;
        EXPECT_EQ(video->at("codec_tag_string"), "qvxc") << what;
        EXPECT_EQ(video->at("width"), kWidth) << what;
        EXPECT_EQ(video->at("r_frame_rate"), "25/1") << what;
        EXPECT_EQ(video->at("nb_frames"), "5") << what;
        const nlohmann::json* audio = streamOf(probe, "audio");
        ASSERT_EQ(audio != nullptr, c.codec != nullptr) << what;
        if (audio) {
            EXPECT_EQ(audio->at("codec_name"), c.codec) << what;
            EXPECT_EQ(audio->at("channels"), c.channels) << what;
            EXPECT_EQ(audio->at("duration_ts"), 9600) << what;  // 5 frames at 25 fps, 48000 Hz
            EXPECT_EQ(movie_test::decodeAudio(movie, c.raw),
                      inFormat(sound, size_t(9600 * c.channels), c.bytes, c.isUnsigned))
                << what;
        }
        const auto imported = tessaroHost({"import", movie.string(), "--out", (dir / "out.rgba64").string()});
        ASSERT_EQ(imported.exitCode, 0) << what << "\n" << imported.err;
        EXPECT_GT(psnr8(pictures, readFile(dir / "out.rgba64")), 38.0) << what;
    }
}

// The quality reaches the module as After Effects gives it, through the options a project saved:
// the output module says which it holds, and the pictures show it.
TEST(TessaroHostAfterEffects, TakesTheQualityThroughTheSavedOptions)
{
    TempDir dir;
    const std::string pictures = rawPictures();
    test_support::writeFile(dir / "in.rgba", pictures);
    std::vector<double> psnr;
    for (const auto& [quality, name] : {std::pair{"1", "Good"}, std::pair{"5", "Best"}}) {
        const auto movie = dir / (std::string(quality) + ".mov");
        const auto exported = tessaroHost({"export", movie.string(), "--host", "aftereffects", "--size", "40x24",
                                           "--video", (dir / "in.rgba").string(), "--quality", quality, "--no-audio"});
        ASSERT_EQ(exported.exitCode, 0) << exported.err;
        EXPECT_NE(exported.out.find(std::string("video: Tessaro by Orvane, Quality setting: ") + name + "\n"),
                  std::string::npos)
            << exported.out;
        ASSERT_EQ(tessaroHost({"import", movie.string(), "--out", (dir / "out.rgba64").string()}).exitCode, 0);
        psnr.push_back(psnr8(pictures, readFile(dir / "out.rgba64")));
    }
    EXPECT_GT(psnr[1], psnr[0] + 3.0) << "quality 1: " << psnr[0] << " dB, quality 5: " << psnr[1] << " dB";
}

TEST(TessaroHostAfterEffects, RefusesWhatTheOutputModuleRefuses)
{
    TempDir dir;
    const auto movie = dir / "refused.mov";
    const auto refused = tessaroHost({"export", movie.string(), "--host", "aftereffects", "--size", "40x24",
                                      "--frames", "2", "--audio-unsigned"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("the render failed: AEIO_StartAdding answered 3"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(movie));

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

} // namespace
