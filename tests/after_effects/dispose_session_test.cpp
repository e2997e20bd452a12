// Disposing of an options record while its export session still has frames in flight: the
// module's code in this process holds a session over a slow fake encoder.

#include "plugin/after_effects/output_options.h"

#include "hosts/after_effects/after_effects_host.h"
#include "hosts/after_effects/output_module.h"
#include "hosts/after_effects/project.h"
#include "tests/after_effects/in_process_module.h"
#include "tests/session/export_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using session_test::ExportHarness;

TEST(DisposeDuringARender, ClosesTheSessionAndFreesTheHandle)
{
    ae_host::AfterEffectsHost host;
    ASSERT_EQ(host.registerPlugin(ae_test::registerModuleInProcess), A_Err_NONE);
    ae_host::OutputModule module(host);
    ae_host::Project project(host, module);
    AEIO_OutSpecH spec = nullptr;
    A_Boolean interacted = 0;
    ASSERT_EQ(project.addOutputModule({}, &spec, &interacted), A_Err_NONE);

    // A render in progress: frames still being encoded when the record goes.
    ExportHarness harness;
    harness.codec->minDelayMicros = 500;
    harness.codec->maxDelayMicros = 3000;
    harness.start(session_test::pool(3));
    for (int64_t frame = 0; frame < 12; ++frame)
        harness.dispatchFrame(frame);
    {
        const auto options = static_cast<AEGP_MemHandle>(host.outputSpecs().at(spec).optionsHandle);
        void* record = nullptr;
        ASSERT_EQ(host.memory().lock(options, &record), A_Err_NONE);
        static_cast<OutputOptions*>(record)->exporter = std::move(harness.exporter);
        ASSERT_EQ(host.memory().unlock(options), A_Err_NONE);
    }

    EXPECT_EQ(project.removeOutputModule(spec), A_Err_NONE);
    EXPECT_EQ(harness.file->closes, 1);
    EXPECT_EQ(harness.videoFrameIds(), session_test::framesUpTo(12));
    EXPECT_EQ(host.shutDown(), A_Err_NONE);
    EXPECT_EQ(host.leftovers(), std::vector<std::string>{});
}

} // namespace
