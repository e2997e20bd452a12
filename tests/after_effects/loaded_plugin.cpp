/*
 * Implements the fixture's steps over the simulated host. registerModule runs the library's entry
 * point first and only then builds the output module and project models, which every later helper
 * uses. TearDown closes any project before shutting the host down, then checks for leftovers
 * unless a test cleared expectNothingLeft_.
 */
#include "tests/after_effects/loaded_plugin.h"

namespace ae_test {

LoadedPlugin::LoadedPlugin() = default;

void LoadedPlugin::TearDown()
{
    if (project_) {
        EXPECT_EQ(project_->close(), A_Err_NONE);
    }
    EXPECT_EQ(host_.shutDown(), A_Err_NONE);
    if (expectNothingLeft_) {
        EXPECT_EQ(host_.leftovers(), std::vector<std::string>{});
    }
}

A_Err LoadedPlugin::registerPlugin()
{
    return host_.registerPlugin(library_.entryPoint());
}

void LoadedPlugin::registerModule()
{
    ASSERT_EQ(registerPlugin(), A_Err_NONE);
    module_ = std::make_unique<ae_host::OutputModule>(host_);
    project_ = std::make_unique<ae_host::Project>(host_, *module_);
}

AEIO_OutSpecH LoadedPlugin::addOutputModule()
{
    AEIO_OutSpecH spec = nullptr;
    // kUntouched (0xAA) is neither 0 nor 1, so the check below shows that adding a module never
    // writes the interaction flag.
    A_Boolean interacted = kUntouched;
    EXPECT_EQ(project_->addOutputModule({}, &spec, &interacted), A_Err_NONE);
    EXPECT_EQ(interacted, kUntouched);
    return spec;
}

A_Err LoadedPlugin::openOutputModule(const std::string& flat, AEIO_OutSpecH* spec, A_Boolean* interacted)
{
    *interacted = kUntouched;
    return project_->openOutputModule(flat, {}, spec, interacted);
}

std::string LoadedPlugin::flatten(AEIO_OutSpecH spec)
{
    std::string flat;
    EXPECT_EQ(project_->saveOutputModule(spec, &flat), A_Err_NONE);
    return flat;
}

} // namespace ae_test
