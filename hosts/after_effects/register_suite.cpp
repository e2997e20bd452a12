// "AEGP Register Suite" 6: the death hook and the output module's registration.

#include "hosts/after_effects/host_suites.h"

#include <cstring>

namespace ae_host {

namespace {

// True only when the id matches the one the entry point was given at load; any other id is
// recorded as a misuse naming the operation and the id.
bool isLoadId(AfterEffectsHost& host, AEGP_PluginID plugin, const char* operation)
{
    if (plugin == host.registration().loadId)
        return true;
    host.record().noteMisuse(std::string(operation) + " under plug-in id " + std::to_string(plugin) +
                             ", not the one given at load");
    return false;
}

A_Err registerDeathHook(AEGP_PluginID plugin, AEGP_DeathHook hook, AEGP_DeathRefcon refcon)
{
    return hostCall("AEGP_RegisterDeathHook", [&](AfterEffectsHost& host) {
        // A null hook is checked before the id, so it fails with A_Err_STRUCT and notes no misuse.
        if (!hook)
            return A_Err(A_Err_STRUCT);
        if (!isLoadId(host, plugin, "AEGP_RegisterDeathHook"))
            return A_Err(A_Err_PARAMETER);
        // A later registration replaces the earlier hook and refcon, so only one death hook is
        // kept.
        host.registration().deathHook = hook;
        host.registration().deathRefcon = refcon;
        return A_Err(A_Err_NONE);
    });
}

// Checks run in order: null records, then the load id, then the name's termination; nothing is
// stored unless every check passes.
A_Err registerIO(AEGP_PluginID plugin, AEGP_IORefcon refcon, const AEIO_ModuleInfo* info,
                 const AEIO_FunctionBlock4* functions)
{
    return hostCall("AEGP_RegisterIO", [&](AfterEffectsHost& host) {
        if (!info || !functions)
            return A_Err(A_Err_STRUCT);
        if (!isLoadId(host, plugin, "AEGP_RegisterIO"))
            return A_Err(A_Err_PARAMETER);
        // The name must hold a terminating zero within its fixed-size field, or later reads of it
        // as a C string could run past the field.
        if (!std::memchr(info->name, '\0', sizeof info->name)) {
            host.record().noteMisuse("AEGP_RegisterIO with a module name that does not end inside its field");
            return A_Err(A_Err_STRUCT);
        }
        // Both records are the caller's locals: keep copies.
        host.registration().moduleInfo = *info;
        host.registration().functions = *functions;
        host.registration().ioRefcon = refcon;
        return A_Err(A_Err_NONE);
    });
}

} // namespace

const AEGP_RegisterSuite6& registerSuite()
{
    // Built once on first use; each entry other than the death hook and IO registration is filled
    // by unsupported, given that slot so its function type matches.
    static const AEGP_RegisterSuite6 suite = [] {
        AEGP_RegisterSuite6 table{};
        table.AEGP_RegisterCommandHook = unsupported(table.AEGP_RegisterCommandHook);
        table.AEGP_RegisterUpdateMenuHook = unsupported(table.AEGP_RegisterUpdateMenuHook);
        table.AEGP_RegisterDeathHook = registerDeathHook;
        table.AEGP_RegisterVersionHook = unsupported(table.AEGP_RegisterVersionHook);
        table.AEGP_RegisterAboutStringHook = unsupported(table.AEGP_RegisterAboutStringHook);
        table.AEGP_RegisterAboutHook = unsupported(table.AEGP_RegisterAboutHook);
        table.AEGP_RegisterArtisan = unsupported(table.AEGP_RegisterArtisan);
        table.AEGP_RegisterIO = registerIO;
        table.AEGP_RegisterIdleHook = unsupported(table.AEGP_RegisterIdleHook);
        return table;
    }();
    return suite;
}

} // namespace ae_host
