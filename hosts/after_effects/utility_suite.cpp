// "AEGP Utility Suite" 7: the registration that gives a plug-in its id.

#include "hosts/after_effects/host_suites.h"

namespace ae_host {

namespace {

A_Err registerWithAegp(AEGP_GlobalRefcon, const A_char* pluginName, AEGP_PluginID* pluginId)
{
    // Both pointers are checked before an id is issued, so a bad call uses up no id. Each
    // registration is kept with its name and id, and repeated calls add further entries.
    return hostCall("AEGP_RegisterWithAEGP", [&](AfterEffectsHost& host) {
        if (!pluginName || !pluginId)
            return A_Err(A_Err_STRUCT);
        *pluginId = host.issueAegpId();
        host.registration().aegpNames.push_back({pluginName, *pluginId});
        return A_Err(A_Err_NONE);
    });
}

} // namespace

const AEGP_UtilitySuite7& utilitySuite()
{
    // Built once on first use and shared by every caller; each entry but AEGP_RegisterWithAEGP is
    // filled with what unsupported() returns for that entry.
    static const AEGP_UtilitySuite7 suite = [] {
        AEGP_UtilitySuite7 table{};
        table.AEGP_ReportInfo = unsupported(table.AEGP_ReportInfo);
        table.AEGP_ReportInfoUnicode = unsupported(table.AEGP_ReportInfoUnicode);
        table.AEGP_GetDriverSpecVersion = unsupported(table.AEGP_GetDriverSpecVersion);
        table.AEGP_StartQuietErrors = unsupported(table.AEGP_StartQuietErrors);
        table.AEGP_EndQuietErrors = unsupported(table.AEGP_EndQuietErrors);
        table.AEGP_GetLastErrorMessage = unsupported(table.AEGP_GetLastErrorMessage);
        table.AEGP_StartUndoGroup = unsupported(table.AEGP_StartUndoGroup);
        table.AEGP_RegisterWithAEGP = registerWithAegp;
        table.AEGP_EndUndoGroup = unsupported(table.AEGP_EndUndoGroup);
        return table;
    }();
    return suite;
}

} // namespace ae_host
