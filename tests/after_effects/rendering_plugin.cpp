/*
 * Tests' access to one output module and render queue, made on first use. prepare registers the
 * plug-in, builds the queue over that module and points each output at a file in the temporary
 * folder; addOutput and openOutput call it before adding or reopening an output module in the
 * project.
 */
#include "tests/after_effects/rendering_plugin.h"

namespace ae_test {

void RenderingPlugin::prepare(ae_host::OutputSpecSettings& settings, const std::string& name)
{
    // Only the first call registers; the queue keeps a reference to *module_.
    if (!module_) {
        registerModule();
        queue_ = std::make_unique<ae_host::RenderQueue>(host_, *module_);
    }
    // Any path the caller put in `settings` is replaced.
    settings.path = pathOf(name).u16string();
}

AEIO_OutSpecH RenderingPlugin::addOutput(ae_host::OutputSpecSettings settings, const std::string& name)
{
    prepare(settings, name);
    AEIO_OutSpecH spec = nullptr;
    A_Boolean interacted = 0;
    // A failed add is recorded, and the null spec is returned.
    EXPECT_EQ(project_->addOutputModule(settings, &spec, &interacted), A_Err_NONE);
    return spec;
}

AEIO_OutSpecH RenderingPlugin::openOutput(const std::string& saved, ae_host::OutputSpecSettings settings,
                                          const std::string& name)
{
    prepare(settings, name);
    AEIO_OutSpecH spec = nullptr;
    A_Boolean interacted = 0;
    EXPECT_EQ(project_->openOutputModule(saved, settings, &spec, &interacted), A_Err_NONE);
    // Reading saved options must not bring up a dialog.
    EXPECT_EQ(interacted, 0);
    return spec;
}

ae_host::RenderOutcome RenderingPlugin::render(AEIO_OutSpecH spec, const ae_host::RenderSources& sources,
                                               const ae_host::RenderPlan& plan)
{
    return queue_->render(spec, sources, plan);
}

const ae_host::OutputSpecSettings& RenderingPlugin::settingsOf(AEIO_OutSpecH spec)
{
    // at() throws for a spec the host never added.
    return host_.outputSpecs().at(spec).settings;
}

} // namespace ae_test
