#include "codec/jobs/tessaro_metal_decoder_job.h"

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/jobs/coded_picture_size.h"
#include "codec/jobs/frame_unpacking.h"
#include "codec/jobs/host_layout.h"
#include "platform/memory/huge_pages.h"
#include "codec/jobs/packed_frame.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace tessaro {

namespace {

constexpr uint32_t kHeaderBytes = 4 * kHeaderWords;

[[noreturn]] void badFrame(const char* what) { throw std::runtime_error(std::string("bad frame - ") + what); }

[[noreturn]] void sizeCheckFailed() { badFrame("size check did not match"); }

uint32_t codedWord(const uint8_t* coded, uint32_t index)
{
    uint32_t word;
    std::memcpy(&word, coded + 4 * size_t(index), 4);
    return word;
}

} // namespace

TessaroMetalDecoderJob::TessaroMetalDecoderJob(const FrameDef& frameDef)
    : frameDef_(frameDef), unpackedCapacity_(requireCodedFrameSize(frameDef)), buffers_(2)
{
    processor_ = std::make_unique<TessaroProcessor>();
}

TessaroMetalDecoderJob::~TessaroMetalDecoderJob() = default;

void TessaroMetalDecoderJob::doDecode(std::vector<uint8_t>& sample)
{
    buffers_.resize(2);
    sample.swap(buffers_[0]);
    const std::vector<uint8_t>& packed = buffers_[0];

    const EncodedFrameHeader header = checkedPackedHeader(packed);
    // Nothing larger than the job's own frame is ever allocated for a sample.
    if (header.unpackedSize > unpackedCapacity_)
        sizeCheckFailed();
    uint8_t* const coded = codedFrameRoom(header, packed.data() + kEncodedFrameHeaderBytes);

    const int64_t unpacked = unpackFramePayload(header.packingKind, packed.data() + kEncodedFrameHeaderBytes,
                                                header.packedSize, coded, header.unpackedSize);
    if (unpacked != int64_t(header.unpackedSize))
        badFrame("decompressed size does not match the QVX decompressed size");
    checkCodedFrame(coded, header.unpackedSize);

    // Made for the first frame that fits: a movie that claims a huge picture over frames that do
    // not fit it costs nothing.
    memory::resizeOnHugePages(outputPicture_, size_t(uint64_t(frameDef_.width) * uint64_t(frameDef_.height) * 8));
    if (!processor_->decodeTessaroFrame(coded, outputPicture_.data(), false))
        throw std::runtime_error("Tessaro decode failure");
}

uint8_t* TessaroMetalDecoderJob::codedFrameRoom(const EncodedFrameHeader& header, const uint8_t* payload)
{
    // A frame whose header says it is of the job's picture is unpacked straight where the processor
    // reads it, without a copy of its own: the coded frame is held once, not twice. Any other
    // frame is about to be refused (or the processor has no kernels), and is checked in the job's
    // own buffer, without the processor's resources being made for it.
    const std::optional<PictureSize> size = peekCodedPictureSize(header, payload);
    const auto width = uint32_t(frameDef_.width);
    const auto height = uint32_t(frameDef_.height);
    if (size && size->width == width && size->height == height)
        if (uint8_t* room = processor_->inputCodedFrame(width, height)) {
            if (buffers_[1].capacity() != 0)  // what a refused frame left there
                std::vector<uint8_t>().swap(buffers_[1]);
            return room;
        }
    std::vector<uint8_t>& coded = buffers_[1];
    memory::resizeOnHugePages(coded, header.unpackedSize);
    return coded.data();
}

void TessaroMetalDecoderJob::checkCodedFrame(const uint8_t* coded, uint32_t unpackedSize) const
{
    if (unpackedSize < kHeaderBytes || codedWord(coded, kHeaderCodedBytes) != unpackedSize)
        sizeCheckFailed();
    // Every frame this system writes carries the movie's picture size. A frame of another size is
    // not one of this movie's: a smaller one would shear across the job's rows, a larger one would
    // overrun them (the processor writes word 0 x word 1 pixels and sizes its resources by them).
    const uint32_t width = codedWord(coded, kHeaderWidth);
    const uint32_t height = codedWord(coded, kHeaderHeight);
    if (width != uint32_t(frameDef_.width) || height != uint32_t(frameDef_.height))
        sizeCheckFailed();
    const std::optional<uint32_t> capacity = unpackedFrameCapacity(width, height);
    if (!capacity || unpackedSize > *capacity)
        sizeCheckFailed();
}

void TessaroMetalDecoderJob::doCopyLocalToExternal(uint8_t* hostPixels, size_t hostRowBytes) const
{
    if (outputPicture_.empty()) {
        copyBlackOut(hostPixels, hostRowBytes);
        return;
    }
    const auto* picture = reinterpret_cast<const uint16_t*>(outputPicture_.data());
    workingToHostFrame(picture, hostPixels, hostRowBytes, frameDef_);
}

void TessaroMetalDecoderJob::copyBlackOut(uint8_t* hostPixels, size_t hostRowBytes) const
{
    // Nothing decoded yet: every row is the same black, transparent row.
    const std::vector<uint16_t> row(size_t(frameDef_.width) * 4, 0);
    const FrameDef oneRow(frameDef_.width, 1, frameDef_.format);
    for (int y = 0; y < frameDef_.height; ++y)
        workingToHostFrame(row.data(), hostPixels + size_t(y) * hostRowBytes, hostRowBytes, oneRow);
}

} // namespace tessaro
