// After Effects may end its own render thread inside a callback. The thread's forced unwind must pass
// through the render's callbacks, whose own handlers turn failures into refusals (stopping the
// unwind ends the process), and leave nothing of the host's held: the module's code runs in this
// process so that the thread can be ended deep inside the codec's and the movie's work.

#include "codec_registration/codec_registry.h"
#include "hosts/after_effects/after_effects_host.h"
#include "hosts/after_effects/output_module.h"
#include "hosts/after_effects/project.h"
#include "plugin/after_effects/output_options.h"
#include "tests/after_effects/in_process_module.h"
#include "tests/session/export_harness.h"
#include "tests/support/forced_unwind.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using session_test::ExportHarness;

class ThreadEndedInsideARender : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(host_.registerPlugin(ae_test::registerModuleInProcess), A_Err_NONE);
        module_.emplace(host_);
        project_.emplace(host_, *module_);
        ae_host::OutputSpecSettings settings;
        settings.path = (dir_ / "movie.mov").u16string();
        A_Boolean interacted = 0;
        ASSERT_EQ(project_->addOutputModule(settings, &spec_, &interacted), A_Err_NONE);
    }

    void TearDown() override
    {
        EXPECT_EQ(project_->close(), A_Err_NONE);
        EXPECT_EQ(host_.shutDown(), A_Err_NONE);
        EXPECT_EQ(host_.leftovers(), std::vector<std::string>{});
    }

    // A render under way in the spec's record, over the fake encoder's tiny frames and a movie in
    // memory.
    void renderIntoHarness()
    {
        harness_.start(session_test::pool(2));
        const auto options = static_cast<AEGP_MemHandle>(host_.outputSpecs().at(spec_).optionsHandle);
        void* record = nullptr;
        ASSERT_EQ(host_.memory().lock(options, &record), A_Err_NONE);
        static_cast<OutputOptions*>(record)->exporter = std::move(harness_.exporter);
        static_cast<OutputOptions*>(record)->render = RenderFormat{session_test::kFrameDef, std::nullopt};
        ASSERT_EQ(host_.memory().unlock(options), A_Err_NONE);
    }

    // Runs `callback` on a host thread that `arm` makes end inside it.
    void endsInside(const std::function<void(const std::function<void()>& work)>& arm,
                    const std::function<void()>& callback)
    {
        const test_support::ForcedUnwindOutcome outcome = test_support::endThreadInside([&](const auto& work) {
            arm(work);
            callback();
        });
        EXPECT_TRUE(outcome.destroyed);
        EXPECT_FALSE(outcome.returned);
    }

    const test_support::TempDir dir_;
    ExportHarness harness_;
    ae_host::AfterEffectsHost host_;
    std::optional<ae_host::OutputModule> module_;
    std::optional<ae_host::Project> project_;
    AEIO_OutSpecH spec_ = nullptr;
};

TEST_F(ThreadEndedInsideARender, WhileTheMovieStarts)
{
    endsInside(
        [](const auto& work) {
            CodecRegistry::codec()->encoderFactory = [&work](std::unique_ptr<EncoderParametersBase>) -> EncoderPtr {
                work();
                return nullptr;
            };
        },
        [this] { module_->startAdding(spec_); });
}

TEST_F(ThreadEndedInsideARender, WhileAFrameIsTaken)
{
    renderIntoHarness();
    ae_host::Worlds& worlds = host_.worlds();
    const PF_EffectWorld* world =
        worlds.make(session_test::kFrameDef.width, session_test::kFrameDef.height, PF_PixelFormat_ARGB32);
    ASSERT_NE(world, nullptr);
    endsInside([this](const auto& work) { harness_.codec->beforeCopy = work; },
               [&] { module_->addFrame(spec_, 0, 1, world); });
    harness_.codec->beforeCopy = nullptr;
    EXPECT_TRUE(worlds.dispose(world));
}

TEST_F(ThreadEndedInsideARender, WhileTheMovieIsFinished)
{
    renderIntoHarness();
    endsInside([this](const auto& work) { harness_.file->onClose = work; }, [this] { module_->endAdding(spec_); });
    harness_.file->onClose = nullptr;
}

} // namespace
