/*
 * Holds the checks and steps for serving one frame, each failing with a runtime_error.
 * checkFrameSuites confirms every host operation the other functions call. The others then call
 * through the suites without checking them again, so checkFrameSuites must succeed first. A
 * frame's number comes from the host's tick rate, its request is held against the movie's size and
 * pixel format, and its buffer is created, then read for pixels and row stride.
 */
#include "plugin/premiere/importer/frame_request.h"

#include "plugin/premiere/importer/frame_time.h"
#include "plugin/premiere/importer/importer_local_rec.h"

#include <climits>
#include <sstream>
#include <stdexcept>
#include <string>

const AdobeImporterAPI& checkFrameSuites(const AdobeImporterAPI& suites)
{
    if (!suites.timeSuite || !suites.timeSuite->GetTicksPerSecond)
        throw std::runtime_error("no Time suite");
    if (!suites.ppixCreatorSuite || !suites.ppixCreatorSuite->CreatePPix)
        throw std::runtime_error("no PPix Creator suite");
    if (!suites.ppixSuite || !suites.ppixSuite->Dispose || !suites.ppixSuite->GetPixels ||
        !suites.ppixSuite->GetRowBytes)
        throw std::runtime_error("no PPix suite");
    return suites;
}

int frameAtTime(const AdobeImporterAPI& suites, prTime time, int32_t rateNumerator, int32_t rateDenominator)
{
    prTime ticksPerSecond = 0;
    if (suites.timeSuite->GetTicksPerSecond(&ticksPerSecond) != prSuiteError_None)
        throw std::runtime_error("no tick rate");
    const int64_t frame = convertTimeToFrame(time, ticksPerSecond, rateNumerator, rateDenominator);
    // A frame number beyond 32 bits would wrap into some other frame.
    if (frame < INT_MIN || frame > INT_MAX)
        throw std::runtime_error("could not read frame " + std::to_string(frame) + " - frame out of range");
    return int(frame);
}

void checkFrameFormat(imFrameFormat& format, int width, int height)
{
    // Only a request with both sides 0 takes the movie's size. A request with just one side 0
    // keeps it and fails the match below.
    if (format.width == 0 && format.height == 0) {
        format.width = width;
        format.height = height;
    }
    if (format.width == width && format.height == height && format.pixelFormat == importerPixelFormat())
        return;
    std::ostringstream text;
    text << "frame request of " << format.width << "x" << format.height << " in pixel format 0x" << std::hex
         << format.pixelFormat << " does not match the movie's " << std::dec << width << "x" << height << " in 0x"
         << std::hex << importerPixelFormat();
    throw std::runtime_error(text.str());
}

PPixHand createFrame(const AdobeImporterAPI& suites, const imFrameFormat& format)
{
    prRect bounds;
    prSetRect(&bounds, 0, 0, format.width, format.height);
    PPixHand frame = nullptr;
    // A non-None result and a success that leaves frame null are both taken as failure.
    if (suites.ppixCreatorSuite->CreatePPix(&frame, prPPixAccess_ReadWrite, format.pixelFormat, &bounds) !=
            prSuiteError_None ||
        !frame)
        throw std::runtime_error("could not create the frame buffer");
    return frame;
}

uint8_t* framePixels(const AdobeImporterAPI& suites, PPixHand frame)
{
    char* pixels = nullptr;
    if (suites.ppixSuite->GetPixels(frame, prPPixAccess_ReadWrite, &pixels) != prSuiteError_None || !pixels)
        throw std::runtime_error("no pixels in the frame buffer");
    return reinterpret_cast<uint8_t*>(pixels);
}

size_t frameRowBytes(const AdobeImporterAPI& suites, PPixHand frame, int width)
{
    int32_t rowBytes = 0;
    // A one-row frame definition gives the shortest row the importer writes, bytesPerPixel times
    // width. The comparison is made in 64 bits so that this product cannot overflow.
    const FrameDef frameDef = importerFrameDef(width, 1);
    if (suites.ppixSuite->GetRowBytes(frame, &rowBytes) != prSuiteError_None ||
        int64_t(rowBytes) < int64_t(frameDef.bytesPerPixel()) * frameDef.width)
        throw std::runtime_error("frame buffer rows too short");
    return size_t(int64_t(rowBytes));
}
