/*
 * Reaches the per-file record kept in a host handle and that record's reader. Fixes the importer's
 * frame layout and pixel format, both chosen by the registry's hostFrames16Bit flag so that they
 * stay paired. Builds the decoder for a movie only after checking its picture size and then
 * checking the first frame's coded size against the size the movie claims.
 */
#include "plugin/premiere/importer/importer_local_rec.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::string sizeText(int64_t width, int64_t height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// A movie without frames has no frame to hold its claim against, and none to ask for.
void checkFirstFrame(MovieReader& reader, const Decoder& decoder)
{
    if (reader.numFrames() < 1)
        return;
    PictureSize coded;
    try {
        std::vector<uint8_t> sample;
        // Errors in reading the frame and errors in parsing its header are both rewrapped under
        // one prefix.
        reader.readVideoFrame(0, sample);
        coded = decoder.pictureSizeOf(sample);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::string("its first frame does not show its picture size - ") + error.what());
    }
    // checkPictureSize has already found both sides positive, so casting them to uint32_t keeps
    // their values.
    if (coded.width != uint32_t(reader.width()) || coded.height != uint32_t(reader.height()))
        throw std::runtime_error("the movie says its pictures are " + sizeText(reader.width(), reader.height()) +
                                 " but its first frame is " + sizeText(coded.width, coded.height));
}

} // namespace

ImporterLocalRec8* localRecOf(void* privateData)
{
    auto handle = static_cast<prHandle>(privateData);
    // A null handle and a handle whose master pointer is null both count as no record.
    if (!handle || !*handle)
        return nullptr;
    return reinterpret_cast<ImporterLocalRec8*>(*handle);
}

ImporterLocalRec8& existingLocalRec(void* privateData)
{
    ImporterLocalRec8* record = localRecOf(privateData);
    if (!record)
        throw std::runtime_error("no file record");
    return *record;
}

MovieReader& openReaderOf(ImporterLocalRec8& record)
{
    if (!record.movieReader)
        throw std::runtime_error("file is not open");
    return *record.movieReader;
}

FrameDef importerFrameDef(int width, int height)
{
    // The 16-bit host format is the one right after kHostFormatPremiere8, chosen by the same flag
    // as importerPixelFormat.
    return FrameDef(width, height, kHostFormatPremiere8 + (CodecRegistry::details().hostFrames16Bit ? 1 : 0));
}

uint32_t importerPixelFormat()
{
    return CodecRegistry::details().hostFrames16Bit ? kPrPixelFormat_BGRA_4444_16u : kPrPixelFormat_BGRA_4444_8u;
}

DecoderPtr createImportDecoder(int width, int height)
{
    return CodecRegistry::codec()->decoderFactory(
        std::make_unique<DecoderParametersBase>(importerFrameDef(width, height)));
}

void checkPictureSize(const MovieReader& reader)
{
    if (reader.width() <= 0 || reader.height() <= 0 || reader.width() > kMaxImportSide ||
        reader.height() > kMaxImportSide)
        throw std::runtime_error("picture size " + sizeText(reader.width(), reader.height()) + " not supported");
}

DecoderPtr decoderForMovie(MovieReader& reader)
{
    checkPictureSize(reader);
    DecoderPtr decoder = createImportDecoder(reader.width(), reader.height());
    checkFirstFrame(reader, *decoder);
    return decoder;
}
