/*
 * Helpers the importer's selectors share. They reach a file's record through the host's
 * private-data handle, insist that its reader is open, and describe the frames the decoder makes.
 * Each missing piece throws a std::runtime_error with a short text, which the selector barrier
 * turns into an error answer.
 */
#include "importer_local_rec.h"

#include <stdexcept>
#include <string>

ImporterLocalRec8* localRecOf(void* privateData)
{
    auto handle = static_cast<prHandle>(privateData);
    // A prHandle is dereferenced once to reach the record. A null at either level means there is
    // no record, and the result is nullptr rather than an exception.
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
    // The registry's hostFrames16Bit flag adds one to the 8-bit host format. importerPixelFormat
    // switches on the same flag, so decoded frames and the pixel format the host is told about
    // stay in step.
    return FrameDef(width, height, kHostFormatPremiere8 + (CodecRegistry::details().hostFrames16Bit ? 1 : 0));
}

uint32_t importerPixelFormat()
{
    return CodecRegistry::details().hostFrames16Bit ? kPrPixelFormat_BGRA_4444_16u : kPrPixelFormat_BGRA_4444_8u;
}

DecoderPtr createImportDecoder(int width, int height)
{
    // The decoder is built for the given size in the host's format. ImporterGetSourceVideo later
    // refuses a decoder whose size differs from the reader's.
    return CodecRegistry::codec()->decoderFactory(
        std::make_unique<DecoderParametersBase>(importerFrameDef(width, height)));
}

void checkPictureSize(const MovieReader& reader)
{
    // Both sides must lie between 1 and kMaxImportSide. For example, a 0x1080 movie, or one side
    // of kMaxImportSide plus 1, throws "picture size ... not supported".
    if (reader.width() <= 0 || reader.height() <= 0 || reader.width() > kMaxImportSide ||
        reader.height() > kMaxImportSide)
        throw std::runtime_error("picture size " + std::to_string(reader.width()) + "x" +
                                 std::to_string(reader.height()) + " not supported");
}
