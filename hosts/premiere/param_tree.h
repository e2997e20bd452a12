#pragma once

#include "platform/premiere_sdk/pr_export_params.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace premiere_host {

struct HostParamGroup {
    int32_t multiGroup;
    std::string id;
    std::string parent;
    std::string name;
};

struct HostParam {
    int32_t multiGroup;
    std::string id;
    std::string parent;
    int32_t type;  // exParamType_*
    int32_t flags;
    exParamValues values;
    std::string name;
    std::string description;
    std::vector<std::pair<exParamValue, std::string>> constrainedValues;
};

// The exporter's parameters as the host keeps them: multigroups holding groups and parameters
// (in creation order) under the host's top group, with values, names and value lists. The
// operations answer as the Export Param suite does: prSuiteError_NoSuchItem for an unknown
// multigroup, group or parameter. Any thread may call.
class ParamTree {
public:
    int32_t addMultiGroup();
    prSuiteError addGroup(int32_t multiGroup, const std::string& parent, const std::string& id,
                          const std::string& name);
    prSuiteError addParam(int32_t multiGroup, const std::string& parent, const exNewParamInfo& param);
    void setVersion(int32_t version);
    prSuiteError values(int32_t multiGroup, const std::string& id, exParamValues& values) const;
    prSuiteError change(int32_t multiGroup, const std::string& id, const exParamValues& values);
    // A parameter's or a group's display name.
    prSuiteError setName(int32_t multiGroup, const std::string& id, const std::string& name);
    prSuiteError setDescription(int32_t multiGroup, const std::string& id, const std::string& description);
    prSuiteError clearConstrainedValues(int32_t multiGroup, const std::string& id);
    prSuiteError addConstrainedValue(int32_t multiGroup, const std::string& id, const exParamValue& value,
                                     const std::string& name);

    // The value the user chose for a parameter of multigroup 0; a parameter the tree lacks is
    // created under the top group (multigroup 0 too, when missing).
    void setValue(const std::string& id, int32_t type, const exParamValue& value);
    void setInt(const std::string& id, int32_t value);
    void setBool(const std::string& id, bool value);
    void setTicks(const std::string& id, prTime value);
    void setFloat(const std::string& id, double value);

    std::optional<HostParam> param(const std::string& id, int32_t multiGroup = 0) const;
    std::optional<HostParamGroup> group(const std::string& id, int32_t multiGroup = 0) const;
    std::vector<HostParam> params() const;
    std::vector<HostParamGroup> groups() const;
    int32_t multiGroups() const;
    std::optional<int32_t> version() const;

private:
    // Runs `use` on a known parameter under the lock.
    template <typename Use>
    prSuiteError withParam(int32_t multiGroup, const std::string& id, Use&& use);
    HostParam* findParam(int32_t multiGroup, const std::string& id);
    const HostParam* findParam(int32_t multiGroup, const std::string& id) const;
    HostParamGroup* findGroup(int32_t multiGroup, const std::string& id);
    bool hasParent(int32_t multiGroup, const std::string& parent) const;

    mutable std::mutex mutex_;
    int32_t multiGroups_ = 0;
    std::optional<int32_t> version_;
    std::vector<HostParamGroup> groups_;
    std::vector<HostParam> params_;
};

} // namespace premiere_host
