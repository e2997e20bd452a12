#pragma once

#include "platform/premiere_sdk/pr_export_suites.h"
#include "platform/premiere_sdk/pr_time_suite.h"

#include <cstdint>

// Values the exporter reads from the host: its parameters and the clock rate. Everything the
// exporter declares lives in multigroup 0, the one multigroup it creates.

// The value record of a parameter. One the host does not know, or a read that fails, reads as all
// zero: no field is ever left as the stack held it.
exParamValues paramValues(const PrSDKExportParamSuite& suite, prPluginID plugin, const char* paramID,
                          int32_t multiGroup = 0);

int32_t intParam(const PrSDKExportParamSuite& suite, prPluginID plugin, const char* paramID);
prTime ticksParam(const PrSDKExportParamSuite& suite, prPluginID plugin, const char* paramID);
double floatParam(const PrSDKExportParamSuite& suite, prPluginID plugin, const char* paramID);

// The host's ticks per second; 0 when the host does not answer.
prTime ticksPerSecond(const PrSDKTimeSuite& suite);
