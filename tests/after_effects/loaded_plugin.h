#pragma once

#include "tests/support/plugin_log.h"

#include "hosts/after_effects/after_effects_host.h"
#include "hosts/after_effects/output_module.h"
#include "hosts/after_effects/plugin_library.h"
#include "hosts/after_effects/project.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ae_test {

// The plug-in library as the build made it.
inline const std::string kPluginPath = TESSARO_AE_PLUGIN_PATH;

// The simulated After Effects with the real plug-in library loaded. `registerPlugin` runs its
// entry point; the fixture shuts the plug-in down at the end and then expects every handle freed
// and unlocked, every suite released and no misuse.
class LoadedPlugin : public ::testing::Test {
protected:
    LoadedPlugin();
    void TearDown() override;

    A_Err registerPlugin();
    // Registers, expecting success, and makes the module and project models.
    void registerModule();

    // A new output module with default options; expects success.
    AEIO_OutSpecH addOutputModule();
    // An output module read from a project that saved `flat`; the interaction flag starts at
    // kUntouched.
    A_Err openOutputModule(const std::string& flat, AEIO_OutSpecH* spec, A_Boolean* interacted);
    // The spec's flat options, expecting success.
    std::string flatten(AEIO_OutSpecH spec);

    static constexpr A_Boolean kUntouched = 0xAA;

    test_support::PluginLog log_;  // before the plug-in first logs
    ae_host::AfterEffectsHost host_;
    ae_host::PluginLibrary library_{kPluginPath};
    std::unique_ptr<ae_host::OutputModule> module_;
    std::unique_ptr<ae_host::Project> project_;
    bool expectNothingLeft_ = true;
};

} // namespace ae_test
