// Every frame rate tessaro-host takes comes back from a movie of either host: the frames asked for
// are the frames written and the frames imported, the rate read back is the rate asked within the
// host's own precision, and the sound ends with the last frame. A rate the host cannot hold, one
// that would give absurd sound for each frame, or more frames than a movie's 32-bit durations hold
// at the rate it states, is refused before anything is written.

#include "tests/hosts/host_program.h"
#include "tests/movie/movie_probe.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using movie_test::ProgramResult;
using Words = std::vector<std::string>;

constexpr int64_t kTicksPerSecond = 254016000000;
constexpr int kSide = 8;
constexpr const char* kOldMovie = "the user's old movie";

struct Fraction {
    int64_t numerator = 0;
    int64_t denominator = 1;
};

Fraction fractionOf(const std::string& text)
{
    const size_t slash = text.find('/');
    return {std::stoll(text.substr(0, slash)), slash == std::string::npos ? 1 : std::stoll(text.substr(slash + 1))};
}

// Premiere Pro holds a rate as whole ticks a frame, After Effects as 16.16 frames a second: the
// rate read back lies within one of those steps of the rate asked.
bool withinAStep(const std::string& host, const Fraction& asked, const Fraction& read)
{
    using Wide = __int128;
    const Wide n = asked.numerator, d = asked.denominator, p = read.numerator, q = read.denominator;
    if (p <= 0 || q <= 0)
        return false;
    if (host == "premiere") {  // |ticks q/p - ticks d/n| < 1
        const Wide apart = Wide(kTicksPerSecond) * (q * n - d * p);
        return (apart < 0 ? -apart : apart) < p * n;
    }
    const Wide apart = p * d - n * q;  // |p/q - n/d| < 1/65536
    return (apart < 0 ? -apart : apart) * 65536 < q * d;
}

// What follows `label` in the program's report, up to `end`; empty without the label.
std::string after(const std::string& text, const std::string& label, char end = '\n')
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return {};
    const size_t from = at + label.size();
    return text.substr(from, text.find(end, from) - from);
}

struct RateCase {
    const char* rate;
    int frames;
    bool sound;
    int premiereExit;  // 0: a round trip; 2: refused
    int afterEffectsExit;
    const char* snapsTo = nullptr;  // the standard rate the movie states instead
};

void PrintTo(const RateCase& c, std::ostream* out)
{
    *out << c.rate << ", " << c.frames << " frames" << (c.sound ? "" : ", no sound");
}

std::string caseName(const ::testing::TestParamInfo<RateCase>& info)
{
    std::string name = std::string("Rate") + info.param.rate + "Frames" + std::to_string(info.param.frames) +
                       (info.param.sound ? "" : "Silent");
    for (char& c : name)
        if (c == '/')
            c = '_';
    return name;
}

// Integer rates whose frames last no whole number of ticks, NTSC rates, 16.16 rates (some that
// round down), the limits of each host, and movies as long as a movie's 32-bit durations hold, at
// slow rates and rates of large denominators, and a frame longer.
const RateCase kRates[] = {
    {"25", 200, true, 0, 0},
    {"71", 200, true, 0, 0},
    {"73", 200, false, 0, 0},
    {"77", 200, true, 0, 0},
    {"83", 200, false, 0, 0},
    {"87", 200, true, 0, 0},
    {"93", 200, false, 0, 0},
    {"99", 200, true, 0, 0},
    {"101", 200, false, 0, 0},
    {"110", 200, true, 0, 0},
    {"293", 400, false, 0, 0},  // its ticks reduce to 1881600000/6421843: 334 frames at most
    {"299", 200, true, 0, 0},
    {"30000/1001", 200, true, 0, 0},
    {"24000/1001", 200, true, 0, 0},  // 1571291/65536 rounds down
    {"60000/1001", 200, true, 0, 0},
    {"2997/100", 200, false, 0, 0, "30000/1001"},
    {"1/1000000", 1, true, 2, 2},  // a million seconds of sound for one frame
    {"1/1000000", 3, false, 2, 2},
    {"1/61", 2, true, 2, 2},
    {"1/60", 2, true, 0, 0},
    {"1/3", 3, true, 0, 0},  // 21845/65536 rounds down; After Effects' movie states it
    {"7/3", 200, true, 0, 0},  // 152917/65536 rounds down
    {"10/3", 200, true, 0, 0},  // 218453/65536 rounds down
    {"936229/65536", 200, true, 0, 0},
    {"982057/32768", 200, false, 0, 0, "30000/1001"},  // 29.97 in 16.16 terms
    {"100/7", 200, true, 0, 0},
    {"100/7", 32768, false, 0, 0},  // 936229/65536 would leave the importer's 32 bits here
    {"1/65536", 1, false, 0, 0},  // 2^30 units of 1/16384 s a frame
    {"1/65536", 2, false, 2, 2},
    {"3/65536", 7, false, 0, 0},
    {"3/65536", 8, false, 2, 2},
    {"1/65537", 3, false, 2, 2},
    // Premiere Pro's 1000000/1000001 holds 2147 frames; After Effects' 1/1 more.
    {"999999/1000000", 2147, false, 0, 0},
    {"999999/1000000", 2148, false, 2, 0},
    // Premiere Pro's 1/60 holds 2184 frames, After Effects' 273/16384 2047; with sound fewer.
    {"1/60", 2047, false, 0, 0},
    {"1/60", 2184, false, 0, 2},
    {"1/60", 2185, false, 2, 2},
    {"1/60", 812, true, 2, 2},
    {"30000/1001", 2145339, false, 2, 2},  // 2145339 × 1001 units: 20 hours
    {"30000/1001", 1459414, true, 2, 2},  // 13 h 31 min of sound at 44100 Hz, less at 48000
    {"32767", 200, false, 0, 0},
    {"32768", 200, false, 0, 2},
    {"1000000", 200, false, 0, 2},
};

// Whether every track's duration in the movie header is a 32-bit one (a version 0 media header),
// as QuickTime needs.
bool tracksCountedIn32Bits(const std::filesystem::path& movie)
{
    const std::string bytes = test_support::readFile(movie);
    size_t tracks = 0;
    for (size_t at = bytes.find("mdhd"); at != std::string::npos; at = bytes.find("mdhd", at + 4), ++tracks)
        if (at + 4 >= bytes.size() || bytes[at + 4] != 0)
            return false;
    return tracks > 0;
}

class TessaroHostRates : public ::testing::TestWithParam<RateCase> {
protected:
    // An export that should be refused and is not writes hours of sound or frames: the program
    // meets a file size limit first.
    ProgramResult refusedWithin64MiB(const Words& arguments)
    {
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limited = before;
        limited.rlim_cur = std::min<rlim_t>(before.rlim_max, rlim_t(64) << 20);
        setrlimit(RLIMIT_FSIZE, &limited);
        const ProgramResult result = host_test::tessaroHost(arguments);
        setrlimit(RLIMIT_FSIZE, &before);
        return result;
    }

    // Exports, reads the movie with ffprobe and imports it back; or sees the export refused with
    // the old movie at the output untouched.
    void roundTrip(const RateCase& c, const std::string& host, int exitCode)
    {
        const std::string what = host + " --rate " + c.rate + " --frames " + std::to_string(c.frames) +
                                 (c.sound ? "" : " --no-audio");
        SCOPED_TRACE(what);
        test_support::writeFile(movie_, kOldMovie);
        const std::string size = std::to_string(kSide) + "x" + std::to_string(kSide);
        Words arguments{"export", movie_.string(), "--host", host, "--size", size, "--rate", c.rate, "--frames",
                        std::to_string(c.frames)};
        if (!c.sound)
            arguments.push_back("--no-audio");
        const ProgramResult exported =
            exitCode == 0 ? host_test::tessaroHost(arguments) : refusedWithin64MiB(arguments);
        ASSERT_EQ(exported.exitCode, exitCode) << exported.err;
        if (exitCode != 0) {
            EXPECT_NE(exported.err.find("--rate"), std::string::npos) << exported.err;
            EXPECT_EQ(test_support::readFile(movie_), kOldMovie);
            return;
        }
        EXPECT_NE(exported.out.find("frames: " + std::to_string(c.frames) + "\n"), std::string::npos) << exported.out;
        EXPECT_TRUE(tracksCountedIn32Bits(movie_));
        const nlohmann::json probe = movie_test::probe(movie_, {"-show_streams", "-select_streams", "v"});
        const nlohmann::json& video = probe.at("streams").at(0);
        EXPECT_EQ(video.at("nb_frames"), std::to_string(c.frames));
        expectRate(host, c, video.at("r_frame_rate"));

        const ProgramResult imported = host_test::tessaroHost({"import", movie_.string(), "--out", raw_.string()});
        ASSERT_EQ(imported.exitCode, 0) << imported.err;
        EXPECT_EQ(after(imported.out, "movie frames: "), std::to_string(c.frames)) << imported.out;
        EXPECT_EQ(after(imported.out, "\nframes: "), std::to_string(c.frames)) << imported.out;
        EXPECT_EQ(std::filesystem::file_size(raw_), uintmax_t(c.frames) * kSide * kSide * 8);
        const std::string rate = after(imported.out, "movie rate: ");
        expectRate(host, c, rate);
        const Fraction read = fractionOf(rate);
        if (c.sound)
            expectSoundOfTheFrames(imported.out, c.frames, read);
    }

    static void expectRate(const std::string& host, const RateCase& c, const std::string& read)
    {
        if (c.snapsTo)
            EXPECT_EQ(read, c.snapsTo);
        else
            EXPECT_TRUE(withinAStep(host, fractionOf(c.rate), fractionOf(read))) << read;
    }

    // The sound ends with the last frame at the rate read back, to within a sample.
    static void expectSoundOfTheFrames(const std::string& report, int frames, const Fraction& rate)
    {
        const double sampleRate = std::stod(after(report, "channels at ", ' '));
        const double soundFrames = std::stod(after(report, "Hz, ", ' '));
        const double perFrame = sampleRate * double(rate.denominator) / double(rate.numerator);
        EXPECT_NEAR(soundFrames, frames * perFrame, 1.0) << report;
    }

    test_support::TempDir dir_;
    std::filesystem::path movie_ = dir_ / "rate.mov";
    std::filesystem::path raw_ = dir_ / "rate.raw";
};

TEST_P(TessaroHostRates, ComeBackFromEitherHostOrAreRefusedBeforeAnythingIsWritten)
{
    roundTrip(GetParam(), "premiere", GetParam().premiereExit);
    roundTrip(GetParam(), "aftereffects", GetParam().afterEffectsExit);
}

INSTANTIATE_TEST_SUITE_P(Table, TessaroHostRates, ::testing::ValuesIn(kRates), caseName);

} // namespace
