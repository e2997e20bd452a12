// exSelGenerateDefaultParams: the parameter tree with its defaults taken from the export source.

#include "plugin/premiere/exporter/export_param_calls.h"
#include "plugin/premiere/exporter/export_params.h"
#include "plugin/premiere/exporter/export_settings.h"
#include "plugin/premiere/exporter/host_values.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/four_char_code.h"
#include "codec_registration/sdk_string_convert.h"

namespace {

// These are used when the source reports no width or height.
constexpr int32_t kDefaultWidth = 1920;
constexpr int32_t kDefaultHeight = 1080;
// These bounds apply to both width and height in the parameter tree.
constexpr int32_t kSmallestSide = 16;
constexpr int32_t kLargestSide = 16384;
constexpr double kDefaultSampleRate = 44100.0;

// What the export source says of itself; a property the host cannot give is 0.
struct SourceProperties {
    int32_t width = 0;
    int32_t height = 0;
    int32_t aspectNumerator = 0;
    int32_t aspectDenominator = 0;
    int32_t fieldType = 0;
    prTime frameDuration = 0;
};

// A property answered with the type it has; anything else cannot be obtained.
prTypedValue sourceProperty(const PrSDKExportInfoSuite& suite, prPluginID plugin, int32_t key, int32_t type)
{
    // The value is value-initialized, so a missing property reads as 0 in whichever member is
    // used.
    prTypedValue value{};
    // A missing operation, a failing call and a value of another type all give the zeroed value.
    if (!suite.GetExportSourceInfo || suite.GetExportSourceInfo(plugin, key, &value) != prSuiteError_None ||
        value.type != type)
        return prTypedValue{};
    return value;
}

SourceProperties readSource(const PrSDKExportInfoSuite* suite, prPluginID plugin)
{
    SourceProperties source;
    if (suite) {
        // The lambda reads a property's int32 member, which is 0 when the property is unavailable.
        const auto int32Of = [&](int32_t key) {
            return sourceProperty(*suite, plugin, key, prValueType_Int32).value.int32Value;
        };
        source.width = int32Of(exSourceInfo_VideoWidth);
        source.height = int32Of(exSourceInfo_VideoHeight);
        source.aspectNumerator = int32Of(exSourceInfo_PixelAspectNumerator);
        source.aspectDenominator = int32Of(exSourceInfo_PixelAspectDenominator);
        source.fieldType = int32Of(exSourceInfo_VideoFieldType);
        source.frameDuration =
            sourceProperty(*suite, plugin, exSourceInfo_VideoFrameDuration, prValueType_Int64).value.int64Value;
    }
    // Only width and height fall back to defaults; aspect, field type and frame duration stay 0
    // when unknown.
    if (source.width == 0)
        source.width = kDefaultWidth;
    if (source.height == 0)
        source.height = kDefaultHeight;
    return source;
}

// Every parameter is declared with struct version 1, and hidden ones with hidden set to 1. The
// identifier is converted into the struct's fixed buffer.
exNewParamInfo newParam(const std::string& id, int32_t type, exParamValue min, exParamValue max, exParamValue value,
                        int32_t flags = exParamFlag_None, bool hidden = false)
{
    exNewParamInfo param{};
    param.structVersion = 1;
    SDKStringConvert::to_buffer(id, param.identifier);
    param.paramType = type;
    param.flags = flags;
    param.paramValues.structVersion = 1;
    param.paramValues.rangeMin = min;
    param.paramValues.rangeMax = max;
    param.paramValues.value = value;
    param.paramValues.hidden = hidden ? 1 : 0;
    return param;
}

void declareVideo(const ExportParamCalls& params, const SourceProperties& source, prTime ticksPerSecond)
{
    const CodecDetails& details = CodecRegistry::details();
    // The groups form a tree under the top group: a video tab holding codec, basic and
    // codec-specific advanced groups, into which the parameters below go.
    params.addGroup(kPrTopParamGroup, kPrVideoTabGroup, "Video parameters");
    params.addGroup(kPrVideoTabGroup, kPrVideoCodecGroup, "Video");
    params.addGroup(kPrVideoTabGroup, kPrBasicVideoGroup, "Basic video");
    params.addGroup(kPrVideoTabGroup, details.codecGroupId, "Advanced video");

    const exParamValue smallest = intValue(kSmallestSide);
    const exParamValue largest = intValue(kLargestSide);
    params.addParam(kPrBasicVideoGroup,
                    newParam(kPrVideoWidth, exParamType_Int, smallest, largest, intValue(source.width)));
    params.addParam(kPrBasicVideoGroup,
                    newParam(kPrVideoHeight, exParamType_Int, smallest, largest, intValue(source.height)));
    // The alpha switch is a Bool running from 0 to 1 and is off by default.
    if (details.hasAlphaOption)
        params.addParam(kPrBasicVideoGroup,
                        newParam(details.alphaParamId, exParamType_Bool, intValue(0), intValue(1), intValue(0)));
    if (details.hasSubTypes())
        // A sub-type is chosen by its code, as the list offers it.
        params.addParam(kPrBasicVideoGroup, newParam(kPrVideoCodec, exParamType_Int, intValue(0), intValue(4),
                                                     intValue(int32_t(memoryOrderCode(details.defaultSubType)))));
    // The rate is held as a frame duration in ticks, from 1 tick up to one second. Without a time
    // suite the upper bound is 0, and an unknown source duration defaults to 0.
    params.addParam(kPrBasicVideoGroup, newParam(kPrVideoFPS, exParamType_TicksFrameRate, ticksValue(1),
                                                 ticksValue(ticksPerSecond), ticksValue(source.frameDuration)));
    // Pixel aspect is hidden and ranges from 10/11 to 2/1. It defaults to the source's ratio,
    // which is 0/0 when unknown.
    params.addParam(kPrBasicVideoGroup,
                    newParam(kPrVideoAspect, exParamType_Ratio, ratioValue(10, 11), ratioValue(2, 1),
                             ratioValue(source.aspectNumerator, source.aspectDenominator), exParamFlag_None, true));
    // An unknown field order is stated as no fields, so the hidden field-type value never holds
    // prFieldType_Unknown.
    const int32_t fieldType = source.fieldType == prFieldType_Unknown ? prFieldType_None : source.fieldType;
    params.addParam(kPrBasicVideoGroup, newParam(kPrVideoFieldType, exParamType_Int, intValue(0), intValue(0),
                                                 intValue(fieldType), exParamFlag_None, true));
    // The chunk count is optional, from 1 to 64 with a default of 1, and lives in the codec's own
    // group. readExportInputs uses its value only when the optional switch is enabled.
    if (details.hasChunkCountOption)
        params.addParam(details.codecGroupId, newParam(details.chunkCountParamId, exParamType_Int, intValue(1),
                                                       intValue(64), intValue(1), exParamFlag_Optional));
    const QualityCodecDetails& quality = details.quality;
    // Quality is offered only when the default sub-type supports it and names exist. Its range
    // runs from the first to the last key of quality.names.
    if (details.hasQualityForSubType(details.defaultSubType) && !quality.names.empty())
        params.addParam(kPrBasicVideoGroup,
                        newParam(kPrVideoQuality, exParamType_Int, intValue(quality.names.begin()->first),
                                 intValue(quality.names.rbegin()->first), intValue(quality.defaultQuality)));
}

void declareAudio(const ExportParamCalls& params)
{
    // The audio groups are declared whatever the source contains.
    params.addGroup(kPrTopParamGroup, kPrAudioTabGroup, "Audio parameters");
    // The misspelling is what hosts and saved presets know this group by.
    params.addGroup(kPrAudioTabGroup, kPrBasicAudioGroup, "Basic Audio Setings");
    // Sample rate and channel layout are both declared with a range of 0 to 0, defaulting to 44100
    // Hz and stereo.
    params.addParam(kPrBasicAudioGroup, newParam(kPrAudioRatePerSecond, exParamType_Float, floatValue(0), floatValue(0),
                                                 floatValue(kDefaultSampleRate)));
    params.addParam(kPrBasicAudioGroup, newParam(kPrAudioNumChannels, exParamType_Int, intValue(0), intValue(0),
                                                 intValue(prAudioChannelType_Stereo)));
}

} // namespace

int32_t generateDefaultParams(exportStdParms*, exGenerateDefaultParamRec* record)
{
    // Without the record or its private settings the selector answers exResult_OutOfMemory.
    if (!record || !record->privateData)
        return exResult_OutOfMemory;
    const auto& settings = *static_cast<const ExportSettings*>(record->privateData);
    const prPluginID plugin = record->pluginID;
    const SourceProperties source = readSource(settings.infoSuite, plugin);
    // Without a param suite nothing is declared, yet the call still reports success.
    if (!settings.paramSuite)
        return exResult_None;

    // The multi-group is created first, and its result is handed to the ExportParamCalls that
    // every later declaration goes through.
    const ExportParamCalls params(*settings.paramSuite, plugin,
                                  ExportParamCalls::addMultiGroup(*settings.paramSuite, plugin));
    // Without a time suite the frame-rate maximum becomes 0.
    declareVideo(params, source, settings.timeSuite ? ticksPerSecond(*settings.timeSuite) : 0);
    declareAudio(params);
    params.setVersion(CodecRegistry::details().paramsVersion);
    return exResult_None;
}
