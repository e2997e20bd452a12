// The options window through the real library: the simulated After Effects opens it as a user
// would, with a script of the user's actions (or keyboard lines), and reads the record back through
// the flat form the project would save.

#include "tests/after_effects/loaded_plugin.h"

#include "hosts/after_effects/scripted_user.h"
#include "hosts/after_effects/terminal_user.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ae_host::SeenElement;
using ae_host::SeenWindow;

struct DialogRun {
    A_Err result;
    A_Boolean interacted;
    std::vector<SeenWindow> seen;
    std::string problem;
    std::optional<int64_t> liveObjects;  // the toolkit's, after its last pool drained
};

class OptionsDialog : public ae_test::LoadedPlugin {
protected:
    DialogRun run(AEIO_OutSpecH spec, const std::string& script)
    {
        ae_host::ScriptedUser user(script);
        A_Boolean interacted = kUntouched;
        const A_Err result = module_->userOptionsDialog(spec, &interacted);
        return {result, interacted, user.seen(), user.problem(), user.liveObjectsAtLastDrain()};
    }

    // The record's quality as the project would save it.
    int qualityOf(AEIO_OutSpecH spec)
    {
        return nlohmann::json::parse(flatten(spec)).at("quality").get<int>();
    }

    // An output module read from a project that saved `quality`.
    AEIO_OutSpecH withQuality(int quality)
    {
        registerModule();
        AEIO_OutSpecH spec = nullptr;
        A_Boolean interacted = 0;
        EXPECT_EQ(openOutputModule(R"({"quality":)" + std::to_string(quality) + "}", &spec, &interacted), A_Err_NONE);
        return spec;
    }
};

const SeenElement& qualityPopUp(const SeenWindow& window)
{
    const ae_host::SeenRow* row = window.row("Quality");
    if (!row || window.control(*row, TKRolePopUp) < 0)
        throw std::runtime_error("no Quality pop-up");
    return window.elements.at(size_t(window.control(*row, TKRolePopUp)));
}

TEST_F(OptionsDialog, ShowsOneQualityRowHoldingTheRecordsQuality)
{
    const AEIO_OutSpecH spec = withQuality(2);
    const DialogRun run = this->run(spec, "Cancel");
    ASSERT_EQ(run.result, A_Err_NONE);
    ASSERT_EQ(run.seen.size(), 1u);
    const SeenWindow& window = run.seen[0];
    ASSERT_EQ(window.rows().size(), 1u);
    EXPECT_EQ(window.rows()[0].label, "Quality:");
    const SeenElement& popUp = qualityPopUp(window);
    EXPECT_EQ(popUp.items, (std::vector<std::string>{"Good", "Very Good", "Excellent", "Optimal", "Best"}));
    EXPECT_EQ(popUp.selectedItem, 1);
    EXPECT_TRUE(popUp.enabled);
    EXPECT_NE(window.button("OK"), -1);
    EXPECT_NE(window.button("Cancel"), -1);
}

TEST_F(OptionsDialog, IsTitledWithTheCodecsNameAndFitsItsContent)
{
    const AEIO_OutSpecH spec = withQuality(4);
    const DialogRun run = this->run(spec, "Cancel");
    ASSERT_EQ(run.seen.size(), 1u);
    const SeenWindow& window = run.seen[0];
    EXPECT_EQ(window.title, "Tessaro by Orvane");
    // A title bar, and no close button: the window ends through OK or Cancel alone.
    EXPECT_EQ(window.styleMask, 1u);
    // Made 100 by 100, then sized to fit its rows and buttons (the exact fit is shown in process).
    EXPECT_GT(window.contentWidth, 100);
    EXPECT_GT(window.contentHeight, 100);
}

TEST_F(OptionsDialog, EachItemWritesItsValue)
{
    const AEIO_OutSpecH spec = withQuality(4);
    const char* const titles[] = {"Good", "Very Good", "Excellent", "Optimal", "Best"};
    for (int value = 1; value <= 5; ++value) {
        const DialogRun run = this->run(spec, std::string("Quality=") + titles[value - 1] + ",OK");
        EXPECT_EQ(run.result, A_Err_NONE) << titles[value - 1];
        EXPECT_EQ(run.interacted, 1) << titles[value - 1];
        EXPECT_EQ(qualityOf(spec), value) << titles[value - 1];
    }
}

// What the user does, and what the record and the interaction flag are afterwards.
struct UserCase {
    const char* what;
    int quality;  // the record's before
    const char* script;
    int qualityAfter;
    A_Boolean interacted;
    const char* problem;
};

void PrintTo(const UserCase& user, std::ostream* out)
{
    *out << user.what;
}

class UserCases : public OptionsDialog, public ::testing::WithParamInterface<UserCase> {};

TEST_P(UserCases, LeaveTheRecordAndTheFlag)
{
    const UserCase& user = GetParam();
    const AEIO_OutSpecH spec = withQuality(user.quality);
    const DialogRun run = this->run(spec, user.script);
    EXPECT_EQ(run.result, A_Err_NONE);
    EXPECT_EQ(run.interacted, user.interacted);
    EXPECT_EQ(qualityOf(spec), user.qualityAfter);
    EXPECT_EQ(run.problem, user.problem);
    // Every object the window was made of is released, whichever button ended it.
    EXPECT_EQ(run.liveObjects, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, UserCases,
    ::testing::Values(
        UserCase{"BestThenOk", 2, "Quality=Best,OK", 5, 1, ""},
        UserCase{"BestThenCancel", 2, "Quality=Best,Cancel", 2, 0, ""},
        UserCase{"OkWithoutAChange", 3, "OK", 3, 1, ""},
        UserCase{"LetterCaseAside", 3, "quality:=very good , ok", 2, 1, ""},
        UserCase{"NothingPressedEndsAsCancel", 2, "Quality=Best", 2, 0, ""},
        UserCase{"EmptyScriptEndsAsCancel", 2, "", 2, 0, ""},
        // A quality from an old project that no item holds: nothing is selected, and OK keeps it.
        UserCase{"UnnamedQualityKeptOnOk", 9, "OK", 9, 1, ""},
        UserCase{"UnnamedQualityReplaced", 9, "Quality=Good,OK", 1, 1, ""},
        UserCase{"UnknownItemStopsTheScript", 2, "Quality=Superb,OK", 2, 0,
                 R"(the row "Quality:" has no item "Superb" (Good, Very Good, Excellent, Optimal, Best))"},
        UserCase{"UnknownRowStopsTheScript", 2, "Chunks=3,OK", 2, 0, R"(no row "Chunks")"},
        UserCase{"UnknownButtonStopsTheScript", 2, "Quality=Best,Apply,OK", 2, 0, R"(no button "Apply")"},
        UserCase{"NoStepperToStep", 2, "Quality+,OK", 2, 0, R"(the row "Quality:" has no stepper)"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(OptionsDialog, AnUnnamedQualityShowsNoSelection)
{
    const AEIO_OutSpecH spec = withQuality(9);
    const DialogRun run = this->run(spec, "Cancel");
    ASSERT_EQ(run.seen.size(), 1u);
    const SeenElement& popUp = qualityPopUp(run.seen[0]);
    EXPECT_EQ(popUp.selectedItem, -1);
    EXPECT_EQ(popUp.title, "");
}

TEST_F(OptionsDialog, WithoutAUserAtTheScreenTheWindowIsAborted)
{
    const AEIO_OutSpecH spec = withQuality(2);
    A_Boolean interacted = kUntouched;
    EXPECT_EQ(module_->userOptionsDialog(spec, &interacted), A_Err_NONE);
    EXPECT_EQ(interacted, 0);
    EXPECT_EQ(qualityOf(spec), 2);
}

TEST_F(OptionsDialog, WithoutAnInteractionFlagStillWritesTheRecord)
{
    const AEIO_OutSpecH spec = withQuality(2);
    ae_host::ScriptedUser user("Quality=Best,OK");
    EXPECT_EQ(module_->userOptionsDialog(spec, nullptr), A_Err_NONE);
    EXPECT_EQ(qualityOf(spec), 5);
}

// No options record: the host holds no options handle for the spec, or will not lock it.
TEST_F(OptionsDialog, WithoutARecordAnswersThreeAndShowsNoWindow)
{
    registerModule();
    const AEIO_OutSpecH bare = host_.outputSpecs().add({});
    DialogRun run = this->run(bare, "Quality=Best,OK");
    EXPECT_EQ(run.result, A_Err_PARAMETER);
    EXPECT_EQ(run.interacted, kUntouched);
    EXPECT_TRUE(run.seen.empty());

    const AEIO_OutSpecH spec = addOutputModule();
    host_.record().failCall("AEGP_LockMemHandle", 0x4242);
    run = this->run(spec, "Quality=Best,OK");
    EXPECT_EQ(run.result, A_Err_PARAMETER);
    EXPECT_TRUE(run.seen.empty());
    EXPECT_EQ(qualityOf(spec), 4);
}

TEST_F(OptionsDialog, AMissingSuiteIsLoggedAndAnsweredOne)
{
    const AEIO_OutSpecH spec = withQuality(2);
    host_.suites().refuse(kAEGPIOOutSuite, kAEGPIOOutSuiteVersion7);
    const DialogRun run = this->run(spec, "Quality=Best,OK");
    EXPECT_EQ(run.result, A_Err_GENERIC);
    EXPECT_TRUE(run.seen.empty());
    log_.waitFor("unknown exception in AEIO_UserOptionsDialog");
    host_.suites().allow(kAEGPIOOutSuite, kAEGPIOOutSuiteVersion7);
    EXPECT_EQ(qualityOf(spec), 2);
}

TEST_F(OptionsDialog, TheRecordStaysLockedForTheWholeDialog)
{
    const AEIO_OutSpecH spec = withQuality(2);
    const auto options = static_cast<AEGP_MemHandle>(host_.outputSpecs().at(spec).optionsHandle);
    const int movesBefore = host_.memory().moves();
    const DialogRun run = this->run(spec, "Quality=Excellent,Quality=Best,OK");
    EXPECT_EQ(run.seen.size(), 3u);
    // Unlocked once, at the end: the record never moved while the window wrote into it.
    EXPECT_EQ(host_.memory().moves(), movesBefore + 1);
    EXPECT_EQ(host_.memory().lockCount(options), 0);
    EXPECT_EQ(qualityOf(spec), 5);
}

// A person at a terminal: the window as text, then lines of steps.
TEST_F(OptionsDialog, AtATerminalShowsTheRowsAndTakesLinesOfSteps)
{
    const AEIO_OutSpecH spec = withQuality(4);
    std::istringstream keyboard("Quality=Superb\n\nQuality=Best , OK\n");
    std::ostringstream screen;
    A_Boolean interacted = kUntouched;
    {
        ae_host::TerminalUser user(keyboard, screen);
        EXPECT_EQ(module_->userOptionsDialog(spec, &interacted), A_Err_NONE);
    }
    EXPECT_EQ(interacted, 1);
    EXPECT_EQ(qualityOf(spec), 5);
    const std::string window = "Tessaro by Orvane\n"
                               "  Quality:  Optimal  [Good | Very Good | Excellent | Optimal | Best]\n"
                               "  [Cancel] [OK]\n";
    const std::string howTo =
        "Type ROW=ITEM, ROW=NUMBER, ROW=Auto, ROW+ or ROW- (several with commas), then OK or Cancel.\n";
    EXPECT_EQ(screen.str(),
              "\n" + window + howTo + "> " +
                  "  the row \"Quality:\" has no item \"Superb\" (Good, Very Good, Excellent, Optimal, Best)\n" +
                  "\n" + window + howTo + "> > ");
}

TEST_F(OptionsDialog, AtATerminalTheEndOfTheInputEndsAsCancel)
{
    const AEIO_OutSpecH spec = withQuality(4);
    std::istringstream keyboard("Quality=Best\n");
    std::ostringstream screen;
    A_Boolean interacted = kUntouched;
    {
        ae_host::TerminalUser user(keyboard, screen);
        EXPECT_EQ(module_->userOptionsDialog(spec, &interacted), A_Err_NONE);
        ASSERT_EQ(user.seen().size(), 2u);
        EXPECT_EQ(qualityPopUp(user.seen()[1]).title, "Best");
    }
    EXPECT_EQ(interacted, 0);
    EXPECT_EQ(qualityOf(spec), 4);
}

} // namespace
