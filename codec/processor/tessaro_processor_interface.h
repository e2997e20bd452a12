#pragma once

// The processor's working object: its command queue, the GPU resources of the current picture
// size, and the operations that upload a picture, record the encode pass chain or the decode
// passes into one command buffer, wait for it and copy the result out.

#include "codec/kernels/encode_cb.h"
#include "codec/processor/frame_completion.h"
#include "codec/processor/tessaro_frame_attributes.h"
#include "platform/metal/metal.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>

namespace tessaro {

class TessaroProcessorInterface {
public:
    TessaroProcessorInterface() = default;
    TessaroProcessorInterface(const TessaroProcessorInterface&) = delete;
    TessaroProcessorInterface& operator=(const TessaroProcessorInterface&) = delete;

    // Makes the process-wide device and pipeline states unless they exist, then this processor's
    // command queue. Throws "No Metal devices found on this system"; when the library or a
    // pipeline cannot be made the processor stays without GPU objects (see the frame entries).
    void init();

    // Replaces every resource with one for _imageWidth x _imageHeight at _imageBPP. Throws
    // "Failed to allocate ..." for the first resource, in a fixed order, that could not be made,
    // and then leaves the processor without resources.
    void initGPUResources();

    // Where a picture of the attributes' size can be written for encodeTessaroFrame to take without
    // a copy: the input texture's bytes, height rows of width x bytesPerPixel bytes, top row first.
    // Makes the resources for the size unless they exist. Null without GPU objects. Throws the
    // resource texts.
    uint8_t* inputPicture(const TessaroFrameAttributes_t& att);

    // Encodes input (height rows of width x bytesPerPixel bytes, top row first) into pDataOut,
    // which has room for the coded frame's upper bound; *pDataOutSize becomes the coded frame's
    // length, 0 on failure. Throws the resource texts, "unknown quality setting", and the encode
    // failure text when the passes produced no frame. Without GPU objects: size 0, no throw.
    void encodeTessaroFrame(const uint8_t* input, const TessaroFrameAttributes_t& att, uint8_t* pDataOut,
                            unsigned* pDataOutSize);
    // Decodes a coded frame into outputBitmapData: (word 0) x (word 1) pixels of four 16-bit
    // channels, rows of (word 0) x 8 bytes, top row first. resetFrame has no effect. Answers false,
    // leaving the output untouched, without GPU objects or when the command buffer failed. Throws
    // the resource texts, and "bad frame - size check did not match" for a size word beyond the
    // byte stream.
    bool decodeTessaroFrame(const uint8_t* coded, uint8_t* outputBitmapData, bool resetFrame);

    // The encode pass chain over inputTexture, recorded into commandBuffer; throws "unknown
    // quality setting" before recording anything.
    void encodeTessaroFrameWithcommandBuffer(MTL::CommandBuffer* commandBuffer, const MTL::Texture* inputTexture);
    // The decode passes over the coded frame in qvxBuffer, into _outputTexture.
    void decodeTessaroFrameWithqvxBuffer(const MTL::Buffer* qvxBuffer, MTL::CommandBuffer* commandBuffer);

    // The passes of the chain. Each takes the caller's record, hands it by value to its passes and
    // may change it in place.
    void encodeLumaChromaBlocksWithCB(EncodeCB* cb, const MTL::Texture* inputTexture,
                                      MTL::CommandBuffer* commandBuffer, float chromaErrorThreshold);
    void encodeAlphaBlocksWithCB(EncodeCB* cb, const MTL::Texture* inputTexture, MTL::CommandBuffer* commandBuffer,
                                 uint32_t cw0, uint32_t ch0);
    void generateChromaOffsetsWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer, uint32_t cw0, uint32_t ch0);
    void countBitsPerRowWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer, uint32_t blockHeight);
    void generateRowOffsetsWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer);
    void writeAlphaDataWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer, uint32_t cw0, uint32_t ch0);
    void writeRowDataWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer, uint32_t blockHeight);
    void writeChromaDataWithCB(EncodeCB* cb, MTL::CommandBuffer* commandBuffer, uint32_t cw0, uint32_t ch0);

private:
    // Makes the resources unless they exist for this size already.
    void useResourcesFor(uint32_t width, uint32_t height, uint32_t bytesPerPixel);
    void releaseGPUResources();
    // Throws the failure text of the first resource, in the order given, that was not made, after
    // releasing them all.
    void requireMade(std::initializer_list<std::pair<bool, const char*>> resources);
    // Adds a completion handler that runs finish and signals its answer (false when it throws),
    // commits, and blocks until the handler has signalled; answers what it signalled.
    bool commitAndWait(MTL::CommandBuffer* commandBuffer, std::function<bool(MTL::CommandBuffer*)> finish);

    NS::SharedPtr<MTL::Buffer> _inputPictureBuffer;  // the input texture's bytes, which the CPU writes
    NS::SharedPtr<MTL::Texture> _inputTexture;
    NS::SharedPtr<MTL::Texture> _controlWordTexture;
    NS::SharedPtr<MTL::Texture> _bitfieldTexture;
    std::array<NS::SharedPtr<MTL::Texture>, 3> _chromaTextures;
    NS::SharedPtr<MTL::Texture> _chromaBlockOffsetTexture;
    NS::SharedPtr<MTL::Buffer> _outputByteStreamBuffer;
    NS::SharedPtr<MTL::Buffer> _alphaDataBuffer;
    NS::SharedPtr<MTL::Buffer> _alphaDataCountBuffer;
    NS::SharedPtr<MTL::Buffer> _chromaBlockCountBuffer;
    NS::SharedPtr<MTL::Buffer> _rowBitCountBuffer;
    NS::SharedPtr<MTL::Buffer> _rowOffsetCountBuffer;
    NS::SharedPtr<MTL::Texture> _outputTexture;
    NS::SharedPtr<MTL::Buffer> _inputByteStreamBuffer;
    NS::SharedPtr<MTL::Buffer> _uvPlanesBuffer;  // U and V from the luma pass for the chroma passes
    NS::SharedPtr<MTL::CommandQueue> _commandQueue;  // null when the process-wide objects could not be made
    FrameCompletion _frameComplete;
    uint32_t _imageWidth = 0;
    uint32_t _imageHeight = 0;
    uint32_t _imageBPP = 0;
    uint32_t _qualitySetting = 0;
    bool _bHasAlpha = false;
    bool _bOpaqueAlpha = false;  // with _bHasAlpha: the alpha layer codes every pixel opaque
    uint32_t _numFramesEncoded = 0;

    bool haveResources_ = false;        // every tested resource exists for _imageWidth, _imageHeight, _imageBPP
    uint32_t codedFrameCapacity_ = 0;   // the largest coded frame of this size, in bytes
    // Bytes from the start of the output byte stream that may not be zero: the passes write
    // nothing past the coded frame, so after a frame only its own bytes need clearing again.
    NS::UInteger outputStreamDirtyBytes_ = 0;
};

} // namespace tessaro
