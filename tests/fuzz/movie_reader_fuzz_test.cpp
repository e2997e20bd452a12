// The movie reader's fuzz target run over a fixed set of movies: the seeds, which read as they were
// written, and damaged ones. Copies cut short are refused or read only what they still hold whole,
// byte for byte as written. Copies with bytes flipped or wild values in their boxes may read or be
// refused; for those the sanitizers are the check: the asan build stops at a read or write outside
// a buffer, a leak or undefined behaviour, and every build at an exception other than the
// std::runtime_error the reader reports. Deterministic and bounded; the open-ended search is the
// libFuzzer build (scripts/fuzz.sh movie_reader).

#include "tests/fuzz/movie_reader_fuzz_target.h"
#include "tests/fuzz/movie_seed_corpus.h"
#include "tests/movie/movie_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace fuzz_test;
using movie_test::Atom;

constexpr int kFlipsPerSeed = 150;
constexpr int kWildValuesPerSeed = 250;

// What each seed holds, written out: a seed that lost frames or its sound would still read as it
// was written, with less left to check.
struct SeedHolds {
    std::vector<size_t> sampleBytes;  // of each video sample
    std::array<int, 2> rate;
    size_t soundFrames;               // 0: no sound
    AudioDef sound;
    bool headerFirst;                 // else at the end, after the samples
};
const SeedHolds kSeedHolds[] = {
    {{40, 53, 66}, {25, 1}, 0, {}, false},
    {{40, 53, 66, 79, 92}, {25, 1}, 1300, {2, 48000, 2, kAudioSigned}, false},
    {{40, 53, 66, 79, 92}, {25, 1}, 500, {1, 8000, 1, kAudioUnsigned}, true},
    {{40, 53, 66, 79, 92}, {30000, 1001}, 600, {2, 44100, 4, kAudioSigned}, false},
};

const std::vector<MovieSeed>& seeds()
{
    static const std::vector<MovieSeed> corpus = movieSeedCorpus();
    return corpus;
}

FuzzMovieRead runTarget(const std::string& bytes)
{
    return readFuzzMovie(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

size_t soundFrameBytes(const MovieSeed& seed)
{
    return size_t(seed.spec.audio.channels) * size_t(seed.spec.audio.bytesPerSample);
}

// Where the seed's file holds its samples: the byte each video sample and each sound frame ends
// at. Every sample is pseudo-random and lies in the file once, as written.
struct SeedLayout {
    std::vector<size_t> sampleEnds;
    std::vector<size_t> soundFrameEnds;
    std::vector<size_t> soundChunkEnds;  // as written: one packet each
};

size_t endOfOnly(const std::string& file, const std::string& part)
{
    const size_t at = file.find(part);
    if (at == std::string::npos || file.find(part, at + 1) != std::string::npos)
        ADD_FAILURE() << "a sample of " << part.size() << " bytes is not in the file exactly once";
    return at + part.size();
}

SeedLayout layoutOf(const MovieSeed& seed)
{
    SeedLayout layout;
    const std::string& file = seed.movie.bytes;
    for (const std::string& sample : seed.movie.video)
        layout.sampleEnds.push_back(endOfOnly(file, sample));
    const size_t frameBytes = soundFrameBytes(seed);
    size_t frame = 0;
    for (const size_t frames : seed.spec.withAudio ? seed.spec.audioChunkFrames : std::vector<size_t>{}) {
        const size_t begin = endOfOnly(file, seed.movie.pcm.substr(frame * frameBytes, frames * frameBytes)) -
                             frames * frameBytes;
        for (size_t i = 1; i <= frames; ++i)
            layout.soundFrameEnds.push_back(begin + i * frameBytes);
        layout.soundChunkEnds.push_back(begin + frames * frameBytes);
        frame += frames;
    }
    return layout;
}

// The sound frames of a read as the seed's writer took them.
std::vector<uint8_t> soundWritten(const MovieSeed& seed, const FuzzAudioRead& audio)
{
    const size_t frameBytes = soundFrameBytes(seed);
    return bytesOf(seed.movie.pcm.substr(audio.startFrame * frameBytes, audio.count * frameBytes));
}

std::string rangeOf(const FuzzAudioRead& audio)
{
    return std::to_string(audio.count) + " sound frames from " + std::to_string(audio.startFrame);
}

void expectSound(const AudioDef& read, const AudioDef& expected)
{
    EXPECT_EQ(read.channels, expected.channels);
    EXPECT_EQ(read.sampleRate, expected.sampleRate);
    EXPECT_EQ(read.bytesPerSample, expected.bytesPerSample);
    EXPECT_EQ(read.encoding, expected.encoding);
}

// Each seed gives every frame and all its sound as written; frames and sound outside the movie
// are refused.
TEST(MovieReaderFuzzTest, SeedsReadAsWritten)
{
    ASSERT_EQ(seeds().size(), std::size(kSeedHolds));
    for (size_t s = 0; s < seeds().size(); ++s) {
        SCOPED_TRACE("seed " + std::to_string(s));
        const MovieSeed& seed = seeds()[s];
        const SeedHolds& holds = kSeedHolds[s];
        const int frames = int(holds.sampleBytes.size());
        ASSERT_EQ(seed.movie.video.size(), holds.sampleBytes.size());
        for (int frame = 0; frame < frames; ++frame)
            EXPECT_EQ(seed.movie.video[size_t(frame)].size(), holds.sampleBytes[size_t(frame)]);

        const FuzzMovieRead read = runTarget(seed.movie.bytes);
        ASSERT_TRUE(read.opened);
        EXPECT_EQ(read.width, seed.spec.settings.width);
        EXPECT_EQ(read.height, seed.spec.settings.height);
        EXPECT_EQ(read.rateNumerator, holds.rate[0]);
        EXPECT_EQ(read.rateDenominator, holds.rate[1]);
        EXPECT_EQ(read.numFrames, frames);
        ASSERT_EQ(read.video.size(), size_t(frames) + 3);  // -1 to frames, then frames again
        for (const FuzzVideoRead& video : read.video) {
            const bool inside = video.frame >= 0 && video.frame < frames;
            ASSERT_EQ(video.sample.has_value(), inside) << "frame " << video.frame;
            if (inside) {
                EXPECT_EQ(*video.sample, bytesOf(seed.movie.video[size_t(video.frame)])) << "frame " << video.frame;
            }
        }

        ASSERT_EQ(read.hasAudio, holds.soundFrames != 0);
        if (!read.hasAudio)
            continue;
        expectSound(read.audio, holds.sound);
        EXPECT_EQ(read.numAudioFrames, holds.soundFrames);
        ASSERT_EQ(seed.movie.pcm.size(), holds.soundFrames * soundFrameBytes(seed));
        ASSERT_EQ(read.audioReads.size(), 4u);
        for (const FuzzAudioRead& audio : read.audioReads) {
            const bool inside = audio.startFrame + audio.count <= holds.soundFrames;
            ASSERT_EQ(audio.pcm.has_value(), inside) << rangeOf(audio);
            if (inside) {
                EXPECT_EQ(*audio.pcm, soundWritten(seed, audio)) << rangeOf(audio);
            }
        }
        // The first read is the whole track: no sound frame goes unchecked.
        EXPECT_EQ(read.audioReads[0].count, holds.soundFrames);
    }
}

// Every seventh length short of the whole file, and one byte short of, at and one byte past the
// end of each video sample and each chunk of sound.
std::set<size_t> cutLengths(const std::string& file, const SeedLayout& layout)
{
    std::set<size_t> lengths{file.size() - 1};
    for (size_t length = 0; length < file.size(); length += 7)
        lengths.insert(length);
    const auto aroundEnds = [&](const std::vector<size_t>& ends) {
        for (const size_t end : ends)
            for (const size_t length : {end - 1, end, end + 1})
                if (length < file.size())
                    lengths.insert(length);
    };
    aroundEnds(layout.sampleEnds);
    aroundEnds(layout.soundChunkEnds);
    return lengths;
}

// A copy of the seed's first bytes that opened reads only samples and sound frames that lie
// wholly in it, as written: a sample cut short is never read as whole, and never more frames or
// sound than the seed holds. With the header whole (`allLeft`), it reads all of those as well.
void expectWhatIsLeft(const MovieSeed& seed, const SeedLayout& layout, size_t length, bool allLeft,
                      const FuzzMovieRead& read)
{
    const int frames = int(seed.movie.video.size());
    EXPECT_LE(read.numFrames, frames);
    for (const FuzzVideoRead& video : read.video) {
        const bool whole = video.frame >= 0 && video.frame < frames && layout.sampleEnds[size_t(video.frame)] <= length;
        if (!video.sample) {
            EXPECT_FALSE(allLeft && whole) << "frame " << video.frame << " refused, though whole";
            continue;
        }
        ASSERT_TRUE(video.frame >= 0 && video.frame < frames) << "frame " << video.frame << " outside the movie";
        EXPECT_TRUE(whole) << "frame " << video.frame << " cut short";
        EXPECT_EQ(*video.sample, bytesOf(seed.movie.video[size_t(video.frame)])) << "frame " << video.frame;
    }
    EXPECT_TRUE(read.hasAudio || !(allLeft && seed.spec.withAudio));
    if (!read.hasAudio)
        return;
    ASSERT_TRUE(seed.spec.withAudio);
    expectSound(read.audio, seed.spec.audio);
    EXPECT_LE(read.numAudioFrames, layout.soundFrameEnds.size());
    for (const FuzzAudioRead& audio : read.audioReads) {
        const size_t end = audio.startFrame + audio.count;
        const bool whole =
            end <= layout.soundFrameEnds.size() && (end == 0 || layout.soundFrameEnds[end - 1] <= length);
        if (!audio.pcm) {
            EXPECT_FALSE(allLeft && whole) << rangeOf(audio) << " refused, though whole";
            continue;
        }
        EXPECT_TRUE(whole) << rangeOf(audio) << " cut short";
        if (whole) {
            EXPECT_EQ(*audio.pcm, soundWritten(seed, audio)) << rangeOf(audio);
        }
    }
}

// Cut copies are refused or read what is left; with the header whole, all that is left. Where the
// header comes first, copies that miss samples open; a header at the end lies after every sample,
// so a copy that opens misses none of them, though it has lost parts of the header that say where
// they are.
TEST(MovieReaderFuzzTest, TruncatedMoviesReadOnlyWhatIsLeft)
{
    for (size_t s = 0; s < seeds().size(); ++s) {
        const MovieSeed& seed = seeds()[s];
        const SeedLayout layout = layoutOf(seed);
        const bool headerFirst = kSeedHolds[s].headerFirst;
        const Atom header = movie_test::find(movie_test::topLevelAtoms(seed.movie.bytes), "moov");
        const size_t samplesEnd = *std::max_element(layout.sampleEnds.begin(), layout.sampleEnds.end());
        int openedShortOfSamples = 0;
        for (const size_t length : cutLengths(seed.movie.bytes, layout)) {
            SCOPED_TRACE("seed " + std::to_string(s) + " cut to " + std::to_string(length) + " of " +
                         std::to_string(seed.movie.bytes.size()) + " bytes");
            const FuzzMovieRead read = runTarget(seed.movie.bytes.substr(0, length));
            if (!read.opened)
                continue;
            openedShortOfSamples += length < samplesEnd;
            expectWhatIsLeft(seed, layout, length, length >= header.offset + header.size, read);
        }
        EXPECT_EQ(openedShortOfSamples > 0, headerFirst) << "seed " << s;
    }
}

// Every box of the file, the children of the container boxes included.
std::vector<Atom> allBoxes(const std::string& file)
{
    static const std::set<std::string> containers{"moov", "trak", "mdia", "minf", "stbl", "edts", "dinf", "udta"};
    std::vector<Atom> boxes = movie_test::topLevelAtoms(file);
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (containers.count(boxes[i].type)) {
            for (const Atom& child : movie_test::childAtoms(file, boxes[i]))
                boxes.push_back(child);
        }
    }
    return boxes;
}

TEST(MovieReaderFuzzTest, SurvivesFlippedBytes)
{
    std::mt19937 random(1);
    for (const MovieSeed& seed : seeds()) {
        for (int i = 0; i < kFlipsPerSeed; ++i) {
            std::string damaged = seed.movie.bytes;
            for (uint32_t flips = 1 + random() % 4; flips > 0; --flips)
                damaged[random() % damaged.size()] ^= char(1u << (random() % 8));
            runTarget(damaged);
        }
    }
}

// Sizes, counts, durations and offsets replaced by values at the edges of their range.
TEST(MovieReaderFuzzTest, SurvivesWildValuesInBoxes)
{
    static const uint32_t kWild[] = {0, 1, 7, 0x7fffffff, 0x80000000, 0xffffffff, 0xfffffff8, 0x10000};
    std::mt19937 random(2);
    for (const MovieSeed& seed : seeds()) {
        const std::vector<Atom> boxes = allBoxes(seed.movie.bytes);
        for (int i = 0; i < kWildValuesPerSeed; ++i) {
            const Atom& box = boxes[random() % boxes.size()];
            const uint64_t words = std::min<uint64_t>(box.size / 4, 12);  // the size field and the first words
            const uint64_t offset = box.offset + 4 * (random() % words);
            const uint32_t value = kWild[random() % std::size(kWild)];
            std::string damaged = seed.movie.bytes;
            for (int b = 0; b < 4; ++b)
                damaged[offset + uint64_t(b)] = char(value >> (24 - 8 * b));
            runTarget(damaged);
        }
    }
}

} // namespace
