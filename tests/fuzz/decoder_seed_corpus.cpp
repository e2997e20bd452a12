/*
 * Builds the decoder fuzz seeds by drawing a test picture of each size, coding it with and without
 * alpha, and packing each coding three ways, which gives 3 × 2 × 3 = 18 seeds in size, kind,
 * packing order.
 */
#include "tests/fuzz/decoder_seed_corpus.h"

#include "tests/codec/codec_jobs_support.h"
#include "tests/codec/processor_test_helpers.h"

namespace fuzz_test {

std::vector<DecoderSeed> decoderSeedCorpus()
{
    using namespace codec_test;
    const struct {
        bool hasAlpha;
        uint32_t quality;
    } kinds[] = {{true, 5}, {false, 1}};
    std::vector<DecoderSeed> corpus;
    for (uint8_t size = 0; size < kDecoderFuzzSizeCount; ++size) {
        const DecoderFuzzSize& frame = kDecoderFuzzSizes[size];
        for (const auto& kind : kinds) {
            const Picture picture = makeTestPicture(frame.width, frame.height, frame.width);
            const std::vector<uint8_t> coded = chainFrame(picture, kind.quality, kind.hasAlpha);
            // Each seed keeps its unpacked coding and the picture's unit pixels beside the packed
            // sample.
            for (tessaro::PackingKind packing : {tessaro::kPackingLZ4, tessaro::kPackingLZF, tessaro::kPackingStored})
                corpus.push_back({size, coded, packSample(coded, packing), unitPixels(picture)});
        }
    }
    return corpus;
}

} // namespace fuzz_test
