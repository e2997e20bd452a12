// The one symbol the plug-in library shows After Effects.

#include "plugin/after_effects/callback_barrier.h"
#include "plugin/after_effects/module_registration.h"

extern "C" __attribute__((visibility("default"))) A_Err EntryPointFunc(SPBasicSuite* basicSuite, A_long, A_long,
                                                                     AEGP_PluginID pluginId, AEGP_GlobalRefcon*)
{
    return runInsideBarrier("EntryPointFunc", [&] { return registerOutputModule(basicSuite, pluginId); });
}
