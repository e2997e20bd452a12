#pragma once

#include "platform/premiere_sdk/pr_audio_suites.h"
#include "platform/premiere_sdk/pr_export_suites.h"
#include "platform/premiere_sdk/pr_importer.h"
#include "platform/premiere_sdk/pr_memory_suite.h"
#include "platform/premiere_sdk/pr_ppix_suites.h"
#include "platform/premiere_sdk/pr_time_suite.h"
#include "platform/sp_basic/sp_basic_suite.h"

namespace premiere_host {

// The tables of plain functions behind each suite; each finds the current host.
SPBasicSuite& basicSuiteTable();
const PrSDKMemoryManagerSuite& memoryManagerSuiteTable();
piMemoryFuncs& importerMemoryFuncsTable();
piUtilityFuncs& importerUtilityFuncsTable();
const PrSDKTimeSuite& timeSuiteTable();
const PrSDKPPixSuite& ppixSuiteTable();
const PrSDKPPixCreatorSuite& ppixCreatorSuiteTable();
const PrSDKExportParamSuite& exportParamSuiteTable();
const PrSDKExportInfoSuite& exportInfoSuiteTable();
const PrSDKExportProgressSuite& exportProgressSuiteTable();
const PrSDKExportFileSuite& exportFileSuiteTable();
const PrSDKExporterUtilitySuite& exporterUtilitySuiteTable();
const PrSDKAudioSuite& audioSuiteTable();
const PrSDKSequenceAudioSuite& sequenceAudioSuiteTable();
// A suite that plug-ins only acquire and release: an address of its own, with nothing behind it.
const void* opaqueSuite(const char* name);

} // namespace premiere_host
