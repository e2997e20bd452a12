// The output file's path as the module reads it from the host, with the host's suites in this
// process.

#include "plugin/after_effects/output_path.h"

#include "hosts/after_effects/after_effects_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class OutputPath : public ::testing::Test {
protected:
    std::string pathOf(const ae_host::OutputSpecSettings& settings, A_Err& err)
    {
        const AEIO_OutSpecH spec = host_.outputSpecs().add(settings);
        AEGP_SuiteHandler suites(host_.inData()->basicSuite);
        return outputFilePath(suites, spec, err);
    }

    void TearDown() override { EXPECT_EQ(host_.leftovers(), std::vector<std::string>{}); }

    ae_host::AfterEffectsHost host_;
};

TEST_F(OutputPath, IsTheSpecsPathInUtf8)
{
    ae_host::OutputSpecSettings settings;
    settings.path = u"/tmp/Bl\u00e4tter \U0001F3AC.mov";
    A_Err err = A_Err_NONE;
    EXPECT_EQ(pathOf(settings, err), "/tmp/Bl\xC3\xA4tter \xF0\x9F\x8E\xAC.mov");
    EXPECT_EQ(err, A_Err_NONE);
}

TEST_F(OutputPath, WithoutItsTerminatingZeroEndsWithTheHandle)
{
    ae_host::OutputSpecSettings settings;
    settings.path = u"/tmp/cut.mov";
    settings.pathTerminated = false;
    A_Err err = A_Err_NONE;
    EXPECT_EQ(pathOf(settings, err), "/tmp/cut.mov");
    EXPECT_EQ(err, A_Err_NONE);
}

// A host call failing: its code, and the path handle freed all the same. A failure after the text
// was read leaves the text.
TEST_F(OutputPath, FreesThePathHandleWhateverFails)
{
    constexpr A_Err kFailure = 0x4242;
    const struct {
        const char* function;
        std::string path;
    } cases[] = {
        {"AEGP_GetOutSpecFilePath", ""},
        {"AEGP_GetMemHandleSize", ""},
        {"AEGP_LockMemHandle", ""},
        {"AEGP_UnlockMemHandle", "/tmp/tessaro-output.mov"},
        {"AEGP_FreeMemHandle", "/tmp/tessaro-output.mov"},
    };
    for (const auto& test : cases) {
        host_.record().failCall(test.function, kFailure);
        A_Err err = A_Err_NONE;
        EXPECT_EQ(pathOf({}, err), test.path) << test.function;
        EXPECT_EQ(err, kFailure) << test.function;
        EXPECT_EQ(host_.memory().live(), std::string(test.function) == "AEGP_FreeMemHandle" ? 1u : 0u) << test.function;
        // The host refused that free: the handle is its own to drop.
        for (AEGP_MemHandle handle : host_.memory().handles())
            host_.memory().free(handle);
    }
}

TEST_F(OutputPath, AnEarlierFailureMakesNoHostCall)
{
    A_Err err = 0x4242;
    EXPECT_EQ(pathOf({}, err), "");
    EXPECT_EQ(err, 0x4242);
    EXPECT_EQ(host_.record().count("AEGP_GetOutSpecFilePath"), 0);
}

} // namespace
