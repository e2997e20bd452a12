#include "plugin/after_effects/render_settings.h"

#include "codec_registration/logging.h"
#include "movie/frame_rate_snapping.h"
#include "movie/movie_writer.h"
#include "movie/simplest_rate.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace {

constexpr A_long kLargestSide = 32768;
constexpr int64_t kFixedOne = 65536;
// The mov muxer warns that a track counted in more units a second may not play in QuickTime.
constexpr int64_t kLargestExactTimeScale = 100000;

// A host call made only while nothing has failed yet.
template <typename Call>
void query(A_Err& err, Call&& call)
{
    if (!err)
        err = call();
}

void checkSides(const RenderSettings& settings)
{
    if (settings.width < 1 || settings.width > kLargestSide || settings.height < 1 || settings.height > kLargestSide)
        throw std::runtime_error("unsupported frame size");
}

Rational movieRateOf(A_Fixed framesPerSecond)
{
    if (framesPerSecond <= 0)
        throw std::runtime_error("unsupported frame rate");
    const Rational hostRate{framesPerSecond, kFixedOne};
    Rational movieRate = SimplifyAndSnapToMpegFrameRate(hostRate);
    // The host's 16.16 rate is its composition's rate rounded to a 65536th of a frame a second. A
    // composition at 100/7 fps gives 936229/65536: a time scale of 936229 units a second, more than
    // a movie track takes (the muxer warns that QuickTime may not play it) and 65536 units a frame,
    // so that the importer's 32-bit duration would end after 32767 frames. Only for such terms does
    // the movie state the simplest rate that rounds to the host's, the composition's; every other
    // rate is stated as the host gave it, however slow (1/65536 is one frame in 65536 s).
    if (!isStandardFrameRate(movieRate) && movieRate.numerator > kLargestExactTimeScale)
        movieRate = simplestRateBetween({2 * int64_t(framesPerSecond) - 1, 2 * kFixedOne},
                                        {2 * int64_t(framesPerSecond) + 1, 2 * kFixedOne}, hostRate);
    if (movieRate != hostRate)
        KST_INFO("snapped frame rate from ", hostRate, " to ", movieRate);
    return movieRate;
}

// The host's sound as the movie stores it. Host encoding 1 is unsigned PCM and other integer
// codes signed; floating-point samples would be written as integers, a noise reported as sound.
std::optional<AudioDef> soundOf(const RenderSettings& settings)
{
    if (!(settings.soundRate > 0))
        return std::nullopt;
    if (settings.soundRate < 1 || settings.soundRate > INT_MAX)
        throw std::runtime_error("unsupported sound rate");
    if (settings.soundEncoding == AEIO_E_SIGNED_FLOAT)
        throw std::runtime_error("unsupported sound encoding");
    AudioDef sound;
    sound.channels = settings.soundChannels;
    sound.sampleRate = int(settings.soundRate);
    sound.bytesPerSample = settings.soundSampleSize;
    sound.encoding = settings.soundEncoding == AEIO_E_UNSIGNED_PCM ? kAudioUnsigned : kAudioSigned;
    checkAudioFormat(sound.channels, sound.sampleRate, sound.bytesPerSample, sound.encoding);
    return sound;
}

int clampedQuality(int quality, const QualityCodecDetails& qualities)
{
    if (qualities.names.empty())
        return quality;
    return std::clamp(quality, qualities.names.begin()->first, qualities.names.rbegin()->first);
}

} // namespace

A_Err readRenderSettings(const AEGP_SuiteHandler& suites, AEIO_OutSpecH outSpec, RenderSettings& settings)
{
    const AEGP_IOOutSuite7& io = *suites.IOOutSuite4();
    A_Err err = A_Err_NONE;
    query(err, [&] { return io.AEGP_GetOutSpecDuration(outSpec, &settings.duration); });
    query(err, [&] { return io.AEGP_GetOutSpecDimensions(outSpec, &settings.width, &settings.height); });
    query(err, [&] { return io.AEGP_GetOutSpecDepth(outSpec, &settings.depth); });
    query(err, [&] { return io.AEGP_GetOutSpecSoundRate(outSpec, &settings.soundRate); });
    query(err, [&] { return io.AEGP_GetOutSpecFPS(outSpec, &settings.framesPerSecond); });
    if (err || !(settings.soundRate > 0))
        return err;
    query(err, [&] { return io.AEGP_GetOutSpecSoundChannels(outSpec, &settings.soundChannels); });
    query(err, [&] { return io.AEGP_GetOutSpecSoundSampleSize(outSpec, &settings.soundSampleSize); });
    query(err, [&] { return io.AEGP_GetOutSpecSoundEncoding(outSpec, &settings.soundEncoding); });
    return err;
}

std::optional<HostFrameFormat> hostFormatOfDepth(A_short depth, CodecAlpha& alpha)
{
    struct Depth {
        A_short bitsPerPixel;
        HostFrameFormat format;
        CodecAlpha alpha;
    };
    static constexpr Depth kDepths[] = {
        {24, kHostFormatAfterEffects8, kCodecAlphaNone},      {32, kHostFormatAfterEffects8, kCodecAlphaPresent},
        {48, kHostFormatAfterEffects16, kCodecAlphaNone},     {64, kHostFormatAfterEffects16, kCodecAlphaPresent},
        {96, kHostFormatAfterEffectsFloat, kCodecAlphaNone},  {128, kHostFormatAfterEffectsFloat, kCodecAlphaPresent},
    };
    for (const Depth& known : kDepths) {
        if (known.bitsPerPixel == depth) {
            alpha = known.alpha;
            return known.format;
        }
    }
    return std::nullopt;
}

int frameCountOf(const A_Time& duration, A_Fixed framesPerSecond)
{
    // The 16.16 division truncates first, as the host counts.
    return int(int64_t(duration.value) * int64_t(framesPerSecond) / kFixedOne / int64_t(duration.scale));
}

MovieSettings movieSettingsFrom(const RenderSettings& settings, const OutputOptions& options,
                                const CodecDetails& details)
{
    MovieSettings movie;
    const std::optional<HostFrameFormat> format = hostFormatOfDepth(settings.depth, movie.alpha);
    if (!format)
        throw std::runtime_error("unsupported depth");
    checkSides(settings);
    movie.frame = FrameDef(settings.width, settings.height, *format);
    movie.quality = clampedQuality(options.quality, details.quality);
    movie.frameRate = movieRateOf(settings.framesPerSecond);
    if (settings.duration.scale == 0)
        throw std::runtime_error("unsupported duration");
    movie.frames = frameCountOf(settings.duration, settings.framesPerSecond);
    movie.sound = soundOf(settings);
    movie.subType = details.hasSubTypes() ? options.subType : details.fourCC;
    movie.chunked = details.hasChunkCountOption;
    movie.chunks = {uint32_t(options.chunkCount), uint32_t(options.chunkCount)};
    return movie;
}
