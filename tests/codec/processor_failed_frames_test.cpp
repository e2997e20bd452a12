// Frames that the device fails to encode: the caller gets the failure text with the frame count,
// a coded size of 0 and its thread back, and the processor goes on with the next frame.

#include "codec/processor/tessaro_processor.h"
#include "tests/codec/encode_chain.h"
#include "tests/codec/failing_kernel_library.h"
#include "tests/codec/processor_test_helpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using namespace codec_test;
using tessaro::TessaroProcessor;

// Sets a failure switch while it lives.
class Switched {
public:
    // Sets the switch on construction and clears it on destruction, so a failure stays limited to
    // one block even when an expectation inside it fails. Copies are deleted so that no copy can
    // clear the switch while the original still lives.
    explicit Switched(std::atomic<bool>& flag) : flag_(flag) { flag_ = true; }
    ~Switched() { flag_ = false; }
    Switched(const Switched&) = delete;
    Switched& operator=(const Switched&) = delete;

private:
    std::atomic<bool>& flag_;
};

// The coded size is set to 1 before the call, so a later check for 0 shows that the failing encode
// wrote it. Returns the text of the runtime error that the encode throws.
std::string failureOf(TessaroProcessor& processor, const std::vector<uint8_t>& rgba,
                      const tessaro::TessaroFrameAttributes_t& attributes, unsigned* codedSize)
{
    std::vector<uint8_t> coded(*tessaro::codedFrameCapacity(attributes.width, attributes.height));
    *codedSize = 1;
    return runtimeErrorOf([&] { processor.encodeTessaroFrame(rgba, attributes, codedSize, coded.data()); });
}

// The picture is never read for its content: wideRows stays all zeros, and only the number of
// frames before each failure and the attributes named in the text matter.
TEST(ProcessorFailedFrames, TextCountsTheFramesEncodedSinceTheLastReset)
{
    const Picture picture = makeTestPicture(5, 3);
    std::vector<uint8_t> wideRows(size_t(5) * 3 * 16);
    const auto attributes = frameAttributes(5, 3, 16);
    TessaroProcessor processor;
    // Three good frames, so the failure after them is named frame 3.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_FALSE(encodeWith(processor, wideRows, attributes).empty());

    unsigned codedSize = 0;
    {
        const Switched skipped(g_skipRowOffsets);
        EXPECT_EQ(failureOf(processor, wideRows, attributes, &codedSize),
                  "frame 3 failed to encode\nImage Width: 5\nImage Height: 3\nImage BPP: 16");
        EXPECT_EQ(codedSize, 0u);
    }
    // One good frame between the two failures, and the next failure is named 4, not 5: the failed
    // frame 3 did not add to the count.
    EXPECT_FALSE(encodeWith(processor, wideRows, attributes).empty());
    {
        const Switched skipped(g_skipRowOffsets);
        EXPECT_EQ(failureOf(processor, wideRows, attributes, &codedSize),
                  "frame 4 failed to encode\nImage Width: 5\nImage Height: 3\nImage BPP: 16");
        auto reset = frameAttributes(picture);
        // A reset takes the count back to 0 even though this frame fails too. Its BPP reads 4
        // because the reset frame's attributes describe plain RGBA.
        reset.reset = true;
        EXPECT_EQ(failureOf(processor, picture.rgba, reset, &codedSize),
                  "frame 0 failed to encode\nImage Width: 5\nImage Height: 3\nImage BPP: 4");
    }
    EXPECT_EQ(encodeWith(processor, picture.rgba, frameAttributes(picture)), chainFrame(picture));
}

// With g_throwInChromaWrite set, the failure comes after the header is written, yet the coded size
// still comes back as 0 and the next frame equals the chain's.
TEST(ProcessorFailedFrames, CommandBufferThatFailedAfterTheHeaderGivesNoFrame)
{
    const Picture picture = makeTestPicture(20, 20);
    TessaroProcessor processor;
    unsigned codedSize = 0;
    {
        const Switched throwing(g_throwInChromaWrite);
        EXPECT_EQ(failureOf(processor, picture.rgba, frameAttributes(picture), &codedSize),
                  "frame 0 failed to encode\nImage Width: 20\nImage Height: 20\nImage BPP: 4");
        EXPECT_EQ(codedSize, 0u);
    }
    EXPECT_EQ(encodeWith(processor, picture.rgba, frameAttributes(picture)), chainFrame(picture));
}

} // namespace
