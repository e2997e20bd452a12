#pragma once

#include "platform/after_effects_sdk/aegp_suites.h"

#include <optional>
#include <string>
#include <vector>

namespace ae_host {

// What a plug-in registered while its entry point ran. The records are the host's own copies.
struct Registration {
    AEGP_PluginID loadId = 0;  // given to the entry point
    AEGP_DeathHook deathHook = nullptr;
    AEGP_DeathRefcon deathRefcon = nullptr;
    std::optional<AEIO_ModuleInfo> moduleInfo;
    std::optional<AEIO_FunctionBlock4> functions;
    AEGP_IORefcon ioRefcon = nullptr;
    struct AegpName {
        std::string name;
        AEGP_PluginID id;
    };
    std::vector<AegpName> aegpNames;  // registrations with AEGP, each with the id it was given
};

} // namespace ae_host
