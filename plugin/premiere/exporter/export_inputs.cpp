/*
 * Turns the host's export record, exporter parameters and clock into a checked ExportInputs before
 * anything is written. readExportInputs first requires every host operation the export calls, the
 * audio ones only with sound. It then reads size, encoder settings, chunk count, frame duration
 * and range, and derives a frame rate the movie can state. Audio parameters are read last. Each
 * unusable value throws std::runtime_error with the text shown to the host.
 */
#include "plugin/premiere/exporter/export_inputs.h"

#include "plugin/premiere/exporter/host_values.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/logging.h"
#include "movie/frame_rate_snapping.h"
#include "movie/movie_writer.h"
#include "movie/simplest_rate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// This is the upper clamp for the metadata space kept in the movie.
constexpr int kLargestMetadataReserve = 1000000;
// The importer tells its host a movie's duration in time-scale units, in 32 bits: with at most a
// million units a second, a movie may last 35 minutes and more.
constexpr int64_t kLargestExactTimeScale = 1000000;

// Stands in for a suite the host did not supply, or one without an operation the export calls.
void requireSuite(bool present, const char* name)
{
    if (!present)
        throw std::runtime_error(std::string("host suite missing: ") + name);
}

// Each operation that is later called is checked, not just the suite pointer, so a partial suite
// fails here instead of as a null call during the export.
void requireSuites(const ExportSettings& s, bool withAudio)
{
    requireSuite(s.paramSuite && s.paramSuite->GetParamValue, kPrSDKExportParamSuite);
    requireSuite(s.timeSuite && s.timeSuite->GetTicksPerSecond && s.timeSuite->GetTicksPerAudioSample,
                 kPrSDKTimeSuite);
    requireSuite(s.fileSuite && s.fileSuite->Open && s.fileSuite->Write && s.fileSuite->Seek && s.fileSuite->Close &&
                     s.fileSuite->GetPlatformPath,
                 kPrSDKExportFileSuite);
    requireSuite(s.utilitySuite && s.utilitySuite->DoMultiPassExportLoop, kPrSDKExporterUtilitySuite);
    requireSuite(s.ppixSuite && s.ppixSuite->GetPixels && s.ppixSuite->GetRowBytes, kPrSDKPPixSuite);
    // The audio suites are required only when sound is exported.
    if (!withAudio)
        return;
    requireSuite(s.sequenceAudioSuite && s.sequenceAudioSuite->MakeAudioRenderer &&
                     s.sequenceAudioSuite->ReleaseAudioRenderer && s.sequenceAudioSuite->GetAudio &&
                     s.sequenceAudioSuite->GetMaxBlip,
                 kPrSDKSequenceAudioSuite);
    requireSuite(s.audioSuite && s.audioSuite->ConvertAndInterleaveTo16BitInteger, kPrSDKAudioSuite);
    requireSuite(s.memorySuite && s.memorySuite->NewPtr && s.memorySuite->DisposePtr, kPrSDKMemoryManagerSuite);
}

void refuseUnless(bool usable, const char* text)
{
    if (!usable)
        throw std::runtime_error(text);
}

// Whole frames in the range, at the unsnapped frame duration.
int frameCount(const exDoExportRec& record, prTime ticksPerFrame)
{
    // The count is computed in double and truncated, dropping a partial last frame: 1000 ticks at
    // 300 per frame give 3 frames. The double keeps a huge range from overflowing int before the
    // check.
    const double frames = std::trunc(double(record.endTime - record.startTime) / double(ticksPerFrame));
    // A reversed range gives a negative count and is refused.
    refuseUnless(record.endTime >= record.startTime && frames >= 0.0 && frames <= double(INT_MAX),
                 "invalid export range from host");
    return int(frames);
}

void readAudio(const ExportSettings& settings, prPluginID plugin, ExportInputs& inputs)
{
    const double rate = floatParam(*settings.paramSuite, plugin, kPrAudioRatePerSecond);
    inputs.channelType = intParam(*settings.paramSuite, plugin, kPrAudioNumChannels);
    inputs.channels = GetNumberOfAudioChannels(inputs.channelType);
    // A layout other than mono, stereo or 5.1 maps to -1 and is refused here.
    refuseUnless(inputs.channels > 0, "invalid audio channel type from host");
    refuseUnless(rate >= 1.0 && rate <= double(INT_MAX), "invalid audio sample rate from host");
    // The movie gets the rate truncated to an int (44100.5 becomes 44100), while the host's
    // renderer and clock get it as float.
    inputs.sampleRate = int(rate);
    inputs.hostSampleRate = float(rate);
    prTime ticks = 0;
    // A failed query counts as 0 ticks and is refused, since the audio pass divides the range by
    // this value.
    if (settings.timeSuite->GetTicksPerAudioSample(inputs.hostSampleRate, &ticks) != prSuiteError_None)
        ticks = 0;
    refuseUnless(ticks > 0, "invalid audio sample rate from host");
    inputs.ticksPerSample = ticks;
}

} // namespace

Rational movieFrameRate(prTime ticksPerSecond, prTime ticksPerFrame)
{
    const Rational rate{ticksPerSecond, ticksPerFrame};
    const Rational snapped = SimplifyAndSnapToMpegFrameRate(rate);
    // The snapped rate is kept when its numerator fits the importer's time scale and its
    // denominator fits 32 bits.
    if (snapped.numerator <= kLargestExactTimeScale && snapped.denominator <= INT32_MAX)
        return snapped;
    // A rate whose frames do not last a whole number of ticks reaches the exporter rounded to the
    // nearest tick; the frames of the rate it stood for last within half a tick of that.
    constexpr prTime kLargestTicks = prTime(1) << 60;
    // Below 2^60, doubling a term and adding one stays within a 64-bit prTime.
    refuseUnless(ticksPerSecond < kLargestTicks && ticksPerFrame < kLargestTicks, "invalid frame rate from host");
    // A duration of d ticks stands for any true duration between d − ½ and d + ½, which as rates
    // lies between 2T/(2d+1) and 2T/(2d−1), T being ticks per second. With T = 1000 and d = 7
    // those bounds are 2000/15 and 2000/13.
    const Rational stated = simplestRateBetween({2 * ticksPerSecond, 2 * ticksPerFrame + 1},
                                                {2 * ticksPerSecond, 2 * ticksPerFrame - 1}, rate);
    // Even the simplest rate in that interval must fit 32 bits in both terms, or it is refused.
    refuseUnless(stated.numerator <= INT32_MAX && stated.denominator <= INT32_MAX, "invalid frame rate from host");
    return stated;
}

int GetNumberOfAudioChannels(int hostChannelType)
{
    switch (hostChannelType) {
    case prAudioChannelType_Mono: return 1;
    case prAudioChannelType_Stereo: return 2;
    case prAudioChannelType_51: return 6;
    // readAudio refuses the -1 answer.
    default: return -1;
    }
}

int clampMetadataReserve(int32_t requested)
{
    // Negative requests become 0, and large ones stop at kLargestMetadataReserve.
    return std::clamp(requested, 0, kLargestMetadataReserve);
}

ExportInputs readExportInputs(const ExportSettings& settings, const exDoExportRec& record)
{
    // All suites are checked before any of them is called.
    requireSuites(settings, record.exportAudio != 0);
    const PrSDKExportParamSuite& params = *settings.paramSuite;
    const prPluginID plugin = record.pluginID;
    const CodecDetails& details = CodecRegistry::details();

    ExportInputs inputs;
    inputs.ticksPerFrame = ticksParam(params, plugin, kPrVideoFPS);
    inputs.width = intParam(params, plugin, kPrVideoWidth);
    inputs.height = intParam(params, plugin, kPrVideoHeight);
    inputs.encoder = getVideoEncoderSettings(params, plugin);
    inputs.chunked = details.hasChunkCountOption;
    if (inputs.chunked) {
        const exParamValues chunkCount = paramValues(params, plugin, details.chunkCountParamId.c_str());
        // An enabled count below 1 becomes 1, and a disabled option means a single chunk. The same
        // count fills both slots of chunks.
        const uint32_t count =
            chunkCount.optionalParamEnabled == 1 ? uint32_t(std::max(1, chunkCount.value.intValue)) : 1;
        inputs.chunks = {count, count};
    }

    inputs.ticksPerSecond = ticksPerSecond(*settings.timeSuite);
    // Both counts must be positive before frameCount and movieFrameRate divide by them.
    refuseUnless(inputs.ticksPerSecond > 0 && inputs.ticksPerFrame > 0, "invalid frame rate from host");
    const Rational rate{inputs.ticksPerSecond, inputs.ticksPerFrame};
    // The frame count comes from the host's unsnapped duration, so snapping the rate never changes
    // how many frames are exported.
    inputs.frames = frameCount(record, inputs.ticksPerFrame);
    inputs.snappedRate = movieFrameRate(inputs.ticksPerSecond, inputs.ticksPerFrame);
    if (inputs.snappedRate != rate)
        KST_INFO("snapped frame rate from ", rate, " to ", inputs.snappedRate);
    checkFrameRate(inputs.snappedRate);  // a frame longer than a movie's sample can last
    inputs.frameDef =
        FrameDef(inputs.width, inputs.height, details.hostFrames16Bit ? kHostFormatPremiere16 : kHostFormatPremiere8);
    inputs.metadataReserve = clampMetadataReserve(record.reserveMetaDataBytes);

    inputs.hasAudio = record.exportAudio != 0;
    // Without sound, channels, rates and ticksPerSample all stay 0.
    if (inputs.hasAudio)
        readAudio(settings, plugin, inputs);
    return inputs;
}
