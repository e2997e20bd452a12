// Any bytes decoded as one sample by a decoder job, then copied out. The failures a damaged sample
// may give are std::runtime_error; anything else, and any read or write outside a buffer, is not.

#include "codec_registration/codec_registry.h"
#include "tests/fuzz/decoder_seed_corpus.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace fuzz_test;
    const FrameDef frameDef(int(kDecoderFuzzWidth), int(kDecoderFuzzHeight), kDecoderFuzzFormat);
    // One decoder for the run; a job per input, so that each input decodes alone.
    static const DecoderPtr decoder =
        CodecRegistry::codec()->decoderFactory(std::make_unique<DecoderParametersBase>(frameDef));
    const std::unique_ptr<DecoderJob> job = decoder->create();
    std::vector<uint8_t> sample(data, data + size);
    try {
        job->decode(sample);
    } catch (const std::runtime_error&) {
    }
    std::vector<uint8_t> host(size_t(frameDef.width) * frameDef.height * frameDef.bytesPerPixel());
    job->copyLocalToExternal(host.data(), size_t(frameDef.width) * frameDef.bytesPerPixel());
    return 0;
}
