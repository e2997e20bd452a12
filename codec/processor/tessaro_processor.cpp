/*
 * Forwards each job call to the processor's working object, checking beforehand what that object
 * does not: that the caller's picture is as long as its attributes say and has at least four bytes
 * per pixel. The constructor makes the working object and runs its init, which makes the shared
 * device and pipelines if needed and then this processor's command queue.
 */
#include "codec/processor/tessaro_processor.h"

#include "codec/processor/tessaro_processor_interface.h"

#include <stdexcept>

namespace tessaro {

TessaroProcessor::TessaroProcessor() : interface_(std::make_unique<TessaroProcessorInterface>())
{
    // An exception from init, such as the missing device, escapes the constructor, so no processor
    // is made.
    interface_->init();
}

// Defined here, where TessaroProcessorInterface is a complete type, because unique_ptr's deleter
// needs it to be.
TessaroProcessor::~TessaroProcessor() = default;

void TessaroProcessor::encodeTessaroFrame(const std::vector<uint8_t>& rgba, const TessaroFrameAttributes_t& attributes,
                                          unsigned* codedSize, uint8_t* coded)
{
    *codedSize = 0;
    // The upload reads 4 or 8 bytes per pixel from rows of width x bytesPerPixel bytes.
    const uint64_t pictureBytes = uint64_t(attributes.width) * attributes.height * attributes.bytesPerPixel;
    // The product is widened to 64 bits so it cannot wrap: 1920 x 1080 at 8 bytes per pixel needs
    // 16,588,800 bytes of rgba.
    if (attributes.bytesPerPixel < 4 || rgba.size() < pictureBytes)
        throw std::invalid_argument("encodeTessaroFrame: picture shorter than its frame attributes");
    interface_->encodeTessaroFrame(rgba.data(), attributes, coded, codedSize);
}

uint8_t* TessaroProcessor::inputPicture(const TessaroFrameAttributes_t& attributes)
{
    if (attributes.bytesPerPixel < 4)
        throw std::invalid_argument("inputPicture: fewer than 4 bytes per pixel");
    return interface_->inputPicture(attributes);
}

void TessaroProcessor::encodeInputPicture(const TessaroFrameAttributes_t& attributes, unsigned* codedSize,
                                          uint8_t* coded)
{
    *codedSize = 0;
    // A null place means the kernels could not be loaded, so *codedSize stays 0 and nothing is
    // thrown.
    if (uint8_t* picture = inputPicture(attributes))
        interface_->encodeTessaroFrame(picture, attributes, coded, codedSize);
}

uint8_t* TessaroProcessor::inputCodedFrame(uint32_t width, uint32_t height)
{
    return interface_->inputCodedFrame(width, height);
}

bool TessaroProcessor::decodeTessaroFrame(const uint8_t* coded, uint8_t* rgba16, bool reset)
{
    return interface_->decodeTessaroFrame(coded, rgba16, reset);
}

} // namespace tessaro
