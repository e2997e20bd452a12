// One frame for the host: read, decoded and written into a frame buffer made for it, on the
// calling thread.

#include "frame_time.h"
#include "importer_local_rec.h"
#include "importer_selectors.h"
#include "importer_video.h"

#include <climits>
#include <sstream>
#include <stdexcept>

namespace {

// The suites a frame needs, each with every operation the importer calls.
const AdobeImporterAPI& frameSuitesOf(const ImporterLocalRec8& record)
{
    // Every function pointer that the frame code later calls is checked here once. Later steps
    // then call through the suites without testing them again.
    const AdobeImporterAPI* suites = record.suites.get();
    if (!suites)
        throw std::runtime_error("no host suites - the file information was not read");
    if (!suites->timeSuite || !suites->timeSuite->GetTicksPerSecond)
        throw std::runtime_error("no Time suite");
    if (!suites->ppixCreatorSuite || !suites->ppixCreatorSuite->CreatePPix)
        throw std::runtime_error("no PPix Creator suite");
    if (!suites->ppixSuite || !suites->ppixSuite->Dispose || !suites->ppixSuite->GetPixels ||
        !suites->ppixSuite->GetRowBytes)
        throw std::runtime_error("no PPix suite");
    return *suites;
}

int frameAt(const AdobeImporterAPI& suites, const MovieReader& reader, prTime time)
{
    prTime ticksPerSecond = 0;
    // Ticks per second are asked of the host on every frame request, not cached.
    if (suites.timeSuite->GetTicksPerSecond(&ticksPerSecond) != prSuiteError_None)
        throw std::runtime_error("no tick rate");
    const int64_t frame =
        convertTimeToFrame(time, ticksPerSecond, reader.frameRateNumerator(), reader.frameRateDenominator());
    // A frame number beyond 32 bits would wrap into some other frame.
    if (frame < INT_MIN || frame > INT_MAX)
        throw std::runtime_error("could not read frame " + std::to_string(frame) + " - frame out of range");
    return int(frame);
}

// The importer writes frames of the movie's own size in its own pixel format; a buffer of any
// other size or format would be written past its end.
void checkRequest(imFrameFormat& format, const MovieReader& reader)
{
    // A 0x0 request means the movie's own size and is rewritten into the host's record. Only both
    // sides zero count, so a request of 0x720 is a mismatch.
    if (format.width == 0 && format.height == 0) {
        format.width = reader.width();
        format.height = reader.height();
    }
    if (format.width == reader.width() && format.height == reader.height() &&
        format.pixelFormat == importerPixelFormat())
        return;
    std::ostringstream text;
    text << "frame request of " << format.width << "x" << format.height << " in pixel format 0x" << std::hex
         << format.pixelFormat << " does not match the movie's " << std::dec << reader.width() << "x"
         << reader.height() << " in 0x" << std::hex << importerPixelFormat();
    throw std::runtime_error(text.str());
}

PPixHand createFrame(const AdobeImporterAPI& suites, const imFrameFormat& format)
{
    prRect bounds;
    // The bounds run from (0,0) to (width,height), with right and bottom given as width and
    // height.
    prSetRect(&bounds, 0, 0, format.width, format.height);
    PPixHand frame = nullptr;
    // A suite error or a null handle both fail, so a frame returned from here is always non-null.
    if (suites.ppixCreatorSuite->CreatePPix(&frame, prPPixAccess_ReadWrite, format.pixelFormat, &bounds) !=
            prSuiteError_None ||
        !frame)
        throw std::runtime_error("could not create the frame buffer");
    return frame;
}

void decodeInto(ImporterLocalRec8& record, MovieReader& reader, const AdobeImporterAPI& suites, int frameNumber,
                PPixHand frame)
{
    char* pixels = nullptr;
    // Pixels are fetched before the file is read, so a buffer without pixels fails before any
    // reading or decoding happens.
    if (suites.ppixSuite->GetPixels(frame, prPPixAccess_ReadWrite, &pixels) != prSuiteError_None || !pixels)
        throw std::runtime_error("no pixels in the frame buffer");
    reader.readVideoFrame(frameNumber, record.sampleBuffer);
    record.decoderJob->decode(record.sampleBuffer);
    int32_t rowBytes = 0;
    const FrameDef frameDef = importerFrameDef(reader.width(), reader.height());
    // Rows must hold at least bytesPerPixel times width bytes. With 4 bytes per pixel at width
    // 1920, rowBytes must be at least 7680. The product is taken in 64 bits so that it cannot
    // wrap.
    if (suites.ppixSuite->GetRowBytes(frame, &rowBytes) != prSuiteError_None ||
        int64_t(rowBytes) < int64_t(frameDef.bytesPerPixel()) * frameDef.width)
        throw std::runtime_error("frame buffer rows too short");
    // The host's rowBytes serves as the stride, since its rows may be longer than the picture's
    // own bytes.
    record.decoderJob->copyLocalToExternal(reinterpret_cast<uint8_t*>(pixels), size_t(int64_t(rowBytes)));
}

} // namespace

void prSetRect(prRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Each value is cut to 16 bits, so anything outside -32768 to 32767 wraps.
    rect->top = int16_t(top);
    rect->left = int16_t(left);
    rect->bottom = int16_t(bottom);
    rect->right = int16_t(right);
}

int32_t ImporterGetSourceVideo(imStdParms*, imFileRef, imSourceVideoRec* record)
{
    imSourceVideoRec& video = importerRecord(record, "source video");
    ImporterLocalRec8& local = existingLocalRec(video.privateData);
    MovieReader& reader = openReaderOf(local);
    const AdobeImporterAPI& suites = frameSuitesOf(local);
    if (!video.frameFormats || video.frameFormatCount < 1)
        throw std::runtime_error("no frame format requested");
    if (!video.outFrame)
        throw std::runtime_error("no place for the frame");
    // The decoder must exist and have been made for the reader's exact size. copyLocalToExternal
    // writes rows of the decoder's width into the buffer checked for the reader's width.
    if (!local.decoderJob || !local.decoder || local.decoder->parameters().frameDef.width != reader.width() ||
        local.decoder->parameters().frameDef.height != reader.height())
        throw std::runtime_error("no decoder for the movie");

    // The frame number and the request are checked before any frame buffer exists, so failures
    // there leave nothing to dispose.
    const int frameNumber = frameAt(suites, reader, video.inFrameTime);
    imFrameFormat& format = video.frameFormats[0];
    checkRequest(format, reader);
    PPixHand frame = createFrame(suites, format);
    *video.outFrame = frame;
    try {
        decodeInto(local, reader, suites, frameNumber, frame);
    } catch (...) {
        // The host gets no frame at all rather than one that was never written.
        suites.ppixSuite->Dispose(frame);
        *video.outFrame = nullptr;
        // The rethrown exception reaches xImportEntry's barrier, which answers
        // imResult_OtherError.
        throw;
    }
    return imResult_None;
}
