/*
 * Forwards every Export Param suite call to the host's parameter store through hostCall. Along the
 * way it bounds each C-string ID with boundedText, converts UTF-16 names to UTF-8, and rejects
 * null pointers that the store would dereference. The store's answer becomes the suite's answer.
 * The plugin ID is ignored throughout, so every plugin shares one parameter store.
 */
#include "hosts/premiere/host_text.h"
#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

namespace premiere_host {

namespace {

// Every ID and parent group ID goes through this one bounding, so a given C string yields the same
// key in every call.
std::string idOf(const char* id)
{
    return boundedText(id, kPrMaxParamIdentifier);
}

prSuiteError addMultiGroup(prPluginID, int32_t* multiGroupIndex)
{
    return hostCall(HostOperation::AddMultiGroup, [&](PremiereHost& host) -> prSuiteError {
        // The new multi-group's index is written through this pointer, so a null one is refused
        // before the store is touched.
        if (!multiGroupIndex)
            return prSuiteError_InvalidParameter;
        *multiGroupIndex = host.params().addMultiGroup();
        return prSuiteError_None;
    });
}

// The three trailing int32 arguments are ignored; only the group's place, ID and name reach the
// store.
prSuiteError addParamGroup(prPluginID, int32_t multiGroupIndex, const char* parentGroupID, const char* newGroupID,
                           const prUTF16Char* name, int32_t, int32_t, int32_t)
{
    return hostCall(HostOperation::AddParamGroup, [&](PremiereHost& host) {
        // Both IDs are bounded and the name is converted before the store decides whether the
        // parent exists.
        return host.params().addGroup(multiGroupIndex, idOf(parentGroupID), idOf(newGroupID), utf8FromUtf16(name));
    });
}

prSuiteError addParam(prPluginID, int32_t multiGroupIndex, const char* parentGroupID, const exNewParamInfo* param)
{
    return hostCall(HostOperation::AddParam, [&](PremiereHost& host) -> prSuiteError {
        // The parameter description is passed by reference, so it is checked for null first; its
        // parent group ID is bounded like any other ID.
        if (!param)
            return prSuiteError_InvalidParameter;
        return host.params().addParam(multiGroupIndex, idOf(parentGroupID), *param);
    });
}

prSuiteError setParamsVersion(prPluginID, int32_t version)
{
    return hostCall(HostOperation::SetParamsVersion, [&](PremiereHost& host) -> prSuiteError {
        // The version is stored as given and the call always succeeds.
        host.params().setVersion(version);
        return prSuiteError_None;
    });
}

prSuiteError getParamValue(prPluginID, int32_t multiGroupIndex, const char* paramID, exParamValues* values)
{
    return hostCall(HostOperation::GetParamValue, [&](PremiereHost& host) -> prSuiteError {
        if (!values)
            return prSuiteError_InvalidParameter;
        // The store fills the caller's values for a known parameter; the store's answer decides
        // the result.
        return host.params().values(multiGroupIndex, idOf(paramID), *values);
    });
}

prSuiteError changeParam(prPluginID, int32_t multiGroupIndex, const char* paramID, const exParamValues* values)
{
    return hostCall(HostOperation::ChangeParam, [&](PremiereHost& host) -> prSuiteError {
        if (!values)
            return prSuiteError_InvalidParameter;
        // Like getParamValue, but the values flow the other way, from the caller into the store.
        return host.params().change(multiGroupIndex, idOf(paramID), *values);
    });
}

prSuiteError setParamName(prPluginID, int32_t multiGroupIndex, const char* paramID, const prUTF16Char* name)
{
    return hostCall(HostOperation::SetParamName, [&](PremiereHost& host) {
        // The new display name is converted from UTF-16 before the store looks up the parameter.
        return host.params().setName(multiGroupIndex, idOf(paramID), utf8FromUtf16(name));
    });
}

prSuiteError setParamDescription(prPluginID, int32_t multiGroupIndex, const char* paramID,
                                 const prUTF16Char* description)
{
    return hostCall(HostOperation::SetParamDescription, [&](PremiereHost& host) {
        // The description is converted from UTF-16 in the same way as a parameter name.
        return host.params().setDescription(multiGroupIndex, idOf(paramID), utf8FromUtf16(description));
    });
}

prSuiteError clearConstrainedValues(prPluginID, int32_t multiGroupIndex, const char* paramID)
{
    return hostCall(HostOperation::ClearConstrainedValues, [&](PremiereHost& host) {
        // Only the parameter's list of allowed values is emptied; the store decides what a missing
        // parameter answers.
        return host.params().clearConstrainedValues(multiGroupIndex, idOf(paramID));
    });
}

prSuiteError addConstrainedValuePair(prPluginID, int32_t multiGroupIndex, const char* paramID,
                                     const exParamValue* value, const prUTF16Char* name)
{
    return hostCall(HostOperation::AddConstrainedValuePair, [&](PremiereHost& host) -> prSuiteError {
        // The value is checked for null before it is dereferenced; the name is converted and
        // stored with it as its label.
        if (!value)
            return prSuiteError_InvalidParameter;
        return host.params().addConstrainedValue(multiGroupIndex, idOf(paramID), *value, utf8FromUtf16(name));
    });
}

} // namespace

const PrSDKExportParamSuite& exportParamSuiteTable()
{
    // Each of the suite's ten entries points to its forwarding function above.
    static const PrSDKExportParamSuite table{
        .AddMultiGroup = &addMultiGroup,
        .AddParamGroup = &addParamGroup,
        .AddParam = &addParam,
        .SetParamsVersion = &setParamsVersion,
        .GetParamValue = &getParamValue,
        .ChangeParam = &changeParam,
        .SetParamName = &setParamName,
        .SetParamDescription = &setParamDescription,
        .ClearConstrainedValues = &clearConstrainedValues,
        .AddConstrainedValuePair = &addConstrainedValuePair,
    };
    return table;
}

} // namespace premiere_host
