#pragma once

#include "tests/after_effects/loaded_plugin.h"
#include "tests/support/temp_dir.h"

#include "hosts/after_effects/render_queue.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ae_test {

// The loaded plug-in rendering movies into a temporary folder through the host's render queue.
class RenderingPlugin : public LoadedPlugin {
protected:
    // A new output module (registering the plug-in first, when that has not happened) writing
    // `name` in the temporary folder, with `settings` otherwise.
    AEIO_OutSpecH addOutput(ae_host::OutputSpecSettings settings = {}, const std::string& name = "out.mov");
    // The same read from a project that saved `saved` as the module's flat options.
    AEIO_OutSpecH openOutput(const std::string& saved, ae_host::OutputSpecSettings settings, const std::string& name);
    std::filesystem::path pathOf(const std::string& name) const { return dir_ / name; }
    ae_host::RenderOutcome render(AEIO_OutSpecH spec, const ae_host::RenderSources& sources,
                                  const ae_host::RenderPlan& plan = {});
    const ae_host::OutputSpecSettings& settingsOf(AEIO_OutSpecH spec);

    // Registers the plug-in once; the path names `name` in the temporary folder.
    void prepare(ae_host::OutputSpecSettings& settings, const std::string& name);

    test_support::TempDir dir_;
    std::unique_ptr<ae_host::RenderQueue> queue_;
};

} // namespace ae_test
