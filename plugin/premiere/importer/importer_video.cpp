// One frame for the host: read, decoded and written into a frame buffer made for it, on the
// calling thread.

#include "plugin/premiere/importer/frame_request.h"
#include "plugin/premiere/importer/importer_local_rec.h"
#include "plugin/premiere/importer/importer_selectors.h"

#include <stdexcept>

namespace {

// The suites a frame needs, each with every operation the importer calls.
const AdobeImporterAPI& frameSuitesOf(const ImporterLocalRec8& record)
{
    if (!record.suites)
        throw std::runtime_error("no host suites - the file information was not read");
    return checkFrameSuites(*record.suites);
}

void decodeInto(ImporterLocalRec8& record, MovieReader& reader, const AdobeImporterAPI& suites, int frameNumber,
                PPixHand frame)
{
    uint8_t* pixels = framePixels(suites, frame);
    reader.readVideoFrame(frameNumber, record.sampleBuffer);
    record.decoderJob->decode(record.sampleBuffer);
    record.decoderJob->copyLocalToExternal(pixels, frameRowBytes(suites, frame, reader.width()));
}

} // namespace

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
    if (!local.decoderJob || !local.decoder || local.decoder->parameters().frameDef.width != reader.width() ||
        local.decoder->parameters().frameDef.height != reader.height())
        throw std::runtime_error("no decoder for the movie");

    const int frameNumber = frameAtTime(suites, video.inFrameTime, reader.frameRateNumerator(),
                                        reader.frameRateDenominator());
    imFrameFormat& format = video.frameFormats[0];
    checkFrameFormat(format, reader.width(), reader.height());
    // The host gets no frame at all rather than one that was never written.
    MadeFrame frame(suites, createFrame(suites, format));
    *video.outFrame = frame.get();
    try {
        decodeInto(local, reader, suites, frameNumber, frame.get());
    } catch (...) {
        *video.outFrame = nullptr;
        throw;
    }
    *video.outFrame = frame.release();
    return imResult_None;
}
