#pragma once

#include "platform/after_effects_sdk/ae_types.h"

// The id After Effects gave this plug-in when it registered with AEGP; every memory handle the
// module makes is made under it. Zero until registration, written once, only read afterwards.
extern AEGP_PluginID S_mem_id;
