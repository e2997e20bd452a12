// The picture size a packed frame's coded frame records, read before anything is sized by what a
// movie claims: in every packing kind, whatever size the decoder was made for, and refused with a
// decode's own texts where the sample does not show a whole coded header.

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/jobs/packed_frame.h"
#include "tests/codec/codec_jobs_support.h"
#include "tests/support/runtime_error_of.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace codec_test;
using namespace tessaro;

constexpr unsigned kSizeFormat = 0x10202;

// "WxH" of what the decoder reads from the sample, or what it threw.
std::string sizeRead(const Decoder& decoder, const std::vector<uint8_t>& sample)
{
    std::string read;
    const std::string failure = test_support::runtimeErrorOf([&] {
        const PictureSize size = decoder.pictureSizeOf(sample);
        read = std::to_string(size.width) + "x" + std::to_string(size.height);
    });
    return read.empty() ? failure : read;
}

TEST(CodedPictureSize, ReadFromEveryPackingKindWhateverTheDecoderWasMadeFor)
{
    // A coded frame shorter than the LZF reader's room for a header, and one far longer.
    for (const auto& [width, height] : {std::pair{8u, 4u}, std::pair{24u, 20u}, std::pair{200u, 120u}}) {
        const std::vector<uint8_t> coded = codedFrameOf(encodeSample(makeTestPicture(width, height, 3)));
        const std::string expected = std::to_string(width) + "x" + std::to_string(height);
        for (const PackingKind kind : {kPackingLZF, kPackingLZ4, kPackingStored}) {
            SCOPED_TRACE(expected + ", kind " + std::to_string(kind));
            EXPECT_EQ(sizeRead(*makeDecoder(width, height, kSizeFormat), packSample(coded, kind)), expected);
            // The claim of a movie is not what the frame says.
            EXPECT_EQ(sizeRead(*makeDecoder(16384, 16384, kSizeFormat), packSample(coded, kind)), expected);
        }
    }
}

TEST(CodedPictureSize, SamplesThatShowNoWholeHeaderAreRefusedAsADecodeRefusesThem)
{
    const std::vector<uint8_t> sample = encodeSample(makeTestPicture(24, 20, 5));
    const std::vector<uint8_t> coded = codedFrameOf(sample);
    const uint32_t length = uint32_t(sample.size() - kEncodedFrameHeaderBytes);
    std::vector<uint8_t> wrongSizeWord = coded;
    setCodedWord(wrongSizeWord, kHeaderCodedBytes, uint32_t(coded.size() - 1));
    const std::vector<uint8_t> shortHeader(coded.begin(), coded.begin() + 20);
    std::vector<uint8_t> damagedLz4(sample.begin(), sample.begin() + kEncodedFrameHeaderBytes);
    damagedLz4.push_back(0xF0);  // a literal run whose length never ends
    const std::string unpackedMismatch = "bad frame - decompressed size does not match the QVX decompressed size";
    const std::string sizeCheck = "bad frame - size check did not match";
    const struct {
        const char* name;
        std::vector<uint8_t> sample;
        std::string failure;
    } cases[] = {
        {"empty", {}, "bad frame - too small"},
        {"packed size one past the sample", withHeaderWord(sample, 8, length + 1),
         "bad frame - stored compressed size too small"},
        {"magic QVX2", withHeaderWord(sample, 0, 0x32585651), "bad frame - format not QVX1"},
        {"packing kind 3", withHeaderWord(sample, 12, 3), unpackedMismatch},
        {"LZ4 block damaged at its start", withHeaderWord(damagedLz4, 8, 1), unpackedMismatch},
        {"stored payload shorter than a header", withHeaderWord(packSample(shortHeader, kPackingStored), 4, 40),
         unpackedMismatch},
        {"LZF payload shorter than a header", withHeaderWord(packSample(shortHeader, kPackingLZF), 4, 40),
         unpackedMismatch},
        {"coded frame shorter than its header", packSample({coded.begin(), coded.begin() + 39}, kPackingStored),
         sizeCheck},
        {"size word not the unpacked size", packSample(wrongSizeWord, kPackingLZ4), sizeCheck},
        {"unpacked size beyond any frame", withHeaderWord(sample, 4, 0xFFFFFFFF), sizeCheck},
    };
    const DecoderPtr decoder = makeDecoder(24, 20, kSizeFormat);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sizeRead(*decoder, c.sample), c.failure);
    }
}

} // namespace
