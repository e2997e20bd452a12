/*
 * Runs the module's registration straight from the test process and turns any exception into
 * A_Err_GENERIC, so none reaches the simulated host.
 */
#include "tests/after_effects/in_process_module.h"

#include "plugin/after_effects/module_registration.h"

namespace ae_test {

A_Err registerModuleInProcess(SPBasicSuite* basicSuite, A_long, A_long, AEGP_PluginID pluginId, AEGP_GlobalRefcon*)
{
    try {
        return registerOutputModule(basicSuite, pluginId);
    } catch (...) {
        return A_Err_GENERIC;
    }
}

} // namespace ae_test
