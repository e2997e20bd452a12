// Every 16-bit sample value through tessaro-host and either host's plug-in, in every sample size:
// the movie holds them as FFmpeg reads it (all 16 bits, or the high byte of 1-byte samples), and the
// import gives back just what FFmpeg reads.

#include "tests/hosts/host_program.h"
#include "tests/movie/movie_probe.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using host_test::tessaroHost;
using test_support::readFile;
using test_support::TempDir;

// 1.4 seconds at 48000 Hz: room for the ramp and some silence after it.
constexpr int kVideoFrames = 35;
constexpr size_t kSoundFrames = 67200;

// Left every value from -32768 up to 32767, right the same down; interleaved.
std::vector<int16_t> ramp()
{
    std::vector<int16_t> samples;
    for (int v = -32768; v <= 32767; ++v) {
        samples.push_back(int16_t(v));
        samples.push_back(int16_t(-1 - v));
    }
    return samples;
}

std::string bytesOf(const std::vector<int16_t>& samples)
{
    return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

// How many samples differ, and the first that does.
std::string differences(const std::vector<int16_t>& expected, const std::string& got)
{
    if (got.size() != expected.size() * 2)
        return std::to_string(got.size()) + " bytes instead of " + std::to_string(expected.size() * 2);
    size_t count = 0;
    std::string first;
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto sample = int16_t(uint16_t(uint8_t(got[2 * i])) | uint16_t(uint8_t(got[2 * i + 1])) << 8);
        if (sample != expected[i] && count++ == 0)
            first = ": sample " + std::to_string(i) + " is " + std::to_string(sample) + " instead of " +
                    std::to_string(expected[i]);
    }
    return count ? std::to_string(count) + " samples differ" + first : "";
}

TEST(TessaroHostSound, EverySixteenBitSampleComesBackAsTheMovieHoldsItThroughEitherHost)
{
    const struct {
        const char* name;
        std::vector<std::string> options;
        uint16_t kept;  // the bits of each sample that the movie holds
    } cases[] = {
        {"premiere", {"--audio-rate", "48000"}, 0xFFFF},
        {"aftereffects, 2-byte samples", {"--host", "aftereffects", "--audio-bytes", "2"}, 0xFFFF},
        {"aftereffects, 4-byte samples", {"--host", "aftereffects", "--audio-bytes", "4"}, 0xFFFF},
        {"aftereffects, 1-byte samples", {"--host", "aftereffects", "--audio-bytes", "1"}, 0xFF00},
        {"aftereffects, unsigned 1-byte samples",
         {"--host", "aftereffects", "--audio-bytes", "1", "--audio-unsigned"},
         0xFF00},
    };
    TempDir dir;
    const std::vector<int16_t> source = ramp();
    test_support::writeFile(dir / "ramp.pcm", bytesOf(source));
    for (const auto& c : cases) {
        std::vector<int16_t> sound;
        for (const int16_t sample : source)
            sound.push_back(int16_t(sample & c.kept));
        sound.resize(kSoundFrames * 2, 0);  // what the sound lacks is silence
        const auto movie = dir / "sound.mov";
        std::vector<std::string> arguments{"export", movie.string(), "--size", "16x16", "--rate", "25",
                                           "--frames", std::to_string(kVideoFrames), "--audio",
                                           (dir / "ramp.pcm").string()};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const auto exported = tessaroHost(arguments);
        ASSERT_EQ(exported.exitCode, 0) << c.name << "\n" << exported.err;

        EXPECT_EQ(differences(sound, movie_test::decodeAudio(movie, "s16le")), "") << c.name << ": the movie";
        const auto imported = tessaroHost({"import", movie.string(), "--out", (dir / "out.rgba64").string(),
                                           "--audio-out", (dir / "out.pcm").string()});
        ASSERT_EQ(imported.exitCode, 0) << c.name << "\n" << imported.err;
        EXPECT_EQ(differences(sound, readFile(dir / "out.pcm")), "") << c.name << ": the import";
    }
}

} // namespace
