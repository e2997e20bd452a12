#pragma once

// One frame at a time of Tessaro decoding: a packed frame from a movie, which is outside input,
// checked, unpacked into a buffer no larger than the job's frame needs, decoded by the job's own
// GPU processor into 16-bit RGBA, and converted out to the host's layout.

#include "codec/jobs/packed_frame.h"
#include "codec/processor/tessaro_processor.h"
#include "codec_registration/codec_interfaces.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessaro {

class TessaroMetalDecoderJob : public DecoderJob {
public:
    // Throws "No Metal devices found on this system", and "frame size not supported by the Tessaro
    // codec" for a frame description without a coded frame size.
    explicit TessaroMetalDecoderJob(const FrameDef& frameDef);
    ~TessaroMetalDecoderJob() override;

private:
    // Swaps sample with the job's previous sample buffer. Throws, in the order of the checks:
    // "bad frame - too small", "bad frame - stored compressed size too small", "bad frame - format
    // not QVX1", "bad frame - size check did not match" (an unpacked size beyond the job's frame),
    // "bad frame - decompressed size does not match the QVX decompressed size", "bad frame - size
    // check did not match" (a coded frame shorter than its header, whose size word differs from the
    // unpacked size, whose picture size is not the job's, or whose size word exceeds what that
    // picture can take); "Tessaro decode
    // failure" when the processor decoded nothing; the processor's resource failures. After a
    // failure the output picture keeps the last frame that decoded.
    void doDecode(std::vector<uint8_t>& sample) override;
    // The output picture in the frame description's host format (Premiere Pro formats only);
    // black and transparent before the first frame decoded.
    void doCopyLocalToExternal(uint8_t* hostPixels, size_t hostRowBytes) const override;
    void copyBlackOut(uint8_t* hostPixels, size_t hostRowBytes) const;

    // Where the coded frame of a sample with this header is unpacked.
    uint8_t* codedFrameRoom(const EncodedFrameHeader& header, const uint8_t* payload);
    // Throws "bad frame - size check did not match" unless the coded frame fits the job's frame.
    void checkCodedFrame(const uint8_t* coded, uint32_t unpackedSize) const;

    std::unique_ptr<TessaroProcessor> processor_;
    FrameDef frameDef_;
    uint32_t unpackedCapacity_ = 0;
    // [0] the packed frame, [1] the coded frame when it is not in the processor's input (a frame
    // about to be refused, or a processor without kernels)
    std::vector<std::vector<uint8_t>> buffers_;
    std::vector<uint8_t> outputPicture_;         // R, G, B, A 16-bit, rows of width x 8 bytes; empty until a frame fits
};

} // namespace tessaro
