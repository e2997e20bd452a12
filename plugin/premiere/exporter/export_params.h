#pragma once

#include "platform/premiere_sdk/pr_exporter.h"

#include <cstdint>

// The exporter's parameter tree, as Premiere Pro shows it in the export dialog: declared with the
// defaults of the export source, named and given its value lists, checked after each change and
// summarised for presets. Every handler finds the instance's ExportSettings in its record; a
// record without one answers 7. The host keeps the values: nothing here remembers any.

// Declares the groups and parameters with their ranges and defaults. Always 0.
int32_t generateDefaultParams(exportStdParms* stdParms, exGenerateDefaultParamRec* record);
// Display names, ranges and value lists. Always 0.
int32_t postProcessParams(exportStdParms* stdParms, exPostProcessParamsRec* record);
// Re-applies the ranges and flags that depend on other parameters. 7 without the Export Param suite.
int32_t validateParamChanged(exportStdParms* stdParms, exParamChangedRec* record);
// The video and audio summary lines. Always 0.
int32_t getParamSummary(exportStdParms* stdParms, exParamSummaryRec* record);
// The exporter declares no button. 0.
int32_t paramButton(exportStdParms* stdParms, exParamButtonRec* record);
