#pragma once

#include "platform/premiere_sdk/pr_export_suites.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One value of a parameter's list, with the name the host shows for it.
using OfferedValue = std::pair<exParamValue, std::string>;

// The exporter's calls of the host's Export Param suite for one instance and one multigroup. The
// host's answers are not examined, as nothing the exporter does depends on them; an operation
// the host lacks is skipped.
class ExportParamCalls {
public:
    ExportParamCalls(const PrSDKExportParamSuite& suite, prPluginID plugin, int32_t multiGroup = 0);

    // A new multigroup; its index, or 0 when the host gives none.
    static int32_t addMultiGroup(const PrSDKExportParamSuite& suite, prPluginID plugin);

    void addGroup(const std::string& parent, const std::string& id, const std::string& name) const;
    void addParam(const std::string& parent, const exNewParamInfo& param) const;
    void setVersion(int32_t version) const;
    // Names a parameter or a group.
    void name(const std::string& id, const std::string& name) const;
    void describe(const std::string& id, const std::string& description) const;
    // Replaces the parameter's list with these values, in this order.
    void offer(const std::string& id, const std::vector<OfferedValue>& values) const;
    // The value record; all zero when the host does not answer.
    exParamValues values(const std::string& id) const;
    void change(const std::string& id, const exParamValues& values) const;

private:
    const PrSDKExportParamSuite& suite_;
    prPluginID plugin_;
    int32_t multiGroup_;
};

// Value records as the parameter declarations and lists need them.
exParamValue intValue(int32_t value);
exParamValue floatValue(double value);
exParamValue ticksValue(prTime value);
exParamValue ratioValue(int32_t numerator, int32_t denominator);
