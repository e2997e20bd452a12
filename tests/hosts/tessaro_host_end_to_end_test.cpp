#include "codec_registration/codec_registry.h"
#include "movie/movie_writer.h"
#include "movie/stdio_movie_file.h"
#include "tests/hosts/host_program.h"
#include "tests/hosts/rgba_psnr.h"
#include "tests/movie/movie_probe.h"
#include "tests/movie/program_runner.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using host_test::psnr8;
using host_test::runHost;
using movie_test::runProgram;
using test_support::readFile;
using test_support::TempDir;

const nlohmann::json& streamOfType(const nlohmann::json& probe, const std::string& type)
{
    for (const auto& stream : probe.at("streams"))
        if (stream.at("codec_type") == type)
            return stream;
    throw std::runtime_error("no " + type + " stream");
}

// Deterministic raw RGBA frames: smooth, so that the codec keeps them well.
std::string makeRawVideo(int width, int height, int frames)
{
    std::string bytes;
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                bytes.push_back(char(x * 255 / (width - 1)));
                bytes.push_back(char(y * 255 / (height - 1)));
                bytes.push_back(char((x + y + 8 * f) % 256));
                bytes.push_back(char(255 - x * 2));
            }
    return bytes;
}

// Every frame of the movie as the codec itself decodes it into the importer's frames (bottom-up
// BGRA, 16-bit channels 0..32768), read back as 16-bit RGBA the way the host reads them.
std::string codecDecode(const std::filesystem::path& movie)
{
    auto reader = openStdioMovieReader(movie.string(), CodecRegistry::details().fourCC, [](const char*) {});
    const int width = reader->width();
    const int height = reader->height();
    DecoderPtr decoder = CodecRegistry::codec()->decoderFactory(
        std::make_unique<DecoderParametersBase>(FrameDef(width, height, kHostFormatPremiere16)));
    auto job = decoder->create();
    std::vector<uint8_t> sample;
    std::vector<uint16_t> bgra(size_t(width) * size_t(height) * 4);
    std::string rgba;
    for (int frame = 0; frame < reader->numFrames(); ++frame) {
        reader->readVideoFrame(frame, sample);
        job->decode(sample);
        job->copyLocalToExternal(reinterpret_cast<uint8_t*>(bgra.data()), size_t(width) * 8);
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                for (const int c : {2, 1, 0, 3}) {
                    const unsigned v = bgra[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
                    const auto wide = uint16_t((std::min(v, 32768u) * 65535u + 16384u) / 32768u);
                    rgba.append(reinterpret_cast<const char*>(&wide), 2);
                }
    }
    return rgba;
}

TEST(TessaroHost, ExportedMovieReadsInFfprobeWithItsFramesRateAndSound)
{
    TempDir dir;
    const auto movie = dir / "generated.mov";
    const std::string report = runHost({"export", movie.string(), "--size", "64x48", "--frames", "12", "--rate", "2997/100"});
    EXPECT_NE(report.find("frames: 12\n"), std::string::npos) << report;
    // The exporter's summaries of its defaults: the sequence's size and rate, 44100 Hz stereo.
    EXPECT_NE(report.find("video: 64x48, no alpha, 29.97 fps\n"), std::string::npos) << report;
    EXPECT_NE(report.find("audio: Uncompressed, 44100 Hz, Stereo, 16bit\n"), std::string::npos) << report;

    const auto probe = movie_test::probe(movie, {"-show_streams"});
    const auto& video = streamOfType(probe, "video");
    EXPECT_EQ(video.at("codec_tag_string"), "qvxc");
    EXPECT_EQ(video.at("width"), 64);
    EXPECT_EQ(video.at("height"), 48);
    EXPECT_EQ(video.at("r_frame_rate"), "30000/1001");  // snapped
    EXPECT_EQ(video.at("nb_frames"), "12");
    const auto& audio = streamOfType(probe, "audio");
    EXPECT_EQ(audio.at("sample_rate"), "44100");
    EXPECT_EQ(audio.at("channels"), 2);
}

// The main job's command as it stands: every setting the exporter's or the program's default.
TEST(TessaroHost, ExportWithNoOptionWritesAMovieFfprobeReads)
{
    TempDir dir;
    const auto movie = dir / "defaults.mov";
    const std::string report = runHost({"export", movie.string()});
    EXPECT_NE(report.find("frames: 90\n"), std::string::npos) << report;
    EXPECT_NE(report.find("video: 1920x1080, no alpha, 29.97 fps\n"), std::string::npos) << report;

    const auto probe = movie_test::probe(movie, {"-show_streams"});
    const auto& video = streamOfType(probe, "video");
    EXPECT_EQ(video.at("codec_tag_string"), "qvxc");
    EXPECT_EQ(video.at("width"), 1920);
    EXPECT_EQ(video.at("height"), 1080);
    EXPECT_EQ(video.at("r_frame_rate"), "30000/1001");
    EXPECT_EQ(video.at("nb_frames"), "90");
    EXPECT_EQ(streamOfType(probe, "audio").at("duration_ts"), 132432);  // 90 frames of 29.97 at 44100 Hz
}

// What the command names reaches the movie through the exporter's parameters, and what goes in
// comes back out through import.
TEST(TessaroHost, RawPicturesAndSoundComeBackThroughImport)
{
    const int width = 48;
    const int height = 32;
    const int frames = 6;
    TempDir dir;
    const std::string video = makeRawVideo(width, height, frames);
    test_support::writeFile(dir / "in.rgba", video);
    // 6 frames at 25/1 and 48000 Hz mono last 11520 sample frames; the file holds a little more.
    std::string pcm;
    for (int i = 0; i < 12000; ++i) {
        const int16_t sample = int16_t((i * 97) % 20000 - 10000);
        pcm.push_back(char(sample & 0xFF));
        pcm.push_back(char((sample >> 8) & 0xFF));
    }
    test_support::writeFile(dir / "in.pcm", pcm);

    const auto movie = dir / "raw.mov";
    const std::string exported =
        runHost({"export", movie.string(), "--size", "48x32", "--rate", "25", "--video", (dir / "in.rgba").string(),
             "--audio", (dir / "in.pcm").string(), "--audio-rate", "48000", "--audio-channels", "1", "--quality", "5",
             "--alpha"});
    EXPECT_NE(exported.find("video: 48x32, with alpha, 25.00 fps\n"), std::string::npos) << exported;
    EXPECT_NE(exported.find("audio: Uncompressed, 48000 Hz, Mono, 16bit\n"), std::string::npos) << exported;
    const std::string report =
        runHost({"import", movie.string(), "--out", (dir / "out.rgba64").string(), "--audio-out", (dir / "out.pcm").string()});
    EXPECT_NE(report.find("movie size: 48x32\nmovie rate: 25/1\nmovie frames: 6\n"
                          "movie sound: 1 channels at 48000 Hz, 11520 sample frames\nframes: 6\n"),
              std::string::npos)
        << report;

    const std::string decoded = readFile(dir / "out.rgba64");
    ASSERT_EQ(decoded.size(), video.size() * 2);
    EXPECT_GT(psnr8(video, decoded), 38.0);
    EXPECT_EQ(decoded, codecDecode(movie));
    EXPECT_EQ(readFile(dir / "out.pcm"), pcm.substr(0, 11520 * 2));
}

// The exporter is the Premiere Pro plug-in too: the option names its folder first, then the
// environment, then the build's own.
TEST(TessaroHost, ExportFindsThePluginWhereItIsTold)
{
    TempDir dir;
    const std::string built = TESSARO_PLUGIN_FOLDER;
    // A folder that is not there is refused, naming where the program was told of it.
    const struct {
        const char* environment;  // null: unset
        const char* option;       // null: not given
        int exitCode;
        const char* toldBy;
    } cases[] = {
        {nullptr, nullptr, 0, ""},
        {"/nonexistent", nullptr, 2, "TESSARO_PLUGIN_DIR"},
        {"/nonexistent", built.c_str(), 0, ""},
        {built.c_str(), "/nonexistent", 2, "--plugins"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv{TESSARO_HOST_PATH, "export", (dir / "found.mov").string(), "--size", "32x16",
                                      "--frames", "2", "--no-audio"};
        if (c.option) {
            argv.push_back("--plugins");
            argv.push_back(c.option);
        }
        if (c.environment)
            setenv("TESSARO_PLUGIN_DIR", c.environment, 1);
        else
            unsetenv("TESSARO_PLUGIN_DIR");
        const auto result = runProgram(argv);
        unsetenv("TESSARO_PLUGIN_DIR");
        EXPECT_EQ(result.exitCode, c.exitCode) << (c.environment ? c.environment : "-") << " "
                                               << (c.option ? c.option : "-") << "\n" << result.err;
        if (c.exitCode != 0) {
            EXPECT_NE(result.err.find("cannot load plug-ins from /nonexistent (" + std::string(c.toldBy) +
                                      "): No such file or directory"),
                      std::string::npos)
                << result.err;
        }
    }
}

TEST(TessaroHost, ImportOfARunOfFramesReturnsJustThose)
{
    TempDir dir;
    const auto movie = dir / "run.mov";
    runHost({"export", movie.string(), "--size", "32x16", "--frames", "9", "--no-audio"});
    const std::string all = runHost({"import", movie.string(), "--out", (dir / "all.rgba64").string()});
    EXPECT_NE(all.find("movie sound: none\nframes: 9\n"), std::string::npos) << all;
    const std::string report =
        runHost({"import", movie.string(), "--out", (dir / "some.rgba64").string(), "--first", "4", "--count", "3"});
    EXPECT_NE(report.find("frames: 3\n"), std::string::npos) << report;
    const size_t frameBytes = 32 * 16 * 8;
    ASSERT_EQ(readFile(dir / "all.rgba64").size(), 9 * frameBytes);
    EXPECT_EQ(readFile(dir / "some.rgba64"), readFile(dir / "all.rgba64").substr(4 * frameBytes, 3 * frameBytes));
    // A run reaching past the end stops at the last frame.
    const std::string tail =
        runHost({"import", movie.string(), "--out", (dir / "tail.rgba64").string(), "--first", "7", "--count", "5"});
    EXPECT_NE(tail.find("frames: 2\n"), std::string::npos) << tail;
    // One that starts past the end is refused: nothing is written, and it says so.
    const auto past = runProgram(
        {TESSARO_HOST_PATH, "import", movie.string(), "--out", (dir / "past.rgba64").string(), "--first", "9"});
    EXPECT_EQ(past.exitCode, 2) << past.err;
    EXPECT_NE(past.err.find(movie.string() + " holds 9 frames: --first 9 is past its end"), std::string::npos)
        << past.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "past.rgba64"));
}

// One grey picture of `width` x `height` as the codec packs it.
std::string packedPicture(int width, int height)
{
    const CodecDetails& details = CodecRegistry::details();
    const FrameDef frame(width, height, kHostFormatPremiere8);
    EncoderPtr encoder = CodecRegistry::codec()->encoderFactory(std::make_unique<EncoderParametersBase>(
        frame, kCodecAlphaNone, details.fourCC, false, std::array<uint32_t, 2>{0, 0}, 4));
    const std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0x80);
    const std::unique_ptr<EncoderJob> job = encoder->create();
    job->copyExternalToLocal(pixels.data(), size_t(width) * 4, 0);
    EncodeOutput packed;
    job->encode(packed);
    return {packed.bytes.begin(), packed.bytes.end()};
}

// A movie of 35792 frames lasting 60000 seconds each: more than the importer can state in the
// host's 32-bit duration, which would wrap around. The importer refuses it saying why, and nothing
// is written, instead of a wrong or negative number of frames being imported.
TEST(TessaroHost, ImportOfAMovieLongerThanTheHostCountsIsRefusedSayingWhy)
{
    TempDir dir;
    const auto movie = dir / "long.mov";
    {
        const auto& details = CodecRegistry::details();
        const MovieFile file = createMovieFile(movie.string(), nullptr);
        file.open();
        MovieWriter writer(details.fourCC, details.shortName, 16, 16, 24, Rational{1, 60000}, 35792, 0, file, nullptr,
                           false);
        writer.writeHeader();
        const std::string sample = packedPicture(16, 16);
        for (int frame = 0; frame < 35792; ++frame)
            writer.writeVideoFrame(reinterpret_cast<const uint8_t*>(sample.data()), sample.size());
        writer.flush();
        writer.writeTrailer();
    }
    const auto result = runProgram({TESSARO_HOST_PATH, "import", movie.string(), "--out", (dir / "x.raw").string()});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_NE(result.err.find("cannot describe " + movie.string()), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(movie.string() + ": 35792 frames at 1/60000 fps are longer than the host's 32-bit "
                                               "duration holds"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("holds -"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.raw"));
}

// The importer is the Premiere Pro plug-in, found beside the build's other plug-ins unless the
// command line or the environment names another folder.
TEST(TessaroHost, ImportFindsThePluginWhereItIsTold)
{
    TempDir dir;
    const auto movie = dir / "plugins.mov";
    runHost({"export", movie.string(), "--size", "16x16", "--frames", "1", "--no-audio"});
    const std::string out = (dir / "out.rgba64").string();
    const auto nowhere = runProgram({TESSARO_HOST_PATH, "import", movie.string(), "--out", out, "--plugins", "/nowhere"});
    EXPECT_EQ(nowhere.exitCode, 2);
    EXPECT_NE(nowhere.err.find("cannot load plug-ins from /nowhere (--plugins)"), std::string::npos) << nowhere.err;

    // A folder that holds no plug-in fails where the plug-in is looked for.
    setenv("TESSARO_PLUGIN_DIR", dir.path().c_str(), 1);
    const auto elsewhere = runProgram({TESSARO_HOST_PATH, "import", movie.string(), "--out", out});
    EXPECT_EQ(elsewhere.exitCode, 1);
    EXPECT_NE(elsewhere.err.find("cannot load " + dir.path().string() + "/TessaroPremierePlugin/"), std::string::npos)
        << elsewhere.err;
    runHost({"import", movie.string(), "--out", out, "--plugins", TESSARO_PLUGIN_FOLDER});
    unsetenv("TESSARO_PLUGIN_DIR");
}

// Frames after the corrupt one are still being decoded into the host's buffers when the import
// gives up: it must wait for them before those buffers go (the sanitizer build sees it if not).
TEST(TessaroHost, ImportThatFailsMidwayNamesTheFrameAndEndsCleanly)
{
    constexpr int kFrames = 48;
    constexpr int kCorrupt = 3;
    TempDir dir;
    const auto movie = dir / "corrupt.mov";
    ASSERT_NO_FATAL_FAILURE(host_test::exportMovieWithCorruptFrame(movie, kFrames, kCorrupt));

    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto result = runProgram({TESSARO_HOST_PATH, "import", movie.string(), "--out", (dir / "out.rgba64").string()});
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_NE(result.err.find("could not import frame " + std::to_string(kCorrupt)), std::string::npos) << result.err;
        // Why, as the importer found it.
        EXPECT_NE(result.err.find("plug-in error: import error: bad frame - format not QVX1"), std::string::npos)
            << result.err;
    }
}

TEST(TessaroHost, RefusesBadCommandsWithUsage)
{
    const auto result = runProgram({TESSARO_HOST_PATH, "export"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("usage:"), std::string::npos);
    // The importer refuses a file that is not there: nothing is written, a refusal.
    const auto missing = runProgram({TESSARO_HOST_PATH, "import", "/nonexistent/x.mov", "--out", "/tmp/x"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("plug-in error: cannot import /nonexistent/x.mov - could not open /nonexistent/x.mov"),
              std::string::npos)
        << missing.err;
}

} // namespace
