#pragma once

// The GPU codec's processor, as the encoder and decoder jobs use it: one per job, called from one
// thread at a time. The device and the kernels' pipeline states are shared by every processor of
// the process; each processor has its own command queue and the GPU resources of one picture size.

#include "codec/processor/tessaro_frame_attributes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessaro {

class TessaroProcessorInterface;

class TessaroProcessor {
public:
    // Throws std::runtime_error "No Metal devices found on this system". When the kernels cannot
    // be loaded the processor is made all the same, and every frame through it fails quietly (see
    // below); the next processor made tries again.
    TessaroProcessor();
    ~TessaroProcessor();
    TessaroProcessor(const TessaroProcessor&) = delete;
    TessaroProcessor& operator=(const TessaroProcessor&) = delete;

    // Encodes rgba, attributes.height rows of attributes.width x attributes.bytesPerPixel bytes,
    // top row first, into coded, which has room for the coded frame's upper bound
    // (codedFrameCapacity). *codedSize becomes the coded frame's length in bytes, or 0 when there
    // is none: always so when the kernels could not be loaded, which throws nothing. Otherwise
    // throws std::runtime_error "Failed to allocate ...", "unknown quality setting" or the text
    // of a frame that failed to encode; std::invalid_argument for a picture shorter than its
    // attributes say.
    void encodeTessaroFrame(const std::vector<uint8_t>& rgba, const TessaroFrameAttributes_t& attributes,
                            unsigned* codedSize, uint8_t* coded);

    // Where the next picture of these attributes can be put in place: height rows of width x
    // bytesPerPixel bytes, top row first (the layout encodeTessaroFrame reads), valid until a call
    // with other sizes. Null when the kernels could not be loaded. Throws "Failed to allocate ...".
    uint8_t* inputPicture(const TessaroFrameAttributes_t& attributes);
    // Encodes the picture put in place there, as encodeTessaroFrame does, with the same attributes.
    void encodeInputPicture(const TessaroFrameAttributes_t& attributes, unsigned* codedSize, uint8_t* coded);

    // Where the coded frame of a width x height picture can be put in place for decodeTessaroFrame
    // to take without a copy: room for the larger of width x height x 4 bytes and the coded frame's
    // upper bound (codedFrameCapacity), valid until a call with other sizes. Null when the kernels
    // could not be loaded. Throws "Failed to allocate ...".
    uint8_t* inputCodedFrame(uint32_t width, uint32_t height);

    // Decodes a coded frame (trusted: its size word has been checked) into rgba16, which holds
    // W x H x 8 bytes for the W and H of words 0 and 1: R, G, B, A as 16-bit values, rows of
    // W x 8 bytes, top row first. reset has no effect. Answers false, leaving rgba16 untouched,
    // when nothing was decoded: the kernels could not be loaded, or the device failed the frame.
    // A frame put in place (inputCodedFrame) must be of the size the room was made for.
    bool decodeTessaroFrame(const uint8_t* coded, uint8_t* rgba16, bool reset);

private:
    std::unique_ptr<TessaroProcessorInterface> interface_;
};

} // namespace tessaro
