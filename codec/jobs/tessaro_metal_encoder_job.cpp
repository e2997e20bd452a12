#include "codec/jobs/tessaro_metal_encoder_job.h"

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/jobs/host_layout.h"
#include "platform/memory/huge_pages.h"
#include "codec/jobs/packed_frame.h"

#include <lz4.h>

#include <algorithm>
#include <stdexcept>

namespace tessaro {

TessaroMetalEncoderJob::TessaroMetalEncoderJob(const FrameDef& frameDef, CodecAlpha alpha, int quality)
    : frameDef_(frameDef), alpha_(alpha), quality_(quality)
{
    requireCodedFrameSize(frameDef_);
    codedCapacity_ = *codedFrameCapacity(uint32_t(frameDef_.width), uint32_t(frameDef_.height));
    processor_ = std::make_unique<TessaroProcessor>();
}

TessaroMetalEncoderJob::~TessaroMetalEncoderJob() = default;

void TessaroMetalEncoderJob::doCopyExternalToLocal(const uint8_t* hostPixels, size_t hostRowBytes,
                                                   unsigned hostFormat)
{
    const uint32_t width = uint32_t(frameDef_.width);
    const uint32_t height = uint32_t(frameDef_.height);
    unsigned unpacked = 0;
    unsigned packed = 0;
    TessaroCompressGetBufferSizes(width, height, alpha_ != 0, quality_, 0, unpacked, packed, true);
    unpackedCapacity_ = unpacked;
    packedCapacity_ = packed;
    // A frame copied in again before it was encoded gives its buffer back first.
    pooledBuffer_.release();
    // The pooled buffer receives the coded frame alone, which never exceeds its upper bound: for
    // most pictures far less than the unpacked capacity, which is the size of the picture itself.
    PooledBuffer pooled(g_bufCache, codedCapacity_);

    // Every coded frame carries an alpha layer, whatever the job's alpha setting, since readers
    // expect one; without alpha the layer says opaque, so that the picture's own alpha (a
    // transparent source's zeros) does not come back in a movie that claims to have none.
    attributes_ = TessaroFrameAttributes_t{};
    attributes_.width = width;
    attributes_.height = height;
    attributes_.bytesPerPixel = uint32_t(frameDef_.bytesPerPixel());
    attributes_.quality = uint32_t(quality_);
    attributes_.hasAlpha = true;
    attributes_.opaqueAlpha = alpha_ == kCodecAlphaNone;
    attributes_.reset = false;

    // The picture goes straight where the processor reads it: no copy of its own, no second copy
    // at the encode. A processor without kernels has no such place (its frames fail anyway).
    const size_t rowBytes = size_t(width) * attributes_.bytesPerPixel;
    uint8_t* picture = processor_->inputPicture(attributes_);
    pictureInPlace_ = picture != nullptr;
    if (!pictureInPlace_) {
        memory::resizeOnHugePages(localPicture_, rowBytes * height);
        picture = localPicture_.data();
    }
    FrameDef source = frameDef_;
    if (hostFormat != 0)
        source.format = hostFormat;
    // The working layout follows the job's frame description, not this frame's format.
    const bool sixteenBit = attributes_.bytesPerPixel == 8;
    hostFrameToWorking(hostPixels, hostRowBytes, source, picture, rowBytes, sixteenBit);
    pooledBuffer_ = std::move(pooled);
}

void TessaroMetalEncoderJob::doEncode(EncodeOutput& out)
{
    if (attributes_.width == 0)
        throw std::logic_error("TessaroMetalEncoderJob: encode before a frame was copied in");
    // Given back when this frame is done, however it ends. A frame encoded a second time takes a
    // fresh buffer.
    PooledBuffer pooled = pooledBuffer_ ? std::move(pooledBuffer_) : PooledBuffer(g_bufCache, codedCapacity_);

    unsigned codedSize = 0;
    if (pictureInPlace_)
        processor_->encodeInputPicture(attributes_, &codedSize, pooled.data());
    else
        processor_->encodeTessaroFrame(localPicture_, attributes_, &codedSize, pooled.data());
    if (codedSize == 0)
        throw std::runtime_error("Tessaro encode failure");

    // Room for the worst case of this frame's coded size, which the packed capacity (the worst case
    // of any frame of this size) always covers: the compressor writes straight behind the header,
    // and the vector's bytes past what the last frame used are not zeroed again without need.
    const uint32_t room = std::min<uint32_t>(uint32_t(LZ4_compressBound(int(codedSize))),
                                             packedCapacity_ - kEncodedFrameHeaderBytes);
    // Room for any frame of this size at once: growing by a little from frame to frame would move
    // the bytes to fresh memory each time. Only the pages written are ever touched.
    if (out.bytes.capacity() < packedCapacity_) {
        out.bytes.reserve(packedCapacity_);
        memory::adviseHugePages(out.bytes.data(), packedCapacity_);
    }
    out.bytes.resize(kEncodedFrameHeaderBytes + size_t(room));
    const int packedSize = LZ4_compress_default(reinterpret_cast<const char*>(pooled.data()),
                                                reinterpret_cast<char*>(out.bytes.data() + kEncodedFrameHeaderBytes),
                                                int(codedSize), int(room));
    pooled.release();
    if (packedSize <= 0)
        throw std::runtime_error("could not LZ4 compress");

    EncodedFrameHeader header;
    header.unpackedSize = codedSize;
    header.packedSize = uint32_t(packedSize);
    header.packingKind = kPackingLZ4;
    writeEncodedFrameHeader(header, out.bytes.data());
    out.bytes.resize(kEncodedFrameHeaderBytes + size_t(packedSize));
}

} // namespace tessaro
