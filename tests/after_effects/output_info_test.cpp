// The texts After Effects shows for an output of this module.

#include "tests/after_effects/loaded_plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using ae_test::LoadedPlugin;

// Helpers for the tests of AEIO_GetOutputInfo: each output module is opened from saved flat text
// holding just a quality.
class OutputInfo : public LoadedPlugin {
protected:
    // A record whose every byte says "not written".
    static AEIO_Verbiage untouchedVerbiage()
    {
        AEIO_Verbiage verbiage;
        // Every byte is set to 'x' and the last one ends the info text, so a test can tell written
        // fields from untouched ones and read an unwritten info as sizeof info - 1 'x's.
        std::memset(&verbiage, 'x', sizeof verbiage);
        verbiage.info[sizeof verbiage.info - 1] = '\0';
        return verbiage;
    }

    AEIO_OutSpecH openWithQuality(int quality)
    {
        AEIO_OutSpecH spec = nullptr;
        A_Boolean interacted = 0;
        // Each call opens a new output module, so the loop below gets one spec per quality.
        EXPECT_EQ(openOutputModule(R"({"quality":)" + std::to_string(quality) + "}", &spec, &interacted), A_Err_NONE);
        return spec;
    }

    void expectNameAndType(const AEIO_Verbiage& verbiage)
    {
        EXPECT_STREQ(verbiage.name, "filename");
        EXPECT_STREQ(verbiage.type, "MOV (Quicktime Tessaro Format)");
    }
};

TEST_F(OutputInfo, NamesTheCodecAndTheQuality)
{
    registerModule();
    const char* const names[] = {"Good", "Very Good", "Excellent", "Optimal", "Best"};
    for (int quality = 1; quality <= 5; ++quality) {
        AEIO_Verbiage verbiage = untouchedVerbiage();
        EXPECT_EQ(module_->outputInfo(openWithQuality(quality), &verbiage), A_Err_NONE);
        expectNameAndType(verbiage);
        // A carriage return separates the codec's name from the quality line.
        EXPECT_EQ(std::string(verbiage.info), std::string("Tessaro by Orvane\rQuality setting: ") + names[quality - 1]);
    }
}

TEST_F(OutputInfo, AnUnnamedQualityAnswersOneAndLeavesTheInformation)
{
    registerModule();
    AEIO_Verbiage verbiage = untouchedVerbiage();
    // Quality 7 has no name among the five, so the call answers A_Err_GENERIC and logs the
    // exception; name and type are still filled while info stays untouched.
    EXPECT_EQ(module_->outputInfo(openWithQuality(7), &verbiage), A_Err_GENERIC);
    expectNameAndType(verbiage);
    EXPECT_EQ(std::string(verbiage.info), std::string(sizeof verbiage.info - 1, 'x'));
    log_.waitFor("ERROR: exception in AEIO_GetOutputInfo: ");
}

TEST_F(OutputInfo, WithoutARecordFillsNameAndTypeAndAnswersThree)
{
    registerModule();
    AEIO_Verbiage verbiage = untouchedVerbiage();
    // A spec added straight to the host has no options handle, so the answer is A_Err_PARAMETER,
    // yet name and type are still written.
    EXPECT_EQ(module_->outputInfo(host_.outputSpecs().add({}), &verbiage), A_Err_PARAMETER);
    expectNameAndType(verbiage);
    EXPECT_EQ(std::string(verbiage.info), std::string(sizeof verbiage.info - 1, 'x'));
}

TEST_F(OutputInfo, ChangedSettingsNeedNothing)
{
    registerModule();
    EXPECT_EQ(module_->outputInfoChanged(addOutputModule()), A_Err_NONE);
}

} // namespace
