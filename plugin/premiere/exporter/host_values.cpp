/*
 * Reads the exporter's parameter values and the host's clock rate, so that a missing operation or
 * a failed read gives zeros rather than stack contents.
 */
#include "plugin/premiere/exporter/host_values.h"

exParamValues paramValues(const PrSDKExportParamSuite& suite, prPluginID plugin, const char* paramID,
                          int32_t multiGroup)
{
    // Zero-initialised, so a missing GetParamValue leaves the record all zero.
    exParamValues values{};
    if (suite.GetParamValue && suite.GetParamValue(plugin, multiGroup, paramID, &values) != prSuiteError_None)
        values = exParamValues{};
    return values;
}

int32_t intParam(const PrSDKExportParamSuite& suite, prPluginID plugin, const char* paramID)
{
    // Reads multigroup 0, where every parameter is declared.
    return paramValues(suite, plugin, paramID).value.intValue;
}

prTime ticksParam(const PrSDKExportParamSuite& suite, prPluginID plugin, const char* paramID)
{
    return paramValues(suite, plugin, paramID).value.timeValue;
}

double floatParam(const PrSDKExportParamSuite& suite, prPluginID plugin, const char* paramID)
{
    return paramValues(suite, plugin, paramID).value.floatValue;
}

prTime ticksPerSecond(const PrSDKTimeSuite& suite)
{
    prTime ticks = 0;
    // A failure may have written ticks, so it is set back to 0.
    if (suite.GetTicksPerSecond && suite.GetTicksPerSecond(&ticks) != prSuiteError_None)
        ticks = 0;
    return ticks;
}
