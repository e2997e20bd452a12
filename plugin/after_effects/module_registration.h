// How the output module makes itself known to After Effects when the plug-in is loaded.
#pragma once

#include "codec_registration/codec_details.h"
#include "platform/after_effects_sdk/aegp_suites.h"
#include "platform/after_effects_sdk/pf_suites.h"

// The body of EntryPointFunc: registers the death hook, then the output module with its
// description and callbacks, then the plug-in with AEGP, which gives the id that the module's
// handles are made under. Stops at the first step that fails and answers its code (a module
// registered before a failure stays registered); throws when a suite is missing.
A_Err registerOutputModule(SPBasicSuite* basicSuite, AEGP_PluginID pluginId);

// The module's description, built on the codec registry (which this first call builds); 2 for a
// null record.
A_Err ConstructModuleInfo(SPBasicSuite* basicSuite, AEIO_ModuleInfo* info);
// Writes the description of a codec into a zeroed record; the name goes through the host's copy.
void fillModuleInfo(const CodecDetails& details, const PF_ANSICallbacksSuite1& ansi, AEIO_ModuleInfo& info);

// The nineteen callbacks; every other entry stays as it was (null). 2 for a null block.
A_Err ConstructFunctionBlock(AEIO_FunctionBlock4* block);

// After Effects shuts the plug-in down: the codec registry goes.
A_Err DeathHook(AEGP_GlobalRefcon globalRefcon, AEGP_DeathRefcon deathRefcon);
