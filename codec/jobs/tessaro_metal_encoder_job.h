#pragma once

// One frame at a time of Tessaro encoding: a host frame converted to top-left RGBA, coded by the
// job's own GPU processor into a pooled buffer, and packed with LZ4 behind the packed-frame header.

#include "codec/jobs/buffer_cache.h"
#include "codec/processor/tessaro_frame_attributes.h"
#include "codec/processor/tessaro_processor.h"
#include "codec_registration/codec_interfaces.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessaro {

class TessaroMetalEncoderJob : public EncoderJob {
public:
    // Throws "No Metal devices found on this system", and "frame size not supported by the Tessaro
    // codec" for a frame description without a coded frame size.
    TessaroMetalEncoderJob(const FrameDef& frameDef, CodecAlpha alpha, int quality);
    ~TessaroMetalEncoderJob() override;

private:
    // Converts the host frame (in hostFormat, or the frame description's format for 0) into the
    // picture the processor encodes from, in place: 16-bit RGBA for 16-bit host frames, 8-bit RGBA
    // otherwise. Throws the processor's "Failed to allocate ..." for the first frame of a size. Holds a pooled
    // buffer for the coded frame until the frame is encoded; gives it back if the conversion throws.
    void doCopyExternalToLocal(const uint8_t* hostPixels, size_t hostRowBytes, unsigned hostFormat) override;
    // Throws "Tessaro encode failure" when the processor coded nothing, "could not LZ4 compress",
    // and the processor's own failures; the pooled buffer goes back on every path.
    void doEncode(EncodeOutput& out) override;

    FrameDef frameDef_;
    CodecAlpha alpha_;
    int quality_;
    uint32_t unpackedCapacity_ = 0;
    uint32_t packedCapacity_ = 0;
    uint32_t codedCapacity_ = 0;  // the coded frame's upper bound: the pooled buffer's size
    std::vector<uint8_t> localPicture_;  // only for a processor without kernels
    bool pictureInPlace_ = false;        // the picture is in the processor's input texture
    std::unique_ptr<TessaroProcessor> processor_;
    TessaroFrameAttributes_t attributes_;
    PooledBuffer pooledBuffer_;
};

} // namespace tessaro
