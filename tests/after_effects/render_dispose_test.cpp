// Disposing of an output module's options while its render is still open, through the real library:
// the record ends the session, and a dispose that answers an error leaves the host a handle that
// can be disposed of again.

#include "tests/after_effects/rendering_plugin.h"
#include "tests/movie/movie_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr A_Err kFailedUnlock = 0x4242;

using RenderDispose = ae_test::RenderingPlugin;

// The host keeps a handle whose dispose answered an error, and may dispose of it again: the handle
// must still hold a record, so that the second dispose destroys a record once, not the same one
// twice.
TEST_F(RenderDispose, AFailedUnlockLeavesARecordThatASecondDisposeEnds)
{
    ae_host::OutputSpecSettings settings;
    settings.width = 16;
    settings.height = 8;
    const AEIO_OutSpecH spec = openOutput(R"({"quality":2})", settings, "out.mov");
    ASSERT_EQ(module_->startAdding(spec), A_Err_NONE);
    const auto handle = static_cast<AEGP_MemHandle>(host_.outputSpecs().at(spec).optionsHandle);
    const AEIO_FunctionBlock4& module = module_->functions();

    host_.record().failCall("AEGP_UnlockMemHandle", kFailedUnlock);
    EXPECT_EQ(module.AEIO_DisposeOutputOptions(host_.inData(), handle), kFailedUnlock);
    EXPECT_TRUE(host_.memory().exists(handle));
    // The session ended with the first dispose: its movie is finished and playable.
    EXPECT_TRUE(movie_test::readsAsMovie(pathOf("out.mov")));
    // The record the handle holds is whole: the host can still save the module's settings.
    EXPECT_EQ(flatten(spec), std::string(R"({"quality":2})") + '\0');

    EXPECT_EQ(module.AEIO_DisposeOutputOptions(host_.inData(), handle), A_Err_NONE);
    EXPECT_FALSE(host_.memory().exists(handle));
    EXPECT_EQ(host_.memory().live(), 0u);
    EXPECT_TRUE(host_.record().misuses().empty());
    // The spec's options are gone with the handle.
    host_.outputSpecs().at(spec).optionsHandle = nullptr;
}

} // namespace
