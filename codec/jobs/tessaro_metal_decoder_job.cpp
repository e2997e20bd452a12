#include "codec/jobs/tessaro_metal_decoder_job.h"

#include "codec/coded_frame/coded_frame_layout.h"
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

uint32_t codedWord(const std::vector<uint8_t>& coded, uint32_t index)
{
    uint32_t word;
    std::memcpy(&word, coded.data() + 4 * size_t(index), 4);
    return word;
}

} // namespace

TessaroMetalDecoderJob::TessaroMetalDecoderJob(const FrameDef& frameDef)
    : frameDef_(frameDef), unpackedCapacity_(requireCodedFrameSize(frameDef)), buffers_(2)
{
    memory::resizeOnHugePages(outputPicture_, size_t(uint64_t(frameDef.width) * uint64_t(frameDef.height) * 8));
    processor_ = std::make_unique<TessaroProcessor>();
}

TessaroMetalDecoderJob::~TessaroMetalDecoderJob() = default;

void TessaroMetalDecoderJob::doDecode(std::vector<uint8_t>& sample)
{
    buffers_.resize(2);
    sample.swap(buffers_[0]);
    const std::vector<uint8_t>& packed = buffers_[0];
    std::vector<uint8_t>& coded = buffers_[1];

    if (packed.size() < kEncodedFrameHeaderBytes)
        badFrame("too small");
    const EncodedFrameHeader header = readEncodedFrameHeader(packed.data());
    if (header.packedSize > packed.size() - kEncodedFrameHeaderBytes)
        badFrame("stored compressed size too small");
    if (header.magic != kEncodedFrameMagic)
        badFrame("format not QVX1");
    // Nothing larger than the job's own frame is ever allocated for a sample.
    if (header.unpackedSize > unpackedCapacity_)
        sizeCheckFailed();
    memory::resizeOnHugePages(coded, header.unpackedSize);

    const int64_t unpacked = unpackFramePayload(header.packingKind, packed.data() + kEncodedFrameHeaderBytes,
                                                header.packedSize, coded.data(), header.unpackedSize);
    if (unpacked != int64_t(header.unpackedSize))
        badFrame("decompressed size does not match the QVX decompressed size");
    checkCodedFrame(header.unpackedSize);

    if (!processor_->decodeTessaroFrame(coded.data(), outputPicture_.data(), false))
        throw std::runtime_error("Tessaro decode failure");
}

void TessaroMetalDecoderJob::checkCodedFrame(uint32_t unpackedSize) const
{
    const std::vector<uint8_t>& coded = buffers_[1];
    if (unpackedSize < kHeaderBytes || codedWord(coded, kHeaderCodedBytes) != unpackedSize)
        sizeCheckFailed();
    // The processor writes (word 0) x (word 1) pixels into the output picture and sizes its
    // resources by them: each side at most the job's keeps both within the job's frame.
    const uint32_t width = codedWord(coded, kHeaderWidth);
    const uint32_t height = codedWord(coded, kHeaderHeight);
    if (width == 0 || height == 0 || width > uint32_t(frameDef_.width) || height > uint32_t(frameDef_.height))
        sizeCheckFailed();
    const std::optional<uint32_t> capacity = unpackedFrameCapacity(width, height);
    if (!capacity || unpackedSize > *capacity)
        sizeCheckFailed();
}

void TessaroMetalDecoderJob::doCopyLocalToExternal(uint8_t* hostPixels, size_t hostRowBytes) const
{
    const auto* picture = reinterpret_cast<const uint16_t*>(outputPicture_.data());
    workingToHostFrame(picture, hostPixels, hostRowBytes, frameDef_);
}

} // namespace tessaro
