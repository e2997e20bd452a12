#include "tests/fuzz/decoder_seed_corpus.h"

#include "tests/codec/codec_jobs_support.h"
#include "tests/codec/processor_test_helpers.h"

namespace fuzz_test {

std::vector<DecoderSeed> decoderSeedCorpus()
{
    using namespace codec_test;
    const struct {
        uint32_t width, height;
        bool hasAlpha;
        uint32_t quality;
    } frames[] = {
        {kDecoderFuzzWidth, kDecoderFuzzHeight, true, 5},
        {kDecoderFuzzWidth, kDecoderFuzzHeight, false, 1},
        {17, 9, true, 1},
        {1, 1, false, 5},
    };
    std::vector<DecoderSeed> corpus;
    for (const auto& frame : frames) {
        const std::vector<uint8_t> coded =
            chainFrame(makeTestPicture(frame.width, frame.height, frame.width), frame.quality, frame.hasAlpha);
        for (tessaro::PackingKind kind : {tessaro::kPackingLZ4, tessaro::kPackingLZF, tessaro::kPackingStored})
            corpus.push_back({coded, packSample(coded, kind)});
    }
    return corpus;
}

} // namespace fuzz_test
