/*
 * Wraps the host's Export Param suite for one plugin instance and one multigroup, so callers
 * declare groups and parameters, name and describe them, replace value lists and read or change
 * values without checking each suite operation themselves. A suite operation the host left null
 * turns the call into nothing, and the host's answers are dropped. The static addMultiGroup makes
 * the multigroup whose index later instances are built with. The free helpers build single value
 * records for declarations and lists.
 */
#include "plugin/premiere/exporter/export_param_calls.h"

#include "plugin/premiere/exporter/host_values.h"

#include "codec_registration/sdk_string_convert.h"

ExportParamCalls::ExportParamCalls(const PrSDKExportParamSuite& suite, prPluginID plugin, int32_t multiGroup)
    : suite_(suite), plugin_(plugin), multiGroup_(multiGroup)
{
}

int32_t ExportParamCalls::addMultiGroup(const PrSDKExportParamSuite& suite, prPluginID plugin)
{
    int32_t index = 0;
    // A missing operation and a failed one both give index 0, so the caller always gets a usable
    // multigroup index.
    if (suite.AddMultiGroup && suite.AddMultiGroup(plugin, &index) != prSuiteError_None)
        index = 0;
    return index;
}

void ExportParamCalls::addGroup(const std::string& parent, const std::string& id, const std::string& name) const
{
    if (suite_.AddParamGroup)
        suite_.AddParamGroup(plugin_, multiGroup_, parent.c_str(), id.c_str(), StringForPr(name), 0, 0, 0);
}

void ExportParamCalls::addParam(const std::string& parent, const exNewParamInfo& param) const
{
    if (suite_.AddParam)
        suite_.AddParam(plugin_, multiGroup_, parent.c_str(), &param);
}

void ExportParamCalls::setVersion(int32_t version) const
{
    if (suite_.SetParamsVersion)
        suite_.SetParamsVersion(plugin_, version);
}

void ExportParamCalls::name(const std::string& id, const std::string& name) const
{
    if (suite_.SetParamName)
        suite_.SetParamName(plugin_, multiGroup_, id.c_str(), StringForPr(name));
}

void ExportParamCalls::describe(const std::string& id, const std::string& description) const
{
    if (suite_.SetParamDescription)
        suite_.SetParamDescription(plugin_, multiGroup_, id.c_str(), StringForPr(description));
}

void ExportParamCalls::offer(const std::string& id, const std::vector<OfferedValue>& values) const
{
    // Clearing first makes the call a replacement rather than an append. Offering the same values
    // twice leaves one copy.
    if (suite_.ClearConstrainedValues)
        suite_.ClearConstrainedValues(plugin_, multiGroup_, id.c_str());
    // Without the add operation the list is left cleared rather than half rebuilt.
    if (!suite_.AddConstrainedValuePair)
        return;
    // Pairs are added in vector order, which is the order the host lists them.
    for (const auto& [value, name] : values)
        suite_.AddConstrainedValuePair(plugin_, multiGroup_, id.c_str(), &value, StringForPr(name));
}

exParamValues ExportParamCalls::values(const std::string& id) const
{
    // Reads through paramValues, so a failed or unsupported read gives an all-zero record, not
    // stale stack contents.
    return paramValues(suite_, plugin_, id.c_str(), multiGroup_);
}

void ExportParamCalls::change(const std::string& id, const exParamValues& values) const
{
    if (suite_.ChangeParam)
        suite_.ChangeParam(plugin_, multiGroup_, id.c_str(), &values);
}

exParamValue intValue(int32_t value)
{
    // Value-initialised, so every field other than the one set reads as zero.
    exParamValue v{};
    v.intValue = value;
    return v;
}

exParamValue floatValue(double value)
{
    exParamValue v{};
    v.floatValue = value;
    return v;
}

exParamValue ticksValue(prTime value)
{
    exParamValue v{};
    v.timeValue = value;
    return v;
}

exParamValue ratioValue(int32_t numerator, int32_t denominator)
{
    exParamValue v{};
    // Stored as given; a zero denominator is not checked here.
    v.ratioValue = prRatio{numerator, denominator};
    return v;
}
