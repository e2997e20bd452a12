/*
 * Manages the suites and the event reporters of one exporter instance. A single ordered list of
 * the instance's suites drives both acquisition and release, so the two always visit the same
 * suites in the same order; the memory suite is not in it. The reporters capture only the plugin
 * ID and the host's event function, so they do not refer back to the settings record, and without
 * that function they write to the log.
 */
#include "plugin/premiere/exporter/export_settings.h"

#include "plugin/premiere/host_suites.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/logging.h"
#include "codec_registration/sdk_string_convert.h"

namespace {

// The one list of instance suites; each entry gives the settings member, its suite name and its
// version.
template <typename Visit>
void forEachInstanceSuite(ExportSettings& s, Visit&& visit)
{
    visit(s.utilitySuite, kPrSDKExporterUtilitySuite, kPrSDKExporterUtilitySuiteVersion);
    visit(s.paramSuite, kPrSDKExportParamSuite, kPrSDKExportParamSuiteVersion);
    visit(s.progressSuite, kPrSDKExportProgressSuite, kPrSDKExportProgressSuiteVersion);
    visit(s.fileSuite, kPrSDKExportFileSuite, kPrSDKExportFileSuiteVersion);
    visit(s.infoSuite, kPrSDKExportInfoSuite, kPrSDKExportInfoSuiteVersion);
    visit(s.errorSuite, kPrSDKErrorSuite, kPrSDKErrorSuiteVersion);
    visit(s.clipRenderSuite, kPrSDKClipRenderSuite, kPrSDKClipRenderSuiteVersion);
    visit(s.markerSuite, kPrSDKMarkerSuite, kPrSDKMarkerSuiteVersion);
    visit(s.ppixSuite, kPrSDKPPixSuite, kPrSDKPPixSuiteVersion);
    visit(s.timeSuite, kPrSDKTimeSuite, kPrSDKTimeSuiteVersion);
    visit(s.windowSuite, kPrSDKWindowSuite, kPrSDKWindowSuiteVersion);
    visit(s.audioSuite, kPrSDKAudioSuite, kPrSDKAudioSuiteVersion);
    visit(s.sequenceAudioSuite, kPrSDKSequenceAudioSuite, kPrSDKSequenceAudioSuiteVersion);
}

using ReportEvent = decltype(PrSDKExporterUtilitySuite::ReportEvent);

// A null event function sends the report to the log as a warning instead.
void postEvent(prPluginID pluginID, ReportEvent report, const std::string& title, const std::string& text)
{
    if (!report) {
        KST_WARNING("no host event reporting - ", title, ": ", text);
        return;
    }
    report(pluginID, prEventType_Error, StringForPr(title), StringForPr(text));
}

} // namespace

void acquireInstanceSuites(ExportSettings& settings, const SPBasicSuite& basic)
{
    forEachInstanceSuite(settings, [&](auto*& suite, const char* name, int32_t version) {
        using Suite = std::remove_const_t<std::remove_pointer_t<std::remove_reference_t<decltype(suite)>>>;
        suite = acquireSuite<Suite>(basic, name, version);
    });
}

SPErr releaseInstanceSuites(ExportSettings& settings, const SPBasicSuite& basic)
{
    SPErr result = kSPNoError;
    forEachInstanceSuite(settings, [&](auto*& suite, const char* name, int32_t version) {
        // Suites the host never supplied are skipped, so they are not released.
        if (!suite)
            return;
        // Each release overwrites result, so the last release made decides the answer.
        result = releaseSuite(basic, name, version);
        // Cleared so a second release pass skips the suite.
        suite = nullptr;
    });
    return result;
}

void bindReporters(ExportSettings& settings, prPluginID pluginID)
{
    // The event function is read once here; without the utility suite both reporters log.
    const ReportEvent report = settings.utilitySuite ? settings.utilitySuite->ReportEvent : nullptr;
    // The capture is by value: a reporter stays valid when called from export workers.
    settings.reportError = [pluginID, report](const std::string& text) {
        postEvent(pluginID, report, CodecRegistry::logName() + " - ERROR", text);
    };
    settings.reportMessage = [pluginID, report](const std::string& text) {
        postEvent(pluginID, report, CodecRegistry::logName(), text);
    };
}
