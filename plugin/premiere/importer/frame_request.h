#pragma once

#include "plugin/premiere/importer/adobe_importer_api.h"

#include "platform/premiere_sdk/pr_importer.h"

#include <cstddef>
#include <cstdint>

// What every frame the importer hands the host needs, whether it is decoded on the host's thread
// or ahead of time by the asynchronous importer: the host's suites, the frame number of a time,
// a request the importer can serve, and a frame buffer to write into.

// Throws "no Time suite", "no PPix Creator suite" or "no PPix suite" unless the holder has every
// operation a frame needs.
const AdobeImporterAPI& checkFrameSuites(const AdobeImporterAPI& suites);

// The frame of a movie of rateNumerator/rateDenominator frames per second shown at `time`. Throws
// "no tick rate" when the host gives none, and "could not read frame N - frame out of range" for a
// frame number beyond 32 bits.
int frameAtTime(const AdobeImporterAPI& suites, prTime time, int32_t rateNumerator, int32_t rateDenominator);

// A request for a size of 0 by 0 receives the movie's size. The importer writes frames of the
// movie's own size in its own pixel format; a buffer of any other size or format would be written
// past its end, so any other request throws "frame request of WxH in pixel format 0x... does not
// match the movie's WxH in 0x...".
void checkFrameFormat(imFrameFormat& format, int width, int height);

// A new frame buffer of the format; throws "could not create the frame buffer".
PPixHand createFrame(const AdobeImporterAPI& suites, const imFrameFormat& format);

// The frame's first pixel byte; throws "no pixels in the frame buffer".
uint8_t* framePixels(const AdobeImporterAPI& suites, PPixHand frame);

// The frame's row stride, checked against rows of `width` pixels of the importer's frames; throws
// "frame buffer rows too short".
size_t frameRowBytes(const AdobeImporterAPI& suites, PPixHand frame, int width);

// A frame buffer the importer made and has not handed to the host: disposed through the PPix suite
// when it goes, unless released first.
class MadeFrame {
public:
    MadeFrame(const AdobeImporterAPI& suites, PPixHand frame) : suites_(suites), frame_(frame) {}
    ~MadeFrame()
    {
        if (frame_)
            suites_.ppixSuite->Dispose(frame_);
    }
    MadeFrame(const MadeFrame&) = delete;
    MadeFrame& operator=(const MadeFrame&) = delete;

    PPixHand get() const { return frame_; }
    // The host's from now on.
    PPixHand release()
    {
        PPixHand frame = frame_;
        frame_ = nullptr;
        return frame;
    }

private:
    const AdobeImporterAPI& suites_;
    PPixHand frame_;
};
