// The movie reader's fuzz target run over a fixed set of damaged movies: the writer's movies cut
// short, with bytes flipped, and with wild values in their boxes. The target swallows the failures
// the reader reports and answers 0 for every input, so the sanitizers are the check: the asan
// build stops at a read or write outside a buffer, a leak or undefined behaviour, and every build
// at an exception that is no std::exception. Deterministic and bounded; the open-ended search is
// the libFuzzer build (scripts/fuzz.sh movie_reader).

#include "tests/fuzz/movie_seed_corpus.h"
#include "tests/movie/memory_movie_source.h"
#include "tests/movie/movie_probe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using movie_test::Atom;

constexpr int kCutsPerSeed = 64;
constexpr int kFlipsPerSeed = 150;
constexpr int kWildValuesPerSeed = 250;

void runTarget(const std::string& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

const std::vector<std::string>& seeds()
{
    static const std::vector<std::string> corpus = fuzz_test::movieSeedCorpus();
    return corpus;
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

TEST(MovieReaderFuzzTest, SeedsAreReadableMovies)
{
    for (const std::string& seed : seeds()) {
        auto reader = movie_test::openMemoryMovie(movie_test::memorySource(seed));
        std::vector<uint8_t> out;
        for (int frame = 0; frame < reader->numFrames(); ++frame)
            reader->readVideoFrame(frame, out);
        if (reader->hasAudio())
            reader->readAudio(0, reader->numAudioFrames(), out);
        runTarget(seed);
    }
}

TEST(MovieReaderFuzzTest, SurvivesTruncation)
{
    for (const std::string& seed : seeds()) {
        for (int i = 0; i <= kCutsPerSeed; ++i)
            runTarget(seed.substr(0, seed.size() * size_t(i) / kCutsPerSeed));
        runTarget(seed.substr(0, seed.size() - 1));
    }
}

TEST(MovieReaderFuzzTest, SurvivesFlippedBytes)
{
    std::mt19937 random(1);
    for (const std::string& seed : seeds()) {
        for (int i = 0; i < kFlipsPerSeed; ++i) {
            std::string damaged = seed;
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
    for (const std::string& seed : seeds()) {
        const std::vector<Atom> boxes = allBoxes(seed);
        for (int i = 0; i < kWildValuesPerSeed; ++i) {
            const Atom& box = boxes[random() % boxes.size()];
            const uint64_t words = std::min<uint64_t>(box.size / 4, 12);  // the size field and the first words
            const uint64_t offset = box.offset + 4 * (random() % words);
            const uint32_t value = kWild[random() % std::size(kWild)];
            std::string damaged = seed;
            for (int b = 0; b < 4; ++b)
                damaged[offset + uint64_t(b)] = char(value >> (24 - 8 * b));
            runTarget(damaged);
        }
    }
}

} // namespace
