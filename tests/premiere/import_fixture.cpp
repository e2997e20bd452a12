/*
 * Gives each import test case a simulated host with the real plug-in loaded and its importer
 * initialised. The constructor initialises the importer and asks for format 0, as a host does
 * before it opens files, then records how many descriptors the process has open. A test opens and
 * describes a movie, turns a frame index into host ticks, asks for that frame and copies out its
 * rows. TearDown closes any record still held, then checks that the host has nothing outstanding
 * and the descriptor count is back where it began.
 */
#include "tests/premiere/import_fixture.h"

#include <cstring>

namespace premiere_test {

ImportFixture::ImportFixture()
{
    imImportInfoRec info{};
    EXPECT_EQ(importer_.init(info), 400);
    imIndFormatRec format{};
    EXPECT_EQ(importer_.getIndFormat(0, format), 0);
    // Counted once the log file is open.
    environment_.logLinesThrough("initialising importer");
    descriptorsBefore_ = openDescriptors();
}

void ImportFixture::TearDown()
{
    // Only a held record is closed; closing it before the checks below releases its handle and its
    // stream's descriptor.
    if (importer_.privateData()) {
        EXPECT_EQ(importer_.closeFile(), 0);
    }
    PluginExport::TearDown();
    EXPECT_EQ(host_.outstanding(), "");
    EXPECT_EQ(openDescriptors(), descriptorsBefore_) << "files left open";
}

imFileInfoRec8 ImportFixture::openAndDescribe(const std::string& path)
{
    imFileInfoRec8 info{};
    EXPECT_EQ(importer_.openFile(path), 0) << path;
    EXPECT_EQ(importer_.getInfo(info), 0) << path;
    return info;
}

prTime ImportFixture::timeOf(int64_t frame, const imFileInfoRec8& info) const
{
    // The product of frame, sample size and ticks per second can pass 64 bits, so it is formed in
    // 128 bits. Adding scale − 1 before dividing rounds up, which gives the frame's first tick:
    // for sample size 1001 and scale 30000, frame 1 is 1001 × ticks per second / 30000, rounded
    // up.
    const __int128 ticks = __int128(frame) * info.videoSampleSize * kPrTicksPerSecond;
    return prTime((ticks + info.videoScale - 1) / info.videoScale);
}

int32_t ImportFixture::frameAt(prTime time, PPixHand& frame, int width, int height, prPixelFormat format)
{
    imFrameFormat wanted{width, height, format};
    return importer_.getSourceVideo(time, wanted, frame);
}

std::vector<uint8_t> ImportFixture::rowsOf(PPixHand frame, int width, int height)
{
    char* pixels = nullptr;
    int32_t rowBytes = 0;
    EXPECT_EQ(host_.frames().pixels(frame, &pixels), 0);
    EXPECT_EQ(host_.frames().rowBytes(frame, &rowBytes), 0);
    // Each pixel takes 8 bytes (four 16-bit channels). Rows are read at the host's rowBytes stride
    // and stored packed, which drops the padding. If no pixels are returned, the rows stay zero.
    const size_t packed = size_t(width) * 8;
    std::vector<uint8_t> rows(packed * size_t(height));
    for (int y = 0; pixels && y < height; ++y)
        std::memcpy(rows.data() + size_t(y) * packed, pixels + size_t(y) * size_t(rowBytes), packed);
    return rows;
}

} // namespace premiere_test
