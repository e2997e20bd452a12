// The decoder job over packed frames as a movie hands them over: every kind of packing, the sample
// swap, and samples that are refused, each with its own text, leaving the last picture in place.

#include "codec/jobs/packed_frame.h"
#include "platform/metal/testing_hooks.h"
#include "tests/codec/codec_jobs_support.h"
#include "tests/support/runtime_error_of.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace codec_test;
using namespace tessaro;

constexpr uint32_t kDecodeWidth = 24;
constexpr uint32_t kDecodeHeight = 20;
constexpr unsigned kFormat = 0x10202;
// The test pictures have noise tiles that no codec keeps; an unrelated picture scores about 8 dB.
constexpr double kSamePictureDb = 15;

// What decoding the sample threw, or "(nothing thrown)".
std::string decodeFailure(DecoderJob& job, std::vector<uint8_t> sample)
{
    return test_support::runtimeErrorOf([&] { job.decode(sample); });
}

// The sample without its last bytes, its header's packed size following.
std::vector<uint8_t> payloadCutShort(const std::vector<uint8_t>& sample, size_t bytes)
{
    const std::vector<uint8_t> cut(sample.begin(), sample.end() - ptrdiff_t(bytes));
    return withHeaderWord(cut, 8, uint32_t(cut.size() - kEncodedFrameHeaderBytes));
}

HostFrame copyOut(const DecoderJob& job, uint32_t width = kDecodeWidth, uint32_t height = kDecodeHeight)
{
    HostFrame frame = emptyHostFrame(width, height, kFormat);
    job.copyLocalToExternal(frame.bytes.data(), frame.rowBytes);
    return frame;
}

class DecoderJobTest : public testing::Test {
protected:
    const Picture picture_ = makeTestPicture(kDecodeWidth, kDecodeHeight, 5);
    const std::vector<uint8_t> sample_ = encodeSample(picture_);
    const std::vector<uint8_t> coded_ = codedFrameOf(sample_);
    DecoderPtr decoder_ = makeDecoder(kDecodeWidth, kDecodeHeight, kFormat);
    std::unique_ptr<DecoderJob> job_ = decoder_->create();
};

TEST_F(DecoderJobTest, EveryPackingKindDecodesLikeTheEncodersSample)
{
    std::vector<uint8_t> sample = sample_;
    job_->decode(sample);
    const HostFrame expected = copyOut(*job_);
    EXPECT_GT(psnr(unitPixels(picture_), unitPixels(expected, kDecodeWidth, kDecodeHeight, kFormat), 0, 3), kSamePictureDb);
    for (PackingKind kind : {kPackingLZF, kPackingLZ4, kPackingStored}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const auto other = makeDecoder(kDecodeWidth, kDecodeHeight, kFormat)->create();
        std::vector<uint8_t> packed = packSample(coded_, kind);
        other->decode(packed);
        EXPECT_EQ(copyOut(*other).bytes, expected.bytes);
    }
}

TEST_F(DecoderJobTest, SwapHandsBackThePreviousSampleBuffer)
{
    std::vector<uint8_t> first = sample_;
    const uint8_t* firstBuffer = first.data();
    job_->decode(first);
    EXPECT_TRUE(first.empty());
    std::vector<uint8_t> second = sample_;
    job_->decode(second);
    EXPECT_EQ(second.data(), firstBuffer);
    // The buffer handed back is the caller's to reuse for the next sample.
    second.assign(sample_.begin(), sample_.end());
    EXPECT_NO_THROW(job_->decode(second));
}

TEST_F(DecoderJobTest, PictureIsBlackAndTransparentBeforeTheFirstDecode)
{
    const HostFrame frame = copyOut(*job_);
    EXPECT_TRUE(std::all_of(frame.bytes.begin(), frame.bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(DecoderJobTest, BadSamplesAreRefusedAndTheLastPictureStays)
{
    const uint32_t capacity = *unpackedFrameCapacity(kDecodeWidth, kDecodeHeight);
    const uint32_t length = uint32_t(sample_.size() - kEncodedFrameHeaderBytes);
    // A stored sample of the coded frame changed by edit.
    const auto storedWith = [&](const std::function<void(std::vector<uint8_t>&)>& edit) {
        std::vector<uint8_t> coded = coded_;
        edit(coded);
        return packSample(coded, kPackingStored);
    };
    const auto codedWordSet = [&](uint32_t index, uint32_t value) {
        return storedWith([=](std::vector<uint8_t>& coded) { setCodedWord(coded, index, value); });
    };
    const std::string tooSmall = "bad frame - too small";
    const std::string packedTooLong = "bad frame - stored compressed size too small";
    const std::string notQvx1 = "bad frame - format not QVX1";
    const std::string unpackedMismatch = "bad frame - decompressed size does not match the QVX decompressed size";
    const std::string sizeCheck = "bad frame - size check did not match";
    const struct {
        const char* name;
        std::vector<uint8_t> sample;
        std::string failure;
    } cases[] = {
        {"empty", {}, tooSmall},
        {"15 bytes", std::vector<uint8_t>(sample_.begin(), sample_.begin() + 15), tooSmall},
        {"header alone claiming 1 byte", withHeaderWord({sample_.begin(), sample_.begin() + 16}, 8, 1), packedTooLong},
        {"packed size one past the sample", withHeaderWord(sample_, 8, length + 1), packedTooLong},
        {"packed size 0xFFFFFFFF", withHeaderWord(sample_, 8, 0xFFFFFFFF), packedTooLong},
        {"cut short", {sample_.begin(), sample_.end() - 1}, packedTooLong},
        {"magic QVX2", withHeaderWord(sample_, 0, 0x32585651), notQvx1},
        {"magic byte-swapped", withHeaderWord(sample_, 0, 0x31585651), notQvx1},
        {"wrong magic and packed size", withHeaderWord(withHeaderWord(sample_, 0, 0), 8, length + 1), packedTooLong},
        {"unpacked size beyond the frame", withHeaderWord(sample_, 4, capacity + 1), sizeCheck},
        {"unpacked size 0xFFFFFFFF", withHeaderWord(sample_, 4, 0xFFFFFFFF), sizeCheck},
        {"packing kind 3", withHeaderWord(sample_, 12, 3), unpackedMismatch},
        {"packing kind 0xFFFFFFFF", withHeaderWord(sample_, 12, 0xFFFFFFFF), unpackedMismatch},
        {"LZ4 payload read as LZF", withHeaderWord(sample_, 12, kPackingLZF), unpackedMismatch},
        {"LZ4 payload read as stored", withHeaderWord(sample_, 12, kPackingStored), unpackedMismatch},
        {"LZ4 unpacking to fewer bytes", withHeaderWord(sample_, 4, uint32_t(coded_.size() + 1)), unpackedMismatch},
        {"LZ4 unpacking to more bytes", withHeaderWord(sample_, 4, uint32_t(coded_.size() - 1)), unpackedMismatch},
        {"LZ4 payload cut short", payloadCutShort(sample_, 3), unpackedMismatch},
        {"LZF payload cut short", payloadCutShort(packSample(coded_, kPackingLZF), 2), unpackedMismatch},
        {"stored payload one byte short", withHeaderWord(packSample(coded_, kPackingStored), 4,
                                                         uint32_t(coded_.size() + 1)),
         unpackedMismatch},
        {"unpacked size one past word 9",
         storedWith([](std::vector<uint8_t>& coded) { coded.push_back(0); }), sizeCheck},
        {"word 9 one short", codedWordSet(kHeaderCodedBytes, uint32_t(coded_.size() - 1)), sizeCheck},
        {"coded frame shorter than its header", packSample(std::vector<uint8_t>(coded_.begin(), coded_.begin() + 39),
                                                           kPackingStored),
         sizeCheck},
        {"width beyond the job's", codedWordSet(kHeaderWidth, kDecodeWidth + 1), sizeCheck},
        {"height beyond the job's", codedWordSet(kHeaderHeight, kDecodeHeight + 1), sizeCheck},
        {"width 0", codedWordSet(kHeaderWidth, 0), sizeCheck},
        {"height 0", codedWordSet(kHeaderHeight, 0), sizeCheck},
        {"same pixels, twice as wide", codedWordSet(kHeaderWidth, 2 * kDecodeWidth), sizeCheck},
        {"1x1 picture with this frame's length",
         storedWith([](std::vector<uint8_t>& coded) {
             setCodedWord(coded, kHeaderWidth, 1);
             setCodedWord(coded, kHeaderHeight, 1);
         }),
         sizeCheck},
    };

    std::vector<uint8_t> sample = sample_;
    job_->decode(sample);
    const HostFrame decoded = copyOut(*job_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeFailure(*job_, c.sample), c.failure);
        EXPECT_EQ(copyOut(*job_).bytes, decoded.bytes);
    }
    // The job decodes the next good sample.
    const Picture other = makeTestPicture(kDecodeWidth, kDecodeHeight, 9);
    EXPECT_GT(psnr(unitPixels(other), decodeSample(*job_, encodeSample(other), kDecodeWidth, kDecodeHeight, kFormat), 0, 3), kSamePictureDb);
}

// Every frame this system writes carries the movie's picture size: a frame of any other size is
// not one of this movie's, even when it would fit (it would shear across the job's rows).
TEST_F(DecoderJobTest, FramesOfAnotherSizeAreRefused)
{
    const struct {
        const char* name;
        uint32_t width;
        uint32_t height;
    } cases[] = {
        {"half as wide", kDecodeWidth / 2, kDecodeHeight},
        {"half as high", kDecodeWidth, kDecodeHeight / 2},
        {"a quarter of the picture", kDecodeWidth / 2, kDecodeHeight / 2},
        {"as many pixels, other sides", kDecodeWidth * 2, kDecodeHeight / 2},
    };
    std::vector<uint8_t> sample = sample_;
    job_->decode(sample);
    const HostFrame decoded = copyOut(*job_);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeFailure(*job_, encodeSample(makeTestPicture(c.width, c.height, 2))),
                  "bad frame - size check did not match");
        EXPECT_EQ(copyOut(*job_).bytes, decoded.bytes);
    }
}

// A movie that claims the largest picture over small frames: nothing is decoded into it.
TEST(DecoderJobSetUp, LargestPictureOverSmallFramesIsRefused)
{
    const auto job = makeDecoder(16384, 16384, kFormat)->create();
    EXPECT_EQ(decodeFailure(*job, encodeSample(makeTestPicture(kDecodeWidth, kDecodeHeight))),
              "bad frame - size check did not match");
}

TEST(DecoderJobSetUp, ProcessorWithoutKernelsFailsTheDecode)
{
    std::unique_ptr<DecoderJob> failed;
    {
        const MTL::testing::ScopedLibraryLoadFailure library;
        failed = makeDecoder(kDecodeWidth, kDecodeHeight, kFormat)->create();
    }
    const std::vector<uint8_t> sample = encodeSample(makeTestPicture(kDecodeWidth, kDecodeHeight));
    EXPECT_EQ(decodeFailure(*failed, sample), "Tessaro decode failure");
    const HostFrame frame = copyOut(*failed);
    EXPECT_TRUE(std::all_of(frame.bytes.begin(), frame.bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST(DecoderJobSetUp, FrameSizesTheCodedFrameCannotCarryAreRefused)
{
    for (const FrameDef& frameDef : {FrameDef(0, 10, kFormat), FrameDef(10, -1, kFormat), FrameDef(100000, 100000, kFormat)}) {
        EXPECT_THROW(makeDecoder(uint32_t(frameDef.width), uint32_t(frameDef.height), kFormat)->create(),
                     std::runtime_error);
    }
}

} // namespace
