/*
 * Keeps the exporter's tree in two vectors, one of groups and one of parameters, each entry tagged
 * with its multigroup and parent id, and searches them linearly under a single mutex. The
 * suite-style operations build and edit the tree and answer with suite error codes. The setX
 * helpers let a test set values in multigroup 0 directly. Readers get copies, never pointers into
 * the vectors.
 */
#include "hosts/premiere/param_tree.h"

#include <algorithm>
#include <cstring>

namespace premiere_host {

namespace {
bool knownType(int32_t type)
{
    // Only these five types are accepted by addParam; any other is an invalid parameter.
    return type == exParamType_Bool || type == exParamType_Int || type == exParamType_Float ||
           type == exParamType_TicksFrameRate || type == exParamType_Ratio;
}
} // namespace

template <typename Use>
prSuiteError ParamTree::withParam(int32_t multiGroup, const std::string& id, Use&& use)
{
    std::lock_guard<std::mutex> lock(mutex_);
    HostParam* p = findParam(multiGroup, id);
    if (!p)
        return prSuiteError_NoSuchItem;
    use(*p);
    return prSuiteError_None;
}

int32_t ParamTree::addMultiGroup()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Multigroups are numbered from 0 in creation order: the first call returns 0 and the next 1.
    // Only numbers below the count are valid.
    return multiGroups_++;
}

bool ParamTree::hasParent(int32_t multiGroup, const std::string& parent) const
{
    // The top group is a valid parent in every multigroup. Otherwise only a group of the same
    // multigroup qualifies, never a parameter.
    return parent == kPrTopParamGroup || std::any_of(groups_.begin(), groups_.end(), [&](const HostParamGroup& g) {
               return g.multiGroup == multiGroup && g.id == parent;
           });
}

HostParam* ParamTree::findParam(int32_t multiGroup, const std::string& id)
{
    // The pointers returned point into the vector and go stale at the next push_back, so callers
    // use them only while holding the lock.
    for (HostParam& p : params_)
        if (p.multiGroup == multiGroup && p.id == id)
            return &p;
    return nullptr;
}

const HostParam* ParamTree::findParam(int32_t multiGroup, const std::string& id) const
{
    // The non-const search only reads, so this forwards to it.
    return const_cast<ParamTree*>(this)->findParam(multiGroup, id);
}

HostParamGroup* ParamTree::findGroup(int32_t multiGroup, const std::string& id)
{
    for (HostParamGroup& g : groups_)
        if (g.multiGroup == multiGroup && g.id == id)
            return &g;
    return nullptr;
}

prSuiteError ParamTree::addGroup(int32_t multiGroup, const std::string& parent, const std::string& id,
                                 const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (multiGroup < 0 || multiGroup >= multiGroups_ || !hasParent(multiGroup, parent))
        return prSuiteError_NoSuchItem;
    // Groups and parameters share one id space within a multigroup, so an id taken by either is
    // rejected, as are the empty id and the top group's id.
    if (id.empty() || id == kPrTopParamGroup || findGroup(multiGroup, id) || findParam(multiGroup, id))
        return prSuiteError_InvalidParameter;
    groups_.push_back({multiGroup, id, parent, name});
    return prSuiteError_None;
}

prSuiteError ParamTree::addParam(int32_t multiGroup, const std::string& parent, const exNewParamInfo& param)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The identifier is a fixed array that may lack a terminator; strnlen keeps the read inside
    // it.
    const std::string id(param.identifier, strnlen(param.identifier, sizeof param.identifier));
    if (multiGroup < 0 || multiGroup >= multiGroups_ || !hasParent(multiGroup, parent))
        return prSuiteError_NoSuchItem;
    // A length equal to the array size means no terminator was found, so the id is refused instead
    // of being cut short.
    if (id.empty() || id.size() == sizeof param.identifier || !knownType(param.paramType) ||
        findParam(multiGroup, id) || findGroup(multiGroup, id))
        return prSuiteError_InvalidParameter;
    // Name, description and value list start empty; the values are stored as the plug-in gave
    // them.
    params_.push_back({multiGroup, id, parent, param.paramType, param.flags, param.paramValues, {}, {}, {}});
    return prSuiteError_None;
}

void ParamTree::setVersion(int32_t version)
{
    std::lock_guard<std::mutex> lock(mutex_);
    version_ = version;
}

prSuiteError ParamTree::values(int32_t multiGroup, const std::string& id, exParamValues& values) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const HostParam* p = findParam(multiGroup, id);
    if (!p)
        return prSuiteError_NoSuchItem;
    values = p->values;
    return prSuiteError_None;
}

prSuiteError ParamTree::change(int32_t multiGroup, const std::string& id, const exParamValues& values)
{
    return withParam(multiGroup, id, [&](HostParam& p) { p.values = values; });
}

prSuiteError ParamTree::setName(int32_t multiGroup, const std::string& id, const std::string& name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Parameters are searched before groups. This matters only when setValue has created a
    // parameter with a group's id.
    if (HostParam* p = findParam(multiGroup, id)) {
        p->name = name;
        return prSuiteError_None;
    }
    if (HostParamGroup* g = findGroup(multiGroup, id)) {
        g->name = name;
        return prSuiteError_None;
    }
    return prSuiteError_NoSuchItem;
}

prSuiteError ParamTree::setDescription(int32_t multiGroup, const std::string& id, const std::string& description)
{
    return withParam(multiGroup, id, [&](HostParam& p) { p.description = description; });
}

prSuiteError ParamTree::clearConstrainedValues(int32_t multiGroup, const std::string& id)
{
    return withParam(multiGroup, id, [](HostParam& p) { p.constrainedValues.clear(); });
}

prSuiteError ParamTree::addConstrainedValue(int32_t multiGroup, const std::string& id, const exParamValue& value,
                                            const std::string& name)
{
    return withParam(multiGroup, id, [&](HostParam& p) { p.constrainedValues.emplace_back(value, name); });
}

void ParamTree::setValue(const std::string& id, int32_t type, const exParamValue& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Creates multigroup 0 if none exists yet, so any parameter added here has a valid multigroup.
    if (multiGroups_ == 0)
        multiGroups_ = 1;
    HostParam* p = findParam(0, id);
    if (!p) {
        // A new parameter takes the given type, no flags, structVersion 1 and otherwise zeroed
        // values. An existing parameter keeps its type, and only its value changes.
        params_.push_back({0, id, kPrTopParamGroup, type, exParamFlag_None, exParamValues{}, {}, {}, {}});
        p = &params_.back();
        p->values.structVersion = 1;
    }
    p->values.value = value;
}

void ParamTree::setInt(const std::string& id, int32_t value)
{
    exParamValue v{};
    v.intValue = value;
    setValue(id, exParamType_Int, v);
}

void ParamTree::setBool(const std::string& id, bool value)
{
    exParamValue v{};
    // Booleans are carried in intValue as 1 or 0.
    v.intValue = value ? 1 : 0;
    setValue(id, exParamType_Bool, v);
}

void ParamTree::setTicks(const std::string& id, prTime value)
{
    exParamValue v{};
    v.timeValue = value;
    setValue(id, exParamType_TicksFrameRate, v);
}

void ParamTree::setFloat(const std::string& id, double value)
{
    exParamValue v{};
    v.floatValue = value;
    setValue(id, exParamType_Float, v);
}

std::optional<HostParam> ParamTree::param(const std::string& id, int32_t multiGroup) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const HostParam* p = findParam(multiGroup, id);
    // Returns a copy, so the result stays valid while other threads change the tree.
    return p ? std::optional<HostParam>(*p) : std::nullopt;
}

std::optional<HostParamGroup> ParamTree::group(const std::string& id, int32_t multiGroup) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const HostParamGroup* g = const_cast<ParamTree*>(this)->findGroup(multiGroup, id);
    return g ? std::optional<HostParamGroup>(*g) : std::nullopt;
}

std::vector<HostParam> ParamTree::params() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return params_;
}

std::vector<HostParamGroup> ParamTree::groups() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return groups_;
}

int32_t ParamTree::multiGroups() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return multiGroups_;
}

std::optional<int32_t> ParamTree::version() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Empty until setVersion is called.
    return version_;
}

} // namespace premiere_host
