// "PF World Suite" 2: worlds and their pixel formats.

#include "hosts/after_effects/host_suites.h"

namespace ae_host {

namespace {

// The plug-in gets a copy of the host's record; the copy carries the same host field, so disposing
// or querying it finds the host's world. The flag argument is not read, and make() zero-fills
// every world.
A_Err newWorld(PF_ProgPtr, A_long width, A_long height, A_Boolean, PF_PixelFormat format, PF_EffectWorld* world)
{
    return hostCall("PF_NewWorld", [&](AfterEffectsHost& host) {
        if (!world)
            return A_Err(A_Err_STRUCT);
        const PF_EffectWorld* made = host.worlds().make(width, height, format);
        // Null comes back for an unmade format or a negative side, and nothing is copied out.
        if (!made)
            return A_Err(A_Err_PARAMETER);
        *world = *made;
        return A_Err(A_Err_NONE);
    });
}

A_Err disposeWorld(PF_ProgPtr, PF_EffectWorld* world)
{
    return hostCall("PF_DisposeWorld", [&](AfterEffectsHost& host) {
        if (host.worlds().dispose(world))
            return A_Err(A_Err_NONE);
        // A world the host does not hold, null included, is noted as misuse as well as failing.
        host.record().noteMisuse("PF_DisposeWorld of a world the host does not hold");
        return A_Err(A_Err_PARAMETER);
    });
}

A_Err pixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format)
{
    return hostCall("PF_GetPixelFormat", [&](AfterEffectsHost& host) {
        if (!format)
            return A_Err(A_Err_STRUCT);
        // Reports the format stored for the world, which relabel() may have changed from the one
        // it was made in.
        if (host.worlds().pixelFormat(world, format))
            return A_Err(A_Err_NONE);
        host.record().noteMisuse("PF_GetPixelFormat of a world the host does not hold");
        return A_Err(A_Err_PARAMETER);
    });
}

} // namespace

const PF_WorldSuite2& worldSuite()
{
    static const PF_WorldSuite2 suite{newWorld, disposeWorld, pixelFormat};
    return suite;
}

} // namespace ae_host
