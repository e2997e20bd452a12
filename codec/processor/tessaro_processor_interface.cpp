/*
 * Runs the processor's frames on the GPU. Resources are made for one width, height and
 * bytes-per-pixel at a time and rebuilt whole when any of them changes. They are dropped whenever
 * one fails, so haveResources_ is set only once every tested resource exists. An encode or decode
 * uploads its input unless it was put in place, records the passes and then a blit that makes the
 * managed result visible to the CPU. It then commits and blocks on _frameComplete until the
 * completion handler has copied the result out. Without a command queue, every entry returns empty
 * at once.
 */
#include "codec/processor/tessaro_processor_interface.h"

#include "codec/coded_frame/coded_frame_layout.h"
#include "codec/kernels/picture_planes.h"
#include "codec/processor/process_pipelines.h"
#include "codec_registration/logging.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace tessaro {

namespace {

constexpr const char* kCommandBufferLabel = "blit, compute and graphics cmd buffer";
// Zero bytes kept behind the coded frame in the decoder's byte stream: the luma bit reader fetches
// up to two words past the word its bits start in.
constexpr NS::UInteger kByteStreamTailBytes = 8;

// A null resource passes through unlabelled, so a failed allocation reaches requireMade's check
// instead of failing here.
template <typename Resource>
NS::SharedPtr<Resource> labelled(NS::SharedPtr<Resource> resource, const std::string& label)
{
    if (resource)
        resource->setLabel(label);
    return resource;
}

// Word index lies at byte offset 4 x index and is read in host byte order; memcpy allows an
// unaligned pointer.
uint32_t readWord(const uint8_t* words, uint32_t index)
{
    uint32_t word;
    std::memcpy(&word, words + 4 * size_t(index), 4);
    return word;
}

// Recorded after the passes: the GPU's writes to a managed resource become visible to the CPU only
// after this blit has run, and the completion handlers read them only then.
void synchronizeForCPU(MTL::CommandBuffer* commandBuffer, const MTL::Resource* resource, const char* label)
{
    const NS::SharedPtr<MTL::BlitCommandEncoder> blit = commandBuffer->blitCommandEncoder();
    blit->setLabel(label);
    blit->synchronizeResource(resource);
    blit->endEncoding();
}

} // namespace

// When the shared objects cannot be made, _commandQueue stays null, and each frame entry tests it
// and returns at once.
void TessaroProcessorInterface::init()
{
    if (!initializeProcessPipelines())
        return;
    _commandQueue = g_device->newCommandQueue();
    // Zero sizes, together with haveResources_ still false, make the first frame build its
    // resources.
    _imageWidth = 0;
    _imageHeight = 0;
    _imageBPP = 0;
}

void TessaroProcessorInterface::releaseGPUResources()
{
    // Cleared first, so a processor that is part way through releasing is never taken for one that
    // has its resources.
    haveResources_ = false;
    _inputTexture = nullptr;
    _inputPictureBuffer = nullptr;
    _chromaTextures = {};
    _controlWordTexture = nullptr;
    _bitfieldTexture = nullptr;
    _chromaBlockOffsetTexture = nullptr;
    _outputByteStreamBuffer = nullptr;
    _alphaDataBuffer = nullptr;
    _alphaDataCountBuffer = nullptr;
    _chromaBlockCountBuffer = nullptr;
    _rowBitCountBuffer = nullptr;
    _rowOffsetCountBuffer = nullptr;
    _inputByteStreamBuffer = nullptr;
    _outputTexture = nullptr;
    _uvPlanesBuffer = nullptr;
}

// Releasing before throwing leaves haveResources_ false, so the next frame rebuilds even for the
// same size.
void TessaroProcessorInterface::requireMade(std::initializer_list<std::pair<bool, const char*>> resources)
{
    for (const auto& [made, failure] : resources)
        if (!made) {
            releaseGPUResources();
            throw std::runtime_error(failure);
        }
}

void TessaroProcessorInterface::initGPUResources()
{
    // The old resources go first, so that a new size never holds two sets at once.
    releaseGPUResources();

    const uint64_t width = _imageWidth;
    const uint64_t height = _imageHeight;
    // The block counts round up, so a partial block at the right or bottom edge counts as a whole
    // one.
    const uint64_t blocksX = ceilDiv(_imageWidth, kLumaBlockSide);
    const uint64_t blocksY = ceilDiv(_imageHeight, kLumaBlockSide);
    const uint64_t chromaBlocksX = ceilDiv(_imageWidth, kChromaBlockSide);
    const uint64_t chromaBlocksY = ceilDiv(_imageHeight, kChromaBlockSide);
    // A byte stream holds a whole coded frame. A picture without one (too large for the format's
    // 32-bit sizes) asks for a buffer that no device makes, and so fails like one that is too large.
    const std::optional<uint32_t> capacity = codedFrameCapacity(_imageWidth, _imageHeight);
    // The stream holds the larger of a raw picture and the largest coded frame: at 64 x 64 and 4
    // bytes per pixel, that is 16,384 bytes unless the capacity is larger.
    const uint64_t byteStreamLength = capacity ? std::max<uint64_t>(width * height * _imageBPP, *capacity)
                                               : std::numeric_limits<uint64_t>::max();
    const MTL::Device& device = *g_device;

    // One descriptor throughout: its settings carry over from one texture to the next.
    MTL::TextureDescriptor descriptor;
    descriptor.setTextureType(MTL::TextureType2D);
    descriptor.setWidth(width);
    descriptor.setHeight(height);
    // Only 8 bytes per pixel is read as 16-bit channels. At 4 and at 16 the texture is 8-bit RGBA,
    // and at 16 it takes only the first width x 4 bytes of each width x 16 byte row.
    descriptor.setPixelFormat(_imageBPP == 8 ? MTL::PixelFormatRGBA16Unorm : MTL::PixelFormatRGBA8Unorm);
    descriptor.setUsage(MTL::TextureUsageShaderRead);
    // Over a buffer the CPU writes, so that a picture can be put in place without a copy.
    const uint64_t pictureRowBytes = width * _imageBPP;
    // If this buffer cannot be made, the input texture stays null, and requireMade reports it
    // under the texture's name.
    _inputPictureBuffer = device.newBuffer(pictureRowBytes * height, MTL::ResourceStorageModeShared);
    if (_inputPictureBuffer)
        _inputTexture = labelled(_inputPictureBuffer->newTexture(&descriptor, 0, pictureRowBytes), "Input Texture");

    // From here on the textures are private, so only the GPU reads and writes them.
    descriptor.setStorageMode(MTL::StorageModePrivate);
    descriptor.setPixelFormat(MTL::PixelFormatRGBA32Uint);
    descriptor.setUsage(MTL::TextureUsageShaderRead | MTL::TextureUsageShaderWrite);
    // One texture per chroma level, each sized to that level's grid of cells.
    for (uint32_t level = 0; level < kChromaLevels; ++level) {
        const ChromaLevelGrid grid = chromaLevelGrid(_imageWidth, _imageHeight, chromaLevelStep(level));
        descriptor.setWidth(grid.cellsX);
        descriptor.setHeight(grid.cellsY);
        _chromaTextures[level] = labelled(device.newTexture(&descriptor), "Chroma texture " + std::to_string(level));
    }
    // The control words and bitfields hold one entry per luma block, and the offset texture one
    // per chroma block.
    descriptor.setWidth(blocksX);
    descriptor.setHeight(blocksY);
    descriptor.setPixelFormat(MTL::PixelFormatR32Uint);
    _controlWordTexture = labelled(device.newTexture(&descriptor), "Control Word texture");
    descriptor.setPixelFormat(MTL::PixelFormatRG32Uint);
    _bitfieldTexture = labelled(device.newTexture(&descriptor), "Bitfield texture");
    descriptor.setWidth(chromaBlocksX);
    descriptor.setHeight(chromaBlocksY);
    descriptor.setPixelFormat(MTL::PixelFormatR32Uint);
    _chromaBlockOffsetTexture = labelled(device.newTexture(&descriptor), "Chroma Block Offset texture");

    const auto privateBuffer = [&](uint64_t length, const char* label) {
        return labelled(device.newBuffer(length, MTL::ResourceStorageModePrivate), label);
    };
    // Managed, so the CPU can read the coded frame once synchronizeForCPU's blit has run.
    _outputByteStreamBuffer =
        labelled(device.newBuffer(byteStreamLength, MTL::ResourceStorageModeManaged), "Endcoded Byte stream buffer");
    // 8 bytes for each cell of a grid four times finer than the chroma blocks in each direction,
    // which is 128 bytes per chroma block.
    _alphaDataBuffer = privateBuffer(4 * chromaBlocksX * 4 * chromaBlocksY * 8, "Alpha Data buffer");
    _alphaDataCountBuffer = privateBuffer(4, "Alpha Data count buffer");
    _chromaBlockCountBuffer = privateBuffer(4, "Chroma Block count buffer");
    // One 32-bit bit count and one 64-bit offset per row of luma blocks.
    _rowBitCountBuffer = privateBuffer(4 * blocksY, "Row Bit Count buffer");
    _rowOffsetCountBuffer = privateBuffer(8 * blocksY, "Row Offset Count buffer");
    // Shared and write-combined, since the CPU only writes the coded frame here and the GPU reads
    // it.
    _inputByteStreamBuffer = device.newBuffer(byteStreamLength + kByteStreamTailBytes,
                                              MTL::ResourceStorageModeShared | MTL::ResourceCPUCacheModeWriteCombined);

    descriptor.setWidth(width);
    descriptor.setHeight(height);
    descriptor.setPixelFormat(MTL::PixelFormatRGBA16Unorm);
    descriptor.setStorageMode(MTL::StorageModeManaged);
    // Managed, so the decoded pixels can be read on the CPU after the synchronizing blit.
    _outputTexture = labelled(device.newTexture(&descriptor), "decode outputTexture");
    _uvPlanesBuffer = privateBuffer(kernels::picturePlanesBytes(_imageWidth, _imageHeight), "UV Planes buffer");

    // Everything has been asked for; the failures are told in this order.
    requireMade({
        {bool(_inputTexture), "Failed to allocate _inputTexture"},
        {bool(_controlWordTexture), "Failed to allocate _controlWordTexture"},
        {bool(_bitfieldTexture), "Failed to allocate _bitfieldTexture"},
        {bool(_chromaTextures[0]), "Failed to allocate _chromaTextures[0]"},
        {bool(_chromaTextures[1]), "Failed to allocate _chromaTextures[1]"},
        {bool(_chromaTextures[2]), "Failed to allocate _chromaTextures[2]"},
        {bool(_chromaBlockOffsetTexture), "Failed to allocate _chromaBlockOffsetTexture"},
        {bool(_outputByteStreamBuffer), "Failed to allocate _outputByteStreamBuffer"},
        {bool(_alphaDataBuffer), "Failed to allocate _alphaDataBuffer"},
        {bool(_alphaDataCountBuffer), "Failed to allocate _alphaDataCountBuffer"},
        {bool(_chromaBlockCountBuffer), "Failed to allocate _chromaBlockCountBuffer"},
        {bool(_rowBitCountBuffer), "Failed to allocate _rowBitCountBuffer"},
        {bool(_rowOffsetCountBuffer), "Failed to allocate _rowOffsetCountBuffer"},
        {bool(_uvPlanesBuffer), "Failed to allocate _uvPlanesBuffer"},
    });
    // Reached only when every tested resource exists, the output byte stream among them.
    codedFrameCapacity_ = *capacity;
    outputStreamDirtyBytes_ = 0;  // made zeroed
    haveResources_ = true;
}

void TessaroProcessorInterface::useResourcesFor(uint32_t width, uint32_t height, uint32_t bytesPerPixel)
{
    // Any change of width, height or bytes per pixel rebuilds every resource: 1920 x 1080 at 4 and
    // then at 8 bytes per pixel rebuilds once.
    if (haveResources_ && width == _imageWidth && height == _imageHeight && bytesPerPixel == _imageBPP)
        return;
    _imageWidth = width;
    _imageHeight = height;
    _imageBPP = bytesPerPixel;
    initGPUResources();
}

bool TessaroProcessorInterface::commitAndWait(MTL::CommandBuffer* commandBuffer,
                                              std::function<bool(MTL::CommandBuffer*)> finish)
{
    // The handler is added before commit, as Metal requires. It may run on another thread while
    // this one blocks, so finish can write through the caller's pointers. An exception from finish
    // counts as failure rather than escaping into Metal.
    commandBuffer->addCompletedHandler([this, finish = std::move(finish)](MTL::CommandBuffer* completed) {
        bool succeeded = false;
        try {
            succeeded = finish(completed);
        } catch (...) {
        }
        _frameComplete.signal(succeeded);
    });
    commandBuffer->commit();
    return _frameComplete.wait();
}

uint8_t* TessaroProcessorInterface::inputPicture(const TessaroFrameAttributes_t& att)
{
    if (!_commandQueue)
        return nullptr;
    useResourcesFor(att.width, att.height, att.bytesPerPixel);
    // These bytes back _inputTexture directly, so a picture written here needs no upload.
    return static_cast<uint8_t*>(_inputPictureBuffer->contents());
}

void TessaroProcessorInterface::encodeTessaroFrame(const uint8_t* input, const TessaroFrameAttributes_t& att,
                                                   uint8_t* pDataOut, unsigned* pDataOutSize)
{
    *pDataOutSize = 0;
    if (!_commandQueue)
        return;
    // The count appears in the failure text below.
    if (att.reset)
        _numFramesEncoded = 0;
    _bHasAlpha = att.hasAlpha;
    _bOpaqueAlpha = att.opaqueAlpha;
    _qualitySetting = att.quality;
    useResourcesFor(att.width, att.height, att.bytesPerPixel);

    const NS::SharedPtr<MTL::CommandBuffer> commandBuffer = _commandQueue->commandBuffer();
    commandBuffer->setLabel(kCommandBufferLabel);
    // A picture put in place through inputPicture already is the texture's contents. Any other
    // picture is copied in, as rows of width x bytesPerPixel bytes.
    if (input != _inputPictureBuffer->contents())
        _inputTexture->replaceRegion(MTL::Region::Make2D(0, 0, _imageWidth, _imageHeight), 0, input,
                                     NS::UInteger(_imageWidth) * _imageBPP);
    // An unknown quality throws here, before commit, and the command buffer is dropped
    // uncommitted.
    encodeTessaroFrameWithcommandBuffer(commandBuffer.get(), _inputTexture.get());
    synchronizeForCPU(commandBuffer.get(), _outputByteStreamBuffer.get(), "Synchronize encoded byte stream");

    const MTL::Buffer* output = _outputByteStreamBuffer.get();
    const uint32_t capacity = codedFrameCapacity_;
    // The handler captures output, capacity, pDataOut and pDataOutSize by value. The pointers stay
    // valid because commitAndWait blocks until the handler has run.
    const bool encoded = commitAndWait(commandBuffer.get(), [=](MTL::CommandBuffer* completed) {
        // A command buffer that failed part way may have left a header behind; its frame is not whole.
        if (completed->status() == MTL::CommandBufferStatusError)
            return false;
        const auto* bytes = static_cast<const uint8_t*>(output->contents());
        // A size word of zero, the value of a cleared stream, fails. So does a length above the
        // capacity the caller's buffer was sized for, which would overrun pDataOut.
        const uint32_t codedBytes = readWord(bytes, kHeaderCodedBytes);
        if (codedBytes == 0 || codedBytes > capacity)
            return false;
        std::memcpy(pDataOut, bytes, codedBytes);
        *pDataOutSize = codedBytes;
        return true;
    });
    // Only a frame that reached the caller sets how much of the stream is now not zero.
    if (encoded)
        outputStreamDirtyBytes_ = *pDataOutSize;
    // _numFramesEncoded is not advanced, so the text names the failed frame and the next frame is
    // counted under the same number.
    if (!encoded) {
        if (const NS::SharedPtr<NS::Error> error = commandBuffer->error())
            KST_ERROR("encode command buffer failed: ", error);
        std::ostringstream failure;
        failure << "frame " << _numFramesEncoded << " failed to encode\nImage Width: " << _imageWidth
                << "\nImage Height: " << _imageHeight << "\nImage BPP: " << _imageBPP;
        throw std::runtime_error(failure.str());
    }
    ++_numFramesEncoded;
}

bool TessaroProcessorInterface::decodeTessaroFrame(const uint8_t* coded, uint8_t* outputBitmapData, bool)
{
    if (!_commandQueue)
        return false;
    // Words 0 and 1 give the picture size, and the size word gives the coded length; the frame is
    // taken as already checked.
    const uint32_t width = readWord(coded, kHeaderWidth);
    const uint32_t height = readWord(coded, kHeaderHeight);
    const uint32_t codedBytes = readWord(coded, kHeaderCodedBytes);
    // Decoding sizes the byte streams as 8-bit pictures; a change of bpp alone keeps the resources.
    _imageBPP = 4;
    // A frame carries alpha exactly when its chroma data offset differs from its alpha control
    // word offset.
    _bHasAlpha = readWord(coded, kHeaderChromaDataOffset) != readWord(coded, kHeaderAlphaControlWordOffset);
    // After a rebuild here _imageBPP is 4, so an encode at 8 bytes per pixel that follows rebuilds
    // again.
    if (!haveResources_ || width != _imageWidth || height != _imageHeight) {
        _imageWidth = width;
        _imageHeight = height;
        initGPUResources();
    }
    // Only decoding needs these two, so only decoding fails without them.
    requireMade({
        {bool(_inputByteStreamBuffer), "Failed to allocate _inputByteStreamBuffer"},
        {bool(_outputTexture), "Failed to allocate _outputTexture"},
    });
    // The buffer's length minus the tail is byteStreamLength, so a size word beyond the stream
    // throws before anything is copied; at 64 x 64 that limit is 16,384 bytes unless the capacity
    // is larger.
    if (codedBytes > _inputByteStreamBuffer->length() - kByteStreamTailBytes)
        throw std::runtime_error("bad frame - size check did not match");

    const NS::SharedPtr<MTL::CommandBuffer> commandBuffer = _commandQueue->commandBuffer();
    commandBuffer->setLabel(kCommandBufferLabel);
    auto* stream = static_cast<uint8_t*>(_inputByteStreamBuffer->contents());
    // Only the size word's length is copied, and the bytes just after it are then zeroed.
    std::memcpy(stream, coded, codedBytes);
    // Bit reads that start in the frame's last words may look a few words further.
    std::memset(stream + codedBytes, 0, kByteStreamTailBytes);
    decodeTessaroFrameWithqvxBuffer(_inputByteStreamBuffer.get(), commandBuffer.get());
    synchronizeForCPU(commandBuffer.get(), _outputTexture.get(), "Synchronize decoded frame");

    const MTL::Texture* picture = _outputTexture.get();
    return commitAndWait(commandBuffer.get(), [=](MTL::CommandBuffer* completed) {
        // A command buffer that failed part way has not decoded the whole picture: the caller's
        // buffer keeps what it held.
        if (completed->status() == MTL::CommandBufferStatusError)
            return false;
        // The output texture holds 8 bytes per pixel, so rows are width x 8 bytes, the caller's
        // layout. This runs only when the command buffer succeeded, so a failed decode leaves the
        // caller's buffer as it was.
        picture->getBytes(outputBitmapData, picture->width() * 8,
                          MTL::Region::Make2D(0, 0, picture->width(), picture->height()), 0);
        return true;
    });
}

} // namespace tessaro
