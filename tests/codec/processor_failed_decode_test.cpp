// Decodes that fail on the device: nothing reaches the caller's picture, and the decoder job says
// so instead of handing back the previous picture as if it were the new one.

#include "tests/codec/codec_jobs_support.h"
#include "tests/codec/failing_kernel_library.h"
#include "tests/codec/processor_test_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace codec_test;

TEST(ProcessorFailedDecode, PictureIsLeftAsItWasAndTheDecodeAnswersFalse)
{
    const Picture picture = makeTestPicture(20, 12);
    const std::vector<uint8_t> coded = chainFrame(picture);
    tessaro::TessaroProcessor processor;
    std::vector<uint8_t> rgba16(size_t(20) * 12 * 8, 0x5A);
    g_throwInDecode = true;
    EXPECT_FALSE(processor.decodeTessaroFrame(coded.data(), rgba16.data(), false));
    EXPECT_TRUE(std::all_of(rgba16.begin(), rgba16.end(), [](uint8_t b) { return b == 0x5A; }));
    g_throwInDecode = false;
    EXPECT_TRUE(processor.decodeTessaroFrame(coded.data(), rgba16.data(), false));
}

TEST(ProcessorFailedDecode, DecoderJobFailsAndKeepsTheLastPicture)
{
    const auto job = makeDecoder(20, 12, 0x10201)->create();
    const std::vector<uint8_t> first = encodeSample(makeTestPicture(20, 12, 1), 0x10201);
    const std::vector<uint8_t> second = encodeSample(makeTestPicture(20, 12, 2), 0x10201);
    const auto decoded = decodeSample(*job, first, 20, 12, 0x10201);
    g_throwInDecode = true;
    EXPECT_EQ(runtimeErrorOf([&] { decodeSample(*job, second, 20, 12, 0x10201); }), "Tessaro decode failure");
    HostFrame out = emptyHostFrame(20, 12, 0x10201);
    job->copyLocalToExternal(out.bytes.data(), out.rowBytes);
    EXPECT_EQ(unitPixels(out, 20, 12, 0x10201), decoded);
}

} // namespace
