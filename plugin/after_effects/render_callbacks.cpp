// Rendering a movie: After Effects starts, hands over frames (one world for a run of frames) and
// chunks of sound in time order, and ends. Not built yet: each answers a failure, with its reason
// in the log.

#include "plugin/after_effects/callback_barrier.h"
#include "plugin/after_effects/module_callbacks.h"

#include <stdexcept>

namespace {

A_Err notYetAvailable()
{
    throw std::runtime_error("rendering is not available in this build");
}

} // namespace

A_Err AEIO_StartAdding(AEIO_InData*, AEIO_OutSpecH, A_long)
{
    return runInsideBarrier("AEIO_StartAdding", notYetAvailable);
}

A_Err AEIO_AddFrame(AEIO_InData*, AEIO_OutSpecH, A_long, A_long, const PF_EffectWorld*, const A_LPoint*, A_Boolean,
                    AEIO_InterruptFuncs*)
{
    return runInsideBarrier("AEIO_AddFrame", notYetAvailable);
}

A_Err AEIO_AddSoundChunk(AEIO_InData*, AEIO_OutSpecH, const A_Time*, A_u_long, const void*)
{
    return runInsideBarrier("AEIO_AddSoundChunk", notYetAvailable);
}

A_Err AEIO_EndAdding(AEIO_InData*, AEIO_OutSpecH, A_long)
{
    return runInsideBarrier("AEIO_EndAdding", notYetAvailable);
}
