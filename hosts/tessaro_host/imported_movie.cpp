#include "imported_movie.h"

#include "command_line.h"

#include "hosts/premiere/frame_pictures.h"
#include "hosts/premiere/owned_frame.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

void expect(int32_t answer, int32_t wanted, const std::string& what)
{
    if (answer != wanted)
        throw std::runtime_error(what + " (importer answer " + std::to_string(answer) + ")");
}

// The factor that takes an importer's float sample, plus one, to the movie's own sample (counted
// from its lowest value) on a 16-bit scale. The importer spreads the 2^n values of n-bit samples
// evenly over -1 to 1, so each sample size needs its own factor: 8-bit samples land on their high
// byte, as FFmpeg widens them, and 32-bit ones that hold 16-bit sound in their high half (After
// Effects' 4-byte samples) come back exactly. With the 16-bit factor alone a 32-bit sample
// 1 << 16 would come back as 0.
double sixteenBitScale(int32_t sampleType)
{
    switch (sampleType) {
    case prAudioSampleType_8BitUnsigned:
    case prAudioSampleType_8BitSigned: return 255.0 / 2 * 256;
    case prAudioSampleType_32Bit: return 4294967295.0 / 2 / 65536;
    default: return 65535.0 / 2;
    }
}

// The importer's float sample, -1 to 1, as a signed 16-bit one.
int16_t sixteenBit(float value, double scale)
{
    if (std::isnan(value))
        return 0;
    const double clamped = std::clamp(double(value), -1.0, 1.0);
    return int16_t(std::min(std::lround((clamped + 1.0) * scale), 65535L) - 32768);
}

} // namespace

ImportedMovie::ImportedMovie(premiere_host::PremiereHost& host, premiere_host::ImporterDriver& importer,
                             const std::string& path)
    : host_(host), importer_(importer), path_(path)
{
    imImportInfoRec registration{};
    expect(importer_.init(registration), imResult_InitDone, "the importer did not register");
    imIndFormatRec format{};
    expect(importer_.getIndFormat(0, format), imResult_None, "the importer describes no file format");
    expect(importer_.getIndPixelFormat(0, pixelFormat_), imResult_None, "the importer offers no pixel format");

    open_ = true;
    try {
        const int32_t opened = importer_.openFile(path_);
        // The importer read the file and will not take it: nothing was imported, and the plug-in's
        // log, relayed, says why.
        if (opened == imResult_BadFile)
            throw CommandRefused("cannot import " + path_ + " (importer answer " + std::to_string(opened) + ")");
        expect(opened, imResult_None, "cannot import " + path_);
        // Likewise a movie the importer opened but will not describe to the host.
        if (const int32_t described = importer_.getInfo(info_); described != imResult_None)
            throw CommandRefused("cannot describe " + path_ + " (importer answer " + std::to_string(described) + ")");
        if (!info_.hasVideo || info_.videoScale <= 0 || info_.videoSampleSize <= 0)
            throw std::runtime_error(path_ + " has no frames to import");
        // The importer's duration is 32 bits wide; a longer movie's wraps around, below zero here.
        if (info_.videoDuration < 0)
            throw std::runtime_error(path_ + ": the importer reports a negative duration (" +
                                     std::to_string(info_.videoDuration) + " units of 1/" +
                                     std::to_string(info_.videoScale) + " s): its frames cannot be counted");
    } catch (...) {
        close();
        throw;
    }
    if (info_.hasAudio)
        channels_.resize(size_t(std::max(info_.audioInfo.numChannels, 0)));
}

ImportedMovie::~ImportedMovie()
{
    try {
        close();
    } catch (...) {
        // A failure to close has been reported by whoever closed first.
    }
}

int64_t ImportedMovie::frames() const
{
    return info_.videoDuration / info_.videoSampleSize;
}

prTime ImportedMovie::timeOf(int64_t frame) const
{
    const __int128 ticks = __int128(frame) * info_.videoSampleSize * kPrTicksPerSecond;
    return prTime((ticks + info_.videoScale - 1) / info_.videoScale);
}

imFrameFormat ImportedMovie::frameFormat() const
{
    return imFrameFormat{info_.videoInfo.imageWidth, info_.videoInfo.imageHeight, pixelFormat_};
}

void ImportedMovie::readFrame(int64_t frame, std::vector<uint16_t>& rgba16)
{
    imFrameFormat wanted = frameFormat();
    PPixHand buffer = nullptr;
    const int32_t answer = importer_.getSourceVideo(timeOf(frame), wanted, buffer);
    takeFrame(frame, answer, buffer, rgba16);
}

void ImportedMovie::takeFrame(int64_t frame, int32_t answer, PPixHand buffer, std::vector<uint16_t>& rgba16)
{
    const premiere_host::OwnedFrame owned(host_.frames(), buffer);
    if (answer != imResult_None || !buffer)
        throw std::runtime_error("could not import frame " + std::to_string(frame));
    premiere_host::readRgba16(host_.frames(), buffer, rgba16);
}

void ImportedMovie::readSound(int64_t start, uint32_t count, std::vector<int16_t>& interleaved)
{
    std::vector<float*> buffers;
    for (std::vector<float>& channel : channels_) {
        channel.resize(count);
        buffers.push_back(channel.data());
    }
    expect(importer_.importAudio(start, count, buffers.data()), imResult_None,
           "could not import the sound from sample frame " + std::to_string(start));
    interleaved.resize(size_t(count) * channels_.size());
    const double scale = sixteenBitScale(info_.audioInfo.sampleType);
    for (size_t c = 0; c < channels_.size(); ++c)
        for (size_t i = 0; i < count; ++i)
            interleaved[i * channels_.size() + c] = sixteenBit(channels_[c][i], scale);
}

void ImportedMovie::close()
{
    if (!open_)
        return;
    open_ = false;
    const int32_t quiet = importer_.privateData() ? importer_.quietFile() : imResult_None;
    const int32_t closed = importer_.closeFile();
    expect(quiet, imResult_None, "the importer did not quiet " + path_);
    expect(closed, imResult_None, "the importer did not close " + path_);
}
