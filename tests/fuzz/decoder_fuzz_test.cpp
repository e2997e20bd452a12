// The decoder fuzz target run over a fixed set of samples: the seeds, which decode to their
// pictures, and damaged ones: cut short or given to a job of another frame size, which are refused,
// and with bytes flipped or wild values in the packed-frame header and in the coded frame's header
// and tables, which may decode or be refused. For those the sanitizers are the check: the asan
// build stops at a read or write outside a buffer, a leak or undefined behaviour, and every build
// at an exception other than the std::runtime_error the target expects of a damaged sample.
// Deterministic and bounded; the open-ended search is the libFuzzer build
// (scripts/fuzz.sh decoder).

#include "codec/coded_frame/coded_frame_layout.h"
#include "tests/codec/codec_jobs_support.h"
#include "tests/fuzz/decoder_fuzz_target.h"
#include "tests/fuzz/decoder_seed_corpus.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace fuzz_test;

constexpr int kCutsPerSeed = 32;
constexpr int kFlipsPerSeed = 80;
constexpr int kWildValuesPerSeed = 120;

// Red, green and blue of a seed against its picture, whose noise no quality codes closely (about
// 19.5 dB at the two larger sizes); a picture upside down or with red and blue swapped stays below
// 12 dB.
constexpr double kLeastSeedPsnr = 16.0;

const std::vector<DecoderSeed>& seeds()
{
    static const std::vector<DecoderSeed> corpus = decoderSeedCorpus();
    return corpus;
}

FuzzDecode runTarget(const std::vector<uint8_t>& input)
{
    return decodeFuzzInput(input.data(), input.size()).outcome;
}

// R, G, B, A of the picture the target copied out.
std::vector<std::array<double, 4>> pictureOf(const FuzzDecodeResult& result, const DecoderFuzzSize& size)
{
    const codec_test::HostFrame frame{{result.picture.begin(), result.picture.end()}, result.rowBytes};
    return codec_test::unitPixels(frame, size.width, size.height, kDecoderFuzzFormat);
}

// Each seed after a damaged copy of itself, so that its job holds what a refused sample left: the
// target's long-lived job decodes it to the picture a new job gives, close to the picture coded.
TEST(DecoderFuzzTest, SeedsDecodeToTheirPictures)
{
    for (const DecoderSeed& seed : seeds()) {
        const DecoderFuzzSize& size = kDecoderFuzzSizes[seed.size];
        const std::vector<uint8_t> input = seed.input();
        EXPECT_EQ(runTarget({input.begin(), input.end() - 1}), FuzzDecode::Refused);
        const FuzzDecodeResult result = decodeFuzzInput(input.data(), input.size());
        ASSERT_EQ(result.outcome, FuzzDecode::Decoded);
        const auto decoded = pictureOf(result, size);
        const auto job = codec_test::makeDecoder(size.width, size.height, kDecoderFuzzFormat)->create();
        EXPECT_EQ(decoded, codec_test::decodeSample(*job, seed.sample, size.width, size.height, kDecoderFuzzFormat));
        EXPECT_GE(codec_test::psnr(seed.pixels, decoded), kLeastSeedPsnr);
    }
}

// A sample cut short is refused and leaves the picture of the last one that decoded.
TEST(DecoderFuzzTest, TruncatedSamplesAreRefused)
{
    for (const DecoderSeed& seed : seeds()) {
        const std::vector<uint8_t> input = seed.input();
        const FuzzDecodeResult whole = decodeFuzzInput(input.data(), input.size());
        ASSERT_EQ(whole.outcome, FuzzDecode::Decoded);
        const std::vector<uint8_t> picture(whole.picture.begin(), whole.picture.end());
        std::vector<size_t> lengths{input.size() - 1};
        for (int i = 1; i < kCutsPerSeed; ++i)
            lengths.push_back(input.size() * size_t(i) / kCutsPerSeed);
        for (const size_t length : lengths) {
            const FuzzDecodeResult cut = decodeFuzzInput(input.data(), length);
            EXPECT_EQ(cut.outcome, FuzzDecode::Refused) << length << " of " << input.size() << " bytes";
            EXPECT_TRUE(std::equal(cut.picture.begin(), cut.picture.end(), picture.begin(), picture.end()));
        }
    }
    EXPECT_EQ(decodeFuzzInput(nullptr, 0).outcome, FuzzDecode::NoInput);
}

TEST(DecoderFuzzTest, JobsOfAnotherSizeRefuseTheSeed)
{
    for (const DecoderSeed& seed : seeds())
        for (uint8_t size = 0; size < kDecoderFuzzSizeCount; ++size) {
            std::vector<uint8_t> input = seed.input();
            input[0] = size;
            EXPECT_EQ(runTarget(input), size == seed.size ? FuzzDecode::Decoded : FuzzDecode::Refused)
                << "seed of size " << int(seed.size) << " to a job of size " << int(size);
        }
}

// Flipped bytes may leave a sample that decodes or one that is refused: the sanitizers are the check.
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
// decoder as written). Either outcome is right here too.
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
