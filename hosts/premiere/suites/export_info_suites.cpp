// The Export Info and Export Progress suites: what the host tells of the export source, and what
// it shows of the export's progress.

#include "hosts/premiere/host_text.h"
#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

namespace premiere_host {

namespace {

prSuiteError getExportSourceInfo(prPluginID, int32_t key, prTypedValue* value)
{
    return hostCall(HostOperation::GetExportSourceInfo, [&](PremiereHost& host) -> prSuiteError {
        if (!value)
            return prSuiteError_InvalidParameter;
        // The source store fills the value for a key it knows; any other key answers NoSuchItem.
        return host.source().get(key, *value) ? prSuiteError_None : prSuiteError_NoSuchItem;
    });
}

prSuiteError setProgressString(prPluginID, const prUTF16Char* text)
{
    return hostCall(HostOperation::SetProgressString, [&](PremiereHost& host) -> prSuiteError {
        // The text is stored as UTF-8, and the call answers success whatever it holds.
        host.progress().setText(utf8FromUtf16(text));
        return prSuiteError_None;
    });
}

prSuiteError updateProgressPercent(prPluginID, float fraction)
{
    return hostCall(HostOperation::UpdateProgressPercent, [&](PremiereHost& host) -> prSuiteError {
        // The fraction goes to the progress store as it is; no range is checked here.
        host.progress().setFraction(fraction);
        return prSuiteError_None;
    });
}

} // namespace

const PrSDKExportInfoSuite& exportInfoSuiteTable()
{
    // The table sets only GetExportSourceInfo.
    static const PrSDKExportInfoSuite table{.GetExportSourceInfo = &getExportSourceInfo};
    return table;
}

const PrSDKExportProgressSuite& exportProgressSuiteTable()
{
    // Both progress entries answer success once their hostCall runs.
    static const PrSDKExportProgressSuite table{
        .SetProgressString = &setProgressString,
        .UpdateProgressPercent = &updateProgressPercent,
    };
    return table;
}

} // namespace premiere_host
