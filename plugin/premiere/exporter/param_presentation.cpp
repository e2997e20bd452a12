// exSelPostProcessParams and exSelValidateParamChanged: what the export dialog shows of each
// parameter, and the settings that follow from others.

#include "plugin/premiere/exporter/export_param_calls.h"
#include "plugin/premiere/exporter/export_params.h"
#include "plugin/premiere/exporter/export_settings.h"
#include "plugin/premiere/exporter/host_values.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/four_char_code.h"

#include <array>
#include <cstring>

namespace {

// Bounds given to both width and height by presentVideo through setRange.
constexpr int32_t kSmallestSide = 16;
constexpr int32_t kLargestSide = 16384;

// One entry of the frame-rate menu: the rate is numerator / denominator frames per second, and
// name is the label shown.
struct FrameRate {
    int64_t numerator;
    int64_t denominator;
    const char* name;
};

// Offered in this order; the NTSC-style rates use a 1001 denominator, so 29.97 is 30000 / 1001.
constexpr FrameRate kFrameRates[] = {
    {10, 1, "10"},         {15, 1, "15"},          {24000, 1001, "23.976"}, {24, 1, "24"},
    {25, 1, "25 (PAL)"},   {30000, 1001, "29.97 (NTSC)"}, {30, 1, "30"},   {50, 1, "50"},
    {60000, 1001, "59.94"}, {60, 1, "60"},
};

const CodecDetails& details()
{
    return CodecRegistry::details();
}

// Turns each rate into a frame duration in host ticks, ticksPerSecond / numerator * denominator;
// e.g. with 240000 ticks per second, 23.976 gives 240000 / 24000 * 1001 = 10010 ticks. With 0
// ticks every offered duration is 0.
std::vector<OfferedValue> frameDurations(prTime ticksPerSecond)
{
    std::vector<OfferedValue> values;
    for (const FrameRate& rate : kFrameRates)
        // The division first: every rate of the list divides the host's tick count.
        values.emplace_back(ticksValue(ticksPerSecond / rate.numerator * rate.denominator), rate.name);
    return values;
}

// Pixel aspects offered as exact ratios; each label carries the ratio's decimal value, e.g. 10 /
// 11 is 0.9091.
std::vector<OfferedValue> pixelAspects()
{
    return {{ratioValue(1, 1), "Square pixels (1.0)"},
            {ratioValue(10, 11), "D1/DV NTSC (0.9091)"},
            {ratioValue(40, 33), "D1/DV NTSC Widescreen 16:9 (1.2121)"},
            {ratioValue(768, 702), "D1/DV PAL (1.0940)"},
            {ratioValue(1024, 702), "D1/DV PAL Widescreen 16:9 (1.4587)"},
            {ratioValue(2, 1), "Anamorphic 2:1 (2.0)"},
            {ratioValue(4, 3), "HD Anamorphic 1080 (1.3333)"},
            {ratioValue(3, 2), "DVCPRO HD (1.5)"}};
}

// One entry per registered sub-type, its four-character code packed into an int by memoryOrderCode
// so that presentQuality and getVideoEncoderSettings can copy the int's bytes back into four
// characters.
std::vector<OfferedValue> subTypes()
{
    std::vector<OfferedValue> values;
    for (const auto& [code, name] : details().subTypes)
        values.emplace_back(intValue(int32_t(memoryOrderCode(code))), name);
    return values;
}

// The quality menu: each named quality level offered as an int with its name.
std::vector<OfferedValue> qualities()
{
    std::vector<OfferedValue> values;
    for (const auto& [quality, name] : details().quality.names)
        values.emplace_back(intValue(quality), name);
    return values;
}

// Reads the parameter's current values and replaces only the int bounds before writing them back,
// so the value and flags set elsewhere are kept.
void setRange(const ExportParamCalls& params, const std::string& id, int32_t min, int32_t max)
{
    exParamValues values = params.values(id);
    values.rangeMin = intValue(min);
    values.rangeMax = intValue(max);
    params.change(id, values);
}

// The quality's range and flags; with sub-types, it is disabled for one that has no quality.
void presentQuality(const ExportParamCalls& params)
{
    const QualityCodecDetails& quality = details().quality;
    // Without named levels there is no range to give, and the parameter is left untouched.
    if (quality.names.empty())
        return;
    params.name(kPrVideoQuality, "Quality");
    exParamValues values = params.values(kPrVideoQuality);
    // The bounds are the first and last keys of the names, so the range runs from the first named
    // level to the last.
    values.rangeMin = intValue(quality.names.begin()->first);
    values.rangeMax = intValue(quality.names.rbegin()->first);
    // Enabled and shown here; when the codec has no sub-types this is the final state.
    values.disabled = 0;
    values.hidden = 0;
    params.change(kPrVideoQuality, values);
    if (!details().hasSubTypes())
        return;
    // The codec parameter holds the chosen sub-type's code as an int; its four bytes are copied
    // back into characters for the lookup.
    const int32_t code = params.values(kPrVideoCodec).value.intValue;
    std::array<char, 4> subType{};
    std::memcpy(subType.data(), &code, subType.size());
    // Written a second time so that a sub-type without quality disables the parameter while the
    // range set above stays.
    values.disabled = details().hasQualityForSubType(subType) ? 0 : 1;
    params.change(kPrVideoQuality, values);
}

// Names the codec's chunk count parameter, bounds it to 1 through 64 and makes it enabled and
// visible.
void presentChunkCount(const ExportParamCalls& params)
{
    const std::string& id = details().chunkCountParamId;
    params.name(id, "Chunk count");
    exParamValues values = params.values(id);
    values.rangeMin = intValue(1);
    values.rangeMax = intValue(64);
    values.disabled = 0;
    values.hidden = 0;
    params.change(id, values);
}

// Names, ranges and menus for the video parameters. Codec is renamed "Subcodec type" and given the
// sub-type menu only when the codec has sub-types; quality gets its range and flags before its
// menu is offered, and alpha and chunk count appear only when the codec has those options.
void presentVideo(const ExportParamCalls& params, prTime ticksPerSecond)
{
    params.name(kPrVideoCodecGroup, "Video");
    params.name(kPrVideoCodec, "Codec");
    params.describe(kPrVideoCodec, "The video codec to be used for encode.");
    params.name(kPrBasicVideoGroup, "Basic video");
    params.name(kPrVideoWidth, "Width");
    params.name(kPrVideoHeight, "Height");
    setRange(params, kPrVideoWidth, kSmallestSide, kLargestSide);
    setRange(params, kPrVideoHeight, kSmallestSide, kLargestSide);
    params.name(kPrVideoAspect, "Pixel Aspect Ratio");
    params.offer(kPrVideoAspect, pixelAspects());
    params.name(kPrVideoFieldType, "Field Type");
    params.offer(kPrVideoFieldType, {{intValue(prFieldType_UpperFirst), "Upper First"},
                                     {intValue(prFieldType_LowerFirst), "Lower First"},
                                     {intValue(prFieldType_None), "None"}});
    if (details().hasSubTypes()) {
        params.name(kPrVideoCodec, "Subcodec type");
        params.offer(kPrVideoCodec, subTypes());
    }
    params.name(kPrVideoFPS, "Frame Rate (fps)");
    params.offer(kPrVideoFPS, frameDurations(ticksPerSecond));
    if (details().quality.enabled) {
        presentQuality(params);
        params.offer(kPrVideoQuality, qualities());
    }
    if (details().hasAlphaOption)
        params.name(details().alphaParamId, "Include Alpha Channel");
    params.name(details().codecGroupId, "Advanced video");
    if (details().hasChunkCountOption)
        presentChunkCount(params);
}

// Audio menus: sample rates offered as float Hz values, channels as the host's channel-type
// constants.
void presentAudio(const ExportParamCalls& params)
{
    params.name(kPrBasicAudioGroup, "Basic Audio Setings");
    params.name(kPrAudioRatePerSecond, "Sample Rate");
    params.offer(kPrAudioRatePerSecond, {{floatValue(44100.0), "44100 Hz"}, {floatValue(48000.0), "48000 Hz"}});
    params.name(kPrAudioNumChannels, "Channels");
    params.offer(kPrAudioNumChannels, {{intValue(prAudioChannelType_Mono), "Mono"},
                                       {intValue(prAudioChannelType_Stereo), "Stereo"},
                                       {intValue(prAudioChannelType_51), "5.1"}});
}

} // namespace

// Host entry for post-processing; privateData must point at the exporter's ExportSettings, and a
// null record or privateData returns exResult_OutOfMemory. Without a param suite nothing is
// presented, and without a time suite the frame durations are built from 0 ticks.
int32_t postProcessParams(exportStdParms*, exPostProcessParamsRec* record)
{
    if (!record || !record->privateData)
        return exResult_OutOfMemory;
    const auto& settings = *static_cast<const ExportSettings*>(record->privateData);
    if (!settings.paramSuite)
        return exResult_None;
    const ExportParamCalls params(*settings.paramSuite, record->pluginID);
    presentVideo(params, settings.timeSuite ? ticksPerSecond(*settings.timeSuite) : 0);
    presentAudio(params);
    return exResult_None;
}

// Re-presents quality and chunk count after any parameter change, so switching sub-type enables or
// disables quality. Unlike postProcessParams, a missing param suite returns exResult_OutOfMemory.
int32_t validateParamChanged(exportStdParms*, exParamChangedRec* record)
{
    if (!record || !record->privateData)
        return exResult_OutOfMemory;
    const auto& settings = *static_cast<const ExportSettings*>(record->privateData);
    if (!settings.paramSuite)
        return exResult_OutOfMemory;
    // Whatever changed: what depends on other parameters is set again.
    const ExportParamCalls params(*settings.paramSuite, record->pluginID);
    if (details().quality.enabled)
        presentQuality(params);
    if (details().hasChunkCountOption)
        presentChunkCount(params);
    return exResult_None;
}

// Buttons need no handling; returns exResult_None.
int32_t paramButton(exportStdParms*, exParamButtonRec*)
{
    return exResult_None;
}
