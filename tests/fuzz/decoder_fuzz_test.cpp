// The decoder fuzz target run over a fixed set of damaged samples: cut short, with bytes flipped,
// with wild values in the packed-frame header and in the coded frame's header and tables, and
// given to a job of another frame size.
// Deterministic and bounded; the open-ended search is the libFuzzer build
// (scripts/fuzz.sh decoder).

#include "codec/coded_frame/coded_frame_layout.h"
#include "tests/codec/codec_jobs_support.h"
#include "tests/fuzz/decoder_seed_corpus.h"

#include <gtest/gtest.h>

#include <random>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using namespace fuzz_test;

constexpr int kCutsPerSeed = 32;
constexpr int kFlipsPerSeed = 80;
constexpr int kWildValuesPerSeed = 120;

const std::vector<DecoderSeed>& seeds()
{
    static const std::vector<DecoderSeed> corpus = decoderSeedCorpus();
    return corpus;
}

void runTarget(const std::vector<uint8_t>& sample)
{
    ASSERT_EQ(LLVMFuzzerTestOneInput(sample.data(), sample.size()), 0);
}

TEST(DecoderFuzzTest, SeedsAreSamplesTheDecoderAccepts)
{
    for (const DecoderSeed& seed : seeds()) {
        const DecoderFuzzSize& size = kDecoderFuzzSizes[seed.size];
        const auto job = codec_test::makeDecoder(size.width, size.height, kDecoderFuzzFormat)->create();
        std::vector<uint8_t> sample = seed.sample;
        EXPECT_NO_THROW(job->decode(sample));
        runTarget(seed.input());
    }
}

TEST(DecoderFuzzTest, SurvivesTruncation)
{
    for (const DecoderSeed& seed : seeds()) {
        const std::vector<uint8_t> input = seed.input();
        for (int i = 0; i < kCutsPerSeed; ++i)
            runTarget({input.begin(), input.begin() + ptrdiff_t(input.size() * size_t(i) / kCutsPerSeed)});
        runTarget({input.begin(), input.end() - 1});
    }
}

TEST(DecoderFuzzTest, SurvivesJobsOfAnotherSize)
{
    for (const DecoderSeed& seed : seeds())
        for (uint8_t size = 0; size < kDecoderFuzzSizeCount; ++size) {
            std::vector<uint8_t> input = seed.input();
            input[0] = size;
            runTarget(input);
        }
}

TEST(DecoderFuzzTest, SurvivesFlippedBytes)
{
    std::mt19937 random(3);
    for (const DecoderSeed& seed : seeds())
        for (int i = 0; i < kFlipsPerSeed; ++i) {
            std::vector<uint8_t> damaged = seed.input();
            for (uint32_t flips = 1 + random() % 4; flips > 0; --flips)
                damaged[random() % damaged.size()] ^= uint8_t(1u << (random() % 8));
            runTarget(damaged);
        }
}

// Sizes, offsets and table entries replaced by values at the edges of their range: in the
// packed-frame header, and in the coded frame's header and tables (stored, so that they reach the
// decoder as written).
TEST(DecoderFuzzTest, SurvivesWildSizesAndOffsets)
{
    std::mt19937 random(4);
    for (const DecoderSeed& seed : seeds()) {
        const uint32_t codedBytes = uint32_t(seed.coded.size());
        const uint32_t wild[] = {0,          1,          3,          4,          39,         40,
                                 codedBytes - 1, codedBytes + 1, 0x7fffffff, 0x80000000, 0xfffffff8,
                                 0xffffffff, 0x10000,    kDecoderFuzzSizes[seed.size].width + 1};
        const auto layout = tessaro::codedFrameLayout(codec_test::codedWord(seed.coded, tessaro::kHeaderWidth),
                                                      codec_test::codedWord(seed.coded, tessaro::kHeaderHeight), true);
        ASSERT_TRUE(layout);
        // The header and every table: row table, chroma offsets, control words, alpha pairs.
        const uint32_t tableWords = std::min(layout->chromaDataOffset, codedBytes / 4);
        for (int i = 0; i < kWildValuesPerSeed; ++i) {
            const uint32_t value = wild[random() % std::size(wild)];
            if (i % 4 == 0) {
                runTarget(seed.withSize(codec_test::withHeaderWord(seed.sample, 4 * (random() % 4), value)));
                continue;
            }
            std::vector<uint8_t> coded = seed.coded;
            for (uint32_t words = 1 + random() % 3; words > 0; --words)
                codec_test::setCodedWord(coded, random() % tableWords, value);
            runTarget(seed.withSize(codec_test::packSample(coded, tessaro::kPackingStored)));
        }
    }
}

} // namespace
