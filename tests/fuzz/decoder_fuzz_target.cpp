// Any bytes decoded as one sample by a decoder job, then copied out. The first byte picks the
// job's frame size, the rest is the sample. The failures a damaged sample may give are
// std::runtime_error; anything else, and any read or write outside a buffer, is not.
//
// One job per frame size serves the whole run, as a job serves a whole movie: making a job (its
// processor and buffers) costs far more than decoding a small frame. What an input leaves behind
// is what a movie's next frame meets too: the last picture that decoded and resources of the size.

#include "tests/fuzz/decoder_fuzz_target.h"

#include "codec_registration/codec_registry.h"
#include "tests/fuzz/decoder_seed_corpus.h"

#include <tbb/global_control.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace {

using namespace fuzz_test;

struct FuzzDecoder {
    FrameDef frameDef;
    DecoderPtr decoder;
    std::unique_ptr<DecoderJob> job;
    std::vector<uint8_t> host;

    explicit FuzzDecoder(const DecoderFuzzSize& size)
        : frameDef(int(size.width), int(size.height), kDecoderFuzzFormat),
          decoder(CodecRegistry::codec()->decoderFactory(std::make_unique<DecoderParametersBase>(frameDef))),
          job(decoder->create()),
          host(size_t(frameDef.width) * frameDef.height * frameDef.bytesPerPixel())
    {
    }
};

FuzzDecoder& decoderFor(uint8_t selector)
{
    // A small frame's rows are no work worth spreading: handing them between threads would cost
    // more than decoding them, and a fuzzer runs one process per core anyway.
    static const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    static std::array<std::unique_ptr<FuzzDecoder>, kDecoderFuzzSizeCount> decoders;
    std::unique_ptr<FuzzDecoder>& decoder = decoders[selector % kDecoderFuzzSizeCount];
    if (!decoder)
        decoder = std::make_unique<FuzzDecoder>(kDecoderFuzzSizes[selector % kDecoderFuzzSizeCount]);
    return *decoder;
}

} // namespace

namespace fuzz_test {

FuzzDecodeResult decodeFuzzInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return {FuzzDecode::NoInput, {}, 0};
    FuzzDecoder& fuzz = decoderFor(data[0]);
    std::vector<uint8_t> sample(data + 1, data + size);
    FuzzDecode outcome = FuzzDecode::Decoded;
    try {
        fuzz.job->decode(sample);
    } catch (const std::runtime_error&) {
        outcome = FuzzDecode::Refused;
    }
    const size_t rowBytes = size_t(fuzz.frameDef.width) * fuzz.frameDef.bytesPerPixel();
    fuzz.job->copyLocalToExternal(fuzz.host.data(), rowBytes);
    return {outcome, fuzz.host, rowBytes};
}

} // namespace fuzz_test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_test::decodeFuzzInput(data, size);
    return 0;
}
