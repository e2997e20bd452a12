#pragma once

#include "platform/after_effects_sdk/aegp_suites.h"

namespace ae_test {

// An entry point for the module's own code linked into the test: what EntryPointFunc does in the
// plug-in library, for the simulated host to call.
A_Err registerModuleInProcess(SPBasicSuite* basicSuite, A_long majorVersion, A_long minorVersion,
                              AEGP_PluginID pluginId, AEGP_GlobalRefcon* globalRefcon);

} // namespace ae_test
