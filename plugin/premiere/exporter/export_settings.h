#pragma once

#include "session/exporter.h"

#include "platform/premiere_sdk/pr_audio_suites.h"
#include "platform/premiere_sdk/pr_export_suites.h"
#include "platform/premiere_sdk/pr_memory_suite.h"
#include "platform/premiere_sdk/pr_ppix_suites.h"
#include "platform/premiere_sdk/pr_time_suite.h"
#include "platform/premiere_sdk/pr_unused_suites.h"
#include "platform/sp_basic/sp_basic_suite.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The private data of one exporter instance. It lives in a block of the host's Memory Manager
// from exSelBeginInstance to exSelEndInstance; the host hands its address back with every
// selector of the instance. A suite the host did not supply is null.
struct ExportSettings {
    using Reporter = std::function<void(const std::string&)>;

    uint32_t fileType = 0;
    std::unique_ptr<Exporter> exporter;  // only while an export runs
    SPBasicSuite* basicSuite = nullptr;
    // Post a host event; callable from any thread, export workers included.
    Reporter reportError;
    Reporter reportMessage;
    const PrSDKExporterUtilitySuite* utilitySuite = nullptr;
    const PrSDKExportParamSuite* paramSuite = nullptr;
    const PrSDKExportProgressSuite* progressSuite = nullptr;
    const PrSDKExportInfoSuite* infoSuite = nullptr;
    const PrSDKExportFileSuite* fileSuite = nullptr;
    const PrSDKErrorSuite* errorSuite = nullptr;
    const PrSDKClipRenderSuite* clipRenderSuite = nullptr;
    const PrSDKMarkerSuite* markerSuite = nullptr;
    const PrSDKPPixSuite* ppixSuite = nullptr;
    const PrSDKTimeSuite* timeSuite = nullptr;
    const PrSDKMemoryManagerSuite* memorySuite = nullptr;
    const PrSDKWindowSuite* windowSuite = nullptr;
    const PrSDKAudioSuite* audioSuite = nullptr;
    const PrSDKSequenceAudioSuite* sequenceAudioSuite = nullptr;
};

// Every suite but the memory suite, in the order they are acquired (and released).
void acquireInstanceSuites(ExportSettings& settings, const SPBasicSuite& basic);
// Releases and clears the non-null ones; the result of the last release made, 0 if none.
SPErr releaseInstanceSuites(ExportSettings& settings, const SPBasicSuite& basic);

// Binds the two reporters to the instance and the utility suite's event reporting. Without that
// operation a report goes to the log alone.
void bindReporters(ExportSettings& settings, prPluginID pluginID);
