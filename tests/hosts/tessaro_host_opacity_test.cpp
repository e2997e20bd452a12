// tessaro-host exporting a fully transparent sequence through either host's plug-in, with and
// without alpha: the movie's description says what it holds, and the import shows it. Without alpha
// every pixel comes back opaque.

#include "tests/hosts/host_program.h"
#include "tests/movie/movie_probe.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using host_test::tessaroHost;
using test_support::readFile;
using test_support::TempDir;

constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 24;
constexpr int kPictures = 3;

// Colours over alpha 0 everywhere: a source with nothing opaque in it.
std::string transparentPictures()
{
    // Four bytes per pixel, with alpha 0 last. The largest colour values (39*6=234, 23*10=230,
    // 100+2*20=140) all fit in a byte, so the whole source is 3*24*40*4 = 11520 bytes.
    std::string bytes;
    for (int f = 0; f < kPictures; ++f)
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x)
                bytes += std::string{char(x * 6), char(y * 10), char(100 + f * 20), 0};
    return bytes;
}

// The alpha of every pixel of an import's raw 16-bit RGBA.
std::vector<uint16_t> alphaOf(const std::string& rgba64)
{
    std::vector<uint16_t> alpha;
    // Alpha is the fourth 16-bit sample, at bytes 6-7 of each 8-byte pixel, read in host byte
    // order. A trailing partial pixel is skipped by the at + 2 <= size test.
    for (size_t at = 6; at + 2 <= rgba64.size(); at += 8) {
        uint16_t value;
        std::memcpy(&value, rgba64.data() + at, 2);
        alpha.push_back(value);
    }
    return alpha;
}

TEST(TessaroHostOpacity, ATransparentSourceComesBackOpaqueWithoutAlphaAndTransparentWithIt)
{
    const struct {
        std::vector<std::string> host;
        bool alpha;
        const char* summary;  // what the export prints of the video
        int depth;            // the movie's sample description: bits per pixel
        uint16_t importedAlpha;
    } cases[] = {
        {{}, false, "video: 40x24, no alpha, 25.00 fps\n", 24, 65535},
        {{}, true, "video: 40x24, with alpha, 25.00 fps\n", 32, 0},
        {{"--host", "aftereffects", "--depth", "8"}, false, nullptr, 24, 65535},
        {{"--host", "aftereffects", "--depth", "16"}, false, nullptr, 24, 65535},
        {{"--host", "aftereffects", "--depth", "32"}, false, nullptr, 24, 65535},
        {{"--host", "aftereffects", "--depth", "16"}, true, nullptr, 32, 0},
    };
    TempDir dir;
    test_support::writeFile(dir / "in.rgba", transparentPictures());
    for (const auto& c : cases) {
        // A non-empty host list is indexed at [1] and [3], so it must have four words; an empty
        // one is labelled premiere.
        std::string what = c.host.empty() ? "premiere" : c.host[1] + " depth " + c.host[3];
        what += c.alpha ? " with alpha" : " without alpha";
        const auto movie = dir / "out.mov";
        std::vector<std::string> arguments{"export", movie.string(), "--size", "40x24", "--rate", "25",
                                           "--video", (dir / "in.rgba").string(), "--no-audio"};
        arguments.insert(arguments.end(), c.host.begin(), c.host.end());
        if (c.alpha)
            arguments.push_back("--alpha");
        const auto exported = tessaroHost(arguments);
        ASSERT_EQ(exported.exitCode, 0) << what << "\n" << exported.err;
        if (c.summary) {
            EXPECT_NE(exported.out.find(c.summary), std::string::npos) << what << "\n" << exported.out;
        }

        const nlohmann::json probe = movie_test::probe(movie, {"-show_streams"});
        ASSERT_EQ(probe.at("streams").size(), 1u) << what;
        EXPECT_EQ(probe.at("streams")[0].at("codec_tag_string"), "qvxc") << what;
        const std::string file = readFile(movie);
        const movie_test::Atom stsd = movie_test::trackBox(file, 0, {"mdia", "minf", "stbl", "stsd"});
        // Skipping 16 bytes passes the stsd header, version/flags and entry count. Byte 83 of the
        // first entry is then the low byte of its big-endian 16-bit depth field.
        EXPECT_EQ(uint8_t(file[stsd.offset + 16 + 83]), c.depth) << what;

        const auto imported = tessaroHost({"import", movie.string(), "--out", (dir / "out.rgba64").string()});
        ASSERT_EQ(imported.exitCode, 0) << what << "\n" << imported.err;
        const std::vector<uint16_t> alpha = alphaOf(readFile(dir / "out.rgba64"));
        // 40*24*3 = 2880 alpha values, one per pixel of every picture.
        ASSERT_EQ(alpha.size(), size_t(kPictureWidth) * kPictureHeight * kPictures) << what;
        // 65535 is full opacity in 16 bits; 0 keeps the source's transparency.
        EXPECT_EQ(alpha, std::vector<uint16_t>(alpha.size(), c.importedAlpha)) << what;
    }
}

} // namespace
