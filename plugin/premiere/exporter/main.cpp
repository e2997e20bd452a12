// The exporter's entry: Premiere Pro calls xSDKExport with a selector and that selector's record
// for every step of the exporter's life.

#include "plugin/premiere/exporter/bit_rate_estimate.h"
#include "plugin/premiere/exporter/export_params.h"
#include "plugin/premiere/exporter/export_render.h"
#include "plugin/premiere/exporter/export_settings.h"
#include "plugin/premiere/exporter/host_values.h"
#include "plugin/premiere/exporter/presets.h"
#include "plugin/premiere/exporter/video_encoder_settings.h"
#include "plugin/premiere/host_suites.h"
#include "plugin/premiere/selector_barrier.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/four_char_code.h"
#include "codec_registration/logging.h"
#include "codec_registration/sdk_string_convert.h"

#include "platform/premiere_sdk/pr_exporter.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

constexpr int32_t kExporterInterfaceVersion = 10;

// Tells the host about the one exporter in the bundle: the host asks with rising request indices
// until it gets exResult_IterateExporterDone.
int32_t startup(exportStdParms*, exExporterInfoRec* info)
{
    if (!info)
        return exResult_OutOfMemory;
    // The bundle describes exactly one exporter.
    if (info->requestIndex != 0)
        return exResult_IterateExporterDone;

    checkPresetsInstalled();
    // Builds the codec registry before its details are read, since shutdown resets it and startup
    // may come after.
    CodecRegistry::codec();
    const CodecDetails& details = CodecRegistry::details();
    info->fileType = memoryOrderCode(details.fileType);
    SDKStringConvert::to_buffer(CodecRegistry::logName(), info->fileTypeName);
    SDKStringConvert::to_buffer(details.extension, info->defaultExtension);
    info->classID = memoryOrderCode(details.fourCC);
    info->requestIndex = 0;
    info->wantsNoProgressBar = 0;
    info->hideInInterface = 0;
    // Matches doExport, which answers at once without exporting when no video is asked for.
    info->doesNotSupportAudioOnly = 1;
    info->canExportVideo = 1;
    info->canExportAudio = 1;
    info->singleFrameOnly = 0;
    info->interfaceVersion = kExporterInterfaceVersion;
    info->cacheable = 0;
    info->canConformToMatchParams = 1;
    info->canEmbedCaptions = 0;
    return exResult_IterateExporter;
}

// Undoes a half-made instance: every suite acquired, the record and its block.
void abandonInstance(ExportSettings* settings, void* block, const SPBasicSuite& basic)
{
    // The memory suite pointer is read before the record is destroyed, since the record is its
    // only holder.
    const PrSDKMemoryManagerSuite* memory = settings->memorySuite;
    releaseInstanceSuites(*settings, basic);
    settings->~ExportSettings();
    // The block is freed before the memory suite is released, since DisposePtr is one of its
    // operations.
    memory->DisposePtr(static_cast<prPtr>(block));
    releaseSuite(basic, kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion);
}

// Creates the instance's settings in a block of host memory and gives its address to the host
// through privateData. On any failure, everything acquired so far is given back.
int32_t beginInstance(exportStdParms* stdParms, exExporterInstanceRec* instance)
{
    SPBasicSuite* basic = basicSuiteOf(stdParms);
    if (!basic || !instance)
        return exResult_OutOfMemory;
    const auto* memory =
        acquireSuite<PrSDKMemoryManagerSuite>(*basic, kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion);
    if (!memory)
        return exResult_OutOfMemory;
    // Both NewPtr and DisposePtr must exist; a block the plugin could not free is never taken.
    void* block = memory->NewPtr && memory->DisposePtr ? memory->NewPtr(sizeof(ExportSettings)) : nullptr;
    // A block that is not aligned for ExportSettings cannot hold one, so it is given back.
    if (!block || reinterpret_cast<uintptr_t>(block) % alignof(ExportSettings) != 0) {
        if (block)
            memory->DisposePtr(static_cast<prPtr>(block));
        releaseSuite(*basic, kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion);
        return exResult_OutOfMemory;
    }

    // Placement new in the host's block; endInstance and abandonInstance call the destructor by
    // hand.
    auto* settings = new (block) ExportSettings;
    settings->fileType = instance->fileType;
    settings->basicSuite = basic;
    settings->memorySuite = memory;
    acquireInstanceSuites(*settings, *basic);
    try {
        // Assigning the reporters can throw, for example on allocation; the half-made instance is
        // then undone and the exception passes on.
        bindReporters(*settings, instance->pluginID);
    } catch (...) {
        abandonInstance(settings, block, *basic);
        throw;
    }
    // privateData is set only once the instance is complete, so a failed beginInstance leaves the
    // host nothing to end.
    instance->privateData = settings;
    return exResult_None;
}

int32_t endInstance(exportStdParms* stdParms, exExporterInstanceRec* instance)
{
    const SPBasicSuite* basic = basicSuiteOf(stdParms);
    // Nothing to undo, so it is not an error.
    if (!instance || !instance->privateData || !basic)
        return exResult_None;
    auto* settings = static_cast<ExportSettings*>(instance->privateData);
    // Instance suites go first; the memory suite is still needed to free the block.
    int32_t result = releaseInstanceSuites(*settings, *basic);
    const PrSDKMemoryManagerSuite* memory = settings->memorySuite;
    settings->~ExportSettings();
    if (memory) {
        memory->DisposePtr(static_cast<prPtr>(instance->privateData));
        // When memory is present, the memory suite's release replaces the earlier result as the
        // answer.
        result = releaseSuite(*basic, kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion);
    }
    return result;
}

// Reports the frame size, rate and sound the current parameters produce, and an estimated bit
// rate.
int32_t queryOutputSettings(exportStdParms*, exQueryOutputSettingsRec* query)
{
    if (!query || !query->privateData)
        return exResult_OutOfMemory;
    const auto& settings = *static_cast<const ExportSettings*>(query->privateData);
    // Checked before anything is written: a refused query leaves the record as it was.
    if ((query->exportVideo || query->exportAudio) && !settings.paramSuite)
        return exResult_OutOfMemory;
    if (query->exportVideo && !settings.timeSuite)
        return exResult_OutOfMemory;

    const prPluginID plugin = query->pluginID;
    if (query->exportVideo) {
        const PrSDKExportParamSuite& params = *settings.paramSuite;
        query->videoWidth = intParam(params, plugin, kPrVideoWidth);
        query->videoHeight = intParam(params, plugin, kPrVideoHeight);
        query->videoFrameRate = ticksParam(params, plugin, kPrVideoFPS);
        query->pixelAspectNumerator = 1;
        query->pixelAspectDenominator = 1;
        query->fieldType = prFieldType_None;
        const VideoEncoderSettings encoder = getVideoEncoderSettings(params, plugin);
        const double bytesPerPixel = CodecRegistry::getPixelFormatSize(encoder.alpha, encoder.subType, encoder.quality);
        // Bytes per pixel depend on alpha, subtype and quality, so the estimate follows the chosen
        // encoding. The tick rate may be 0 when the time suite does not answer.
        query->estimatedBitRate = estimateBitRate(query->videoWidth, query->videoHeight,
                                                  ticksPerSecond(*settings.timeSuite), query->videoFrameRate,
                                                  bytesPerPixel);
    }
    if (query->exportAudio) {
        // Channels are reported as the parameter's integer value.
        query->audioSampleRate = floatParam(*settings.paramSuite, plugin, kPrAudioRatePerSecond);
        query->audioChannelType = intParam(*settings.paramSuite, plugin, kPrAudioNumChannels);
        query->audioSampleType = prAudioSampleType_16Bit;  // what the export writes
    }
    return exResult_None;
}

int32_t fileExtension(exportStdParms*, exQueryExportFileExtensionRec* query)
{
    if (!query)
        return exResult_OutOfMemory;
    // As in startup, the registry is built before its details are read.
    CodecRegistry::codec();
    SDKStringConvert::to_buffer(CodecRegistry::details().extension, query->fileExtension);
    return exResult_None;
}

// Turns the host's untyped param1 into the selector's record type.
template <typename Record>
Record* recordOf(void* param)
{
    return static_cast<Record*>(param);
}

// A selector's handler over its own record.
template <typename Record, int32_t (*handler)(exportStdParms*, Record*)>
int32_t handle(exportStdParms* stdParms, void* record)
{
    return handler(stdParms, recordOf<Record>(record));
}

// Logs and resets the registry, then answers exResult_Unsupported.
int32_t shutdown(exportStdParms*, void*)
{
    KST_INFO("Premiere plugin shutdown");
    // A selector that needs the registry later builds a new one.
    CodecRegistry::codec().reset();
    return exResult_Unsupported;
}

// Accepts every output settings check without looking at the record.
int32_t answerNone(exportStdParms*, void*)
{
    return exResult_None;
}

// One table entry: the selector, the name logged when it is dispatched, and its handler over the
// untyped record.
struct Selector {
    int32_t selector;
    const char* name;
    int32_t (*handle)(exportStdParms*, void* record);
};

// Non-capturing lambdas convert to the entry's function pointer. The lambdas and handle play the
// same role; the lambdas also let startup log first.
const Selector kSelectors[] = {
    {exSelStartup, "exSelStartup",
     [](exportStdParms* stdParms, void* record) {
         KST_INFO("Premiere plugin startup");
         return startup(stdParms, recordOf<exExporterInfoRec>(record));
     }},
    {exSelShutdown, "exSelShutdown", &shutdown},
    {exSelBeginInstance, "exSelBeginInstance",
     [](exportStdParms* stdParms, void* record) {
         return beginInstance(stdParms, recordOf<exExporterInstanceRec>(record));
     }},
    {exSelGenerateDefaultParams, "exSelGenerateDefaultParams",
     &handle<exGenerateDefaultParamRec, &generateDefaultParams>},
    {exSelPostProcessParams, "exSelPostProcessParams", &handle<exPostProcessParamsRec, &postProcessParams>},
    {exSelValidateParamChanged, "exSelValidateParamChanged", &handle<exParamChangedRec, &validateParamChanged>},
    {exSelGetParamSummary, "exSelGetParamSummary", &handle<exParamSummaryRec, &getParamSummary>},
    {exSelParamButton, "exSelParamButton", &handle<exParamButtonRec, &paramButton>},
    {exSelEndInstance, "exSelEndInstance",
     [](exportStdParms* stdParms, void* record) {
         return endInstance(stdParms, recordOf<exExporterInstanceRec>(record));
     }},
    {exSelExport, "exSelExport", &handle<exDoExportRec, &doExport>},
    {exSelQueryExportFileExtension, "exSelQueryExportFileExtension",
     [](exportStdParms* stdParms, void* record) {
         return fileExtension(stdParms, recordOf<exQueryExportFileExtensionRec>(record));
     }},
    {exSelQueryOutputSettings, "exSelQueryOutputSettings",
     [](exportStdParms* stdParms, void* record) {
         return queryOutputSettings(stdParms, recordOf<exQueryOutputSettingsRec>(record));
     }},
    {exSelValidateOutputSettings, "exSelValidateOutputSettings", &answerNone},
};

int32_t dispatch(int32_t selector, exportStdParms* stdParms, void* param1)
{
    // A linear search; the first entry with the selector wins.
    for (const Selector& known : kSelectors) {
        if (known.selector == selector) {
            KST_DEBUG(known.name);
            return known.handle(stdParms, param1);
        }
    }
    KST_DEBUG("selector unhandled");
    // Selectors missing from the table are declined rather than treated as errors.
    return exResult_Unsupported;
}

int32_t wrapped_xSDKExport(int32_t selector, exportStdParms* stdParms, void* param1, void*)
{
    // Even the selector line is written inside the barrier: a failure to log must not reach the
    // host.
    return guardSelector(exResult_OtherError, [&] {
        KST_DEBUG("xSDKExport selector=", selector);
        return dispatch(selector, stdParms, param1);
    });
}

} // namespace

// The exported entry the host calls for every selector; param2 is not used.
int32_t xSDKExport(int32_t selector, exportStdParms* stdParms, void* param1, void* param2)
{
    return wrapped_xSDKExport(selector, stdParms, param1, param2);
}
