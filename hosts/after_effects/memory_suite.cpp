// "AEGP Memory Suite" 1: handles over the host's memory model.

#include "hosts/after_effects/host_suites.h"

namespace ae_host {

namespace {

A_Err newHandle(AEGP_PluginID plugin, const A_char* name, AEGP_MemSize size, AEGP_MemFlag flags, AEGP_MemHandle* handle)
{
    // Each function records itself under its suite name through hostCall, then forwards to the
    // host's memory model. The model's answer passes back unchanged.
    return hostCall("AEGP_NewMemHandle",
                    [&](AfterEffectsHost& host) { return host.memory().create(plugin, name, size, flags, handle); });
}

A_Err freeHandle(AEGP_MemHandle handle)
{
    return hostCall("AEGP_FreeMemHandle", [&](AfterEffectsHost& host) { return host.memory().free(handle); });
}

A_Err lockHandle(AEGP_MemHandle handle, void** address)
{
    return hostCall("AEGP_LockMemHandle", [&](AfterEffectsHost& host) { return host.memory().lock(handle, address); });
}

A_Err unlockHandle(AEGP_MemHandle handle)
{
    return hostCall("AEGP_UnlockMemHandle", [&](AfterEffectsHost& host) { return host.memory().unlock(handle); });
}

A_Err handleSize(AEGP_MemHandle handle, AEGP_MemSize* size)
{
    return hostCall("AEGP_GetMemHandleSize", [&](AfterEffectsHost& host) { return host.memory().size(handle, size); });
}

// The name argument is ignored, and this suite passes the size before the handle.
A_Err resizeHandle(const A_char*, AEGP_MemSize size, AEGP_MemHandle handle)
{
    return hostCall("AEGP_ResizeMemHandle", [&](AfterEffectsHost& host) { return host.memory().resize(handle, size); });
}

A_Err reportingOn(A_Boolean)
{
    // Accepted and counted, but it changes nothing.
    return hostCall("AEGP_SetMemReportingOn", [](AfterEffectsHost&) { return A_Err(A_Err_NONE); });
}

A_Err memoryStats(AEGP_PluginID, A_long* handles, A_long* bytes)
{
    // The plug-in id is ignored, so the count covers live handles of every owner. The byte total
    // is always zero.
    return hostCall("AEGP_GetMemStats", [&](AfterEffectsHost& host) {
        if (!handles || !bytes)
            return A_Err(A_Err_STRUCT);
        *handles = A_long(host.memory().live());
        *bytes = 0;
        return A_Err(A_Err_NONE);
    });
}

} // namespace

const AEGP_MemorySuite1& memorySuite()
{
    // Initialised by position, so the functions must stay in the order of the suite struct's
    // fields.
    static const AEGP_MemorySuite1 suite{
        newHandle, freeHandle, lockHandle, unlockHandle, handleSize, resizeHandle, reportingOn, memoryStats,
    };
    return suite;
}

} // namespace ae_host
