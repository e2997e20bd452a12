// The options window made by the module's code in this process, for codecs other than Tessaro
// (sub-types and a chunk count), with the simulated After Effects' user at the screen and the
// toolkit's objects counted directly.

#include "plugin/after_effects/ui_out_dialog.h"

#include "hosts/after_effects/scripted_user.h"
#include "hosts/after_effects/terminal_user.h"
#include "platform/appkit/appkit.h"
#include "tests/after_effects/test_codec_details.h"
#include "tests/support/runtime_error_of.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ae_host::SeenElement;
using ae_host::SeenWindow;
using ae_test::codecWithEverySetting;

using Code = std::array<char, 4>;

// The record's three settings as the dialog is given them.
struct Settings {
    Code subType;
    int32_t quality;
    // 0 stands for Auto: the window opens with Auto checked.
    int32_t chunkCount;
};

NSBundle* sourceBundle()
{
    return NSBundle::bundleWithPath(TESSARO_AE_NIB_DIR);
}

class DialogWindow : public ::testing::Test {
protected:
    // Each test must leave every toolkit object the dialog made released.
    void TearDown() override { EXPECT_EQ(NSObject::liveObjects(), 0); }

    // Runs the dialog with a scripted user; `settings` holds what the record holds afterwards.
    bool run(Settings& settings, const std::string& script, NSBundle* bundle = sourceBundle())
    {
        // The user exists for the whole dialog. It records one seen window for the opening and one
        // after each step, plus the problem that stopped its script.
        ae_host::ScriptedUser user(script);
        // Returns true only when OK ends the dialog; the record's fields are written through the
        // references.
        const bool ok = ui_OutDialog(settings.subType, settings.quality, settings.chunkCount, details_, bundle);
        seen_ = user.seen();
        problem_ = user.problem();
        return ok;
    }

    // Finds the control of the given role in a named row of the window seen at that turn, and
    // throws runtime_error when the row or the control is absent.
    const SeenElement& control(size_t turn, const std::string& row, TKElementRole role) const
    {
        const SeenWindow& window = seen_.at(turn);
        const ae_host::SeenRow* found = window.row(row);
        if (!found || window.control(*found, role) < 0)
            throw std::runtime_error("no such control in row " + row);
        return window.elements.at(size_t(window.control(*found, role)));
    }

    const CodecDetails details_ = codecWithEverySetting();
    // The first listed sub-type has a quality setting and the second does not; the later tests
    // rely on that order.
    const Code withQuality_ = details_.subTypes[0].first;
    const Code withoutQuality_ = details_.subTypes[1].first;
    std::vector<SeenWindow> seen_;
    std::string problem_;
};

TEST_F(DialogWindow, ShowsARowForEverySettingInOrder)
{
    Settings settings{withQuality_, 4, 0};
    // Cancel answers false.
    EXPECT_FALSE(run(settings, "Cancel"));
    ASSERT_EQ(seen_.size(), 1u);
    std::vector<std::string> labels;
    for (const ae_host::SeenRow& row : seen_[0].rows())
        labels.push_back(row.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Sub-Type:", "Quality:", "Chunks:"}));
    EXPECT_EQ(control(0, "Sub-Type", TKRolePopUp).items, (std::vector<std::string>{"With Quality", "Without Quality"}));
    EXPECT_EQ(seen_[0].title, "Test Codec");
    // Quality 4 shows the fourth name, Optimal. Chunk count 0 shows Auto checked, with 1 in a
    // disabled field and stepper.
    EXPECT_EQ(ae_host::windowAsText(seen_[0]),
              "Test Codec\n"
              "  Sub-Type:  With Quality  [With Quality | Without Quality]\n"
              "  Quality:  Optimal  [Good | Very Good | Excellent | Optimal | Best]\n"
              "  Chunks:  [x] Auto  1 (disabled)  (1 to 8) (disabled)\n"
              "  [Cancel] [OK]\n");
}

// The chunk-count row: what it shows first, what the user does, what OK writes.
struct ChunkCase {
    const char* what;
    int32_t chunkCount;  // the record's before
    const char* script;
    bool ok;
    int32_t chunkCountAfter;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const ChunkCase& chunks, std::ostream* out)
{
    *out << chunks.what;
}

class ChunkCases : public DialogWindow, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkCases, WriteTheChunkCount)
{
    // Quality stays fixed on the quality sub-type, so only the chunk row varies between cases.
    Settings settings{withQuality_, 4, GetParam().chunkCount};
    EXPECT_EQ(run(settings, GetParam().script), GetParam().ok);
    EXPECT_EQ(problem_, "");
    EXPECT_EQ(settings.chunkCount, GetParam().chunkCountAfter);
}

// Worked cases. From 0, Auto off shows 1 and two steps up give 3. From 7, three steps up stop at
// the maximum of 8. " 007 " arrives trimmed and writes 7. Cancel leaves 5 even after 2 was typed.
// 12 and -3 lie outside 1 to 8 and survive an untouched OK.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ChunkCases,
    ::testing::Values(ChunkCase{"AutoKeptOnOk", 0, "OK", true, 0},
                      ChunkCase{"AutoOffThenSteppedToThree", 0, "Auto,Chunks+,Chunks+,OK", true, 3},
                      ChunkCase{"TypedNumberTurnsAutoOff", 0, "Chunks=6,OK", true, 6},
                      ChunkCase{"AutoOnAgain", 5, "Chunks=Auto,OK", true, 0},
                      ChunkCase{"NumberKeptOnOk", 5, "OK", true, 5},
                      ChunkCase{"SteppedDown", 5, "Chunks-,OK", true, 4},
                      ChunkCase{"StepperStopsAtTheTop", 7, "Chunks+,Chunks+,Chunks+,OK", true, 8},
                      ChunkCase{"StepperStopsAtTheBottom", 2, "Chunks-,Chunks-,OK", true, 1},
                      ChunkCase{"TypedWithBlanks", 5, "Chunks= 007 ,OK", true, 7},
                      ChunkCase{"CancelKeepsTheRecord", 5, "Chunks=2,Cancel", false, 5},
                      // Outside the stepper's range, from an old project: kept unless changed.
                      ChunkCase{"OutOfRangeKeptOnOk", 12, "OK", true, 12},
                      ChunkCase{"NegativeKeptOnOk", -3, "OK", true, -3}),
    [](const auto& info) { return std::string(info.param.what); });

// How the chunk-count row opens: Auto on for 0, with 1 shown and the number disabled.
TEST_F(DialogWindow, TheChunkRowOpensWithTheRecordsCount)
{
    struct Opening {
        int32_t chunkCount;
        int autoState;
        const char* shown;
        bool numberEnabled;
    };
    // Only 0 turns Auto on. The stepper's value always equals the number the field shows.
    for (const Opening opening : {Opening{0, 1, "1", false}, Opening{5, 0, "5", true}, Opening{1, 0, "1", true}}) {
        Settings settings{withQuality_, 4, opening.chunkCount};
        run(settings, "Cancel");
        ASSERT_EQ(seen_.size(), 1u);
        EXPECT_EQ(control(0, "Chunks", TKRoleCheckBox).state, opening.autoState) << opening.chunkCount;
        EXPECT_EQ(control(0, "Chunks", TKRoleTextField).text, opening.shown) << opening.chunkCount;
        EXPECT_EQ(control(0, "Chunks", TKRoleTextField).enabled, opening.numberEnabled) << opening.chunkCount;
        EXPECT_EQ(control(0, "Chunks", TKRoleStepper).value, std::stod(opening.shown)) << opening.chunkCount;
        EXPECT_EQ(control(0, "Chunks", TKRoleStepper).enabled, opening.numberEnabled) << opening.chunkCount;
    }
}

TEST_F(DialogWindow, TheFieldAndTheStepperFollowEachOther)
{
    Settings settings{withQuality_, 4, 5};
    // Three windows are seen: the opening, after the step up, and after the typing.
    run(settings, "Chunks+,Chunks=2,Cancel");
    ASSERT_EQ(seen_.size(), 3u);
    // The step up from 5 reaches the field as 6.
    EXPECT_EQ(control(1, "Chunks", TKRoleTextField).text, "6");
    // The typed 2 reaches the stepper.
    EXPECT_EQ(control(2, "Chunks", TKRoleStepper).value, 2);
}

// Text the field refuses is not committed: the field shows the number again, the script stops and
// the user cancels.
TEST_F(DialogWindow, RefusedNumbersAreNotCommitted)
{
    // These cover above the maximum, below the minimum, letters, a fraction, a negative number and
    // an overflowing number.
    for (const char* typed : {"9", "0", "abc", "2.5", "", "-1", "99999999999999999999"}) {
        // The parser would throw on an empty value before the dialog ran.
        if (!*typed)
            continue;  // a step must set something
        Settings settings{withQuality_, 4, 5};
        // The script stops at the refusal, so OK is never pressed and the dialog answers false.
        EXPECT_FALSE(run(settings, std::string("Chunks=") + typed + ",OK")) << typed;
        EXPECT_EQ(problem_, std::string("\"Chunks=") + typed + "\" was refused: the field does not take \"" + typed + "\"");
        // Only the opening window and the one after the refused step are seen.
        ASSERT_EQ(seen_.size(), 2u) << typed;
        EXPECT_EQ(control(1, "Chunks", TKRoleTextField).text, "5") << typed;
        EXPECT_EQ(control(1, "Chunks", TKRoleStepper).value, 5) << typed;
        EXPECT_EQ(settings.chunkCount, 5) << typed;
    }
}

TEST_F(DialogWindow, TheStepperIsDisabledWhileAutoIsOn)
{
    Settings settings{withQuality_, 4, 0};
    // Stepping while Auto is on stops the script, so the dialog answers false and leaves the
    // record at 0.
    EXPECT_FALSE(run(settings, "Chunks+,OK"));
    EXPECT_EQ(problem_, "the stepper of \"Chunks:\" is disabled");
    EXPECT_EQ(settings.chunkCount, 0);
}

TEST_F(DialogWindow, ASubTypeWithoutQualityGreysTheQualityAtOnce)
{
    Settings settings{withQuality_, 2, 0};
    EXPECT_TRUE(run(settings, "Sub-Type=Without Quality,OK"));
    ASSERT_EQ(seen_.size(), 2u);
    // The first window, before the choice, still has Quality enabled.
    EXPECT_TRUE(control(0, "Quality", TKRolePopUp).enabled);
    EXPECT_FALSE(control(1, "Quality", TKRolePopUp).enabled);
    EXPECT_EQ(settings.subType, withoutQuality_);
    // Written back even while disabled.
    EXPECT_EQ(settings.quality, 2);
}

TEST_F(DialogWindow, TheFirstStateFollowsTheRecordsSubType)
{
    Settings settings{withoutQuality_, 2, 0};
    // This run fails without writing anything, so the second run starts again from the sub-type
    // without quality.
    EXPECT_FALSE(run(settings, "Quality=Best,OK"));
    EXPECT_EQ(problem_, "the row \"Quality:\" is disabled");
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(control(0, "Sub-Type", TKRolePopUp).title, "Without Quality");
    EXPECT_FALSE(control(0, "Quality", TKRolePopUp).enabled);

    EXPECT_TRUE(run(settings, "Sub-Type=With Quality,Quality=Best,OK"));
    EXPECT_EQ(settings.subType, withQuality_);
    // Best is the fifth name, so it writes 5.
    EXPECT_EQ(settings.quality, 5);
}

TEST_F(DialogWindow, ASubTypeTheCodecDoesNotListShowsNoSelectionAndNoQuality)
{
    const Code unlisted{'N', 'o', 'n', 'e'};
    Settings settings{unlisted, 2, 0};
    EXPECT_TRUE(run(settings, "OK"));
    ASSERT_EQ(seen_.size(), 1u);
    // -1: no item of the pop-up is selected.
    EXPECT_EQ(control(0, "Sub-Type", TKRolePopUp).selectedItem, -1);
    EXPECT_FALSE(control(0, "Quality", TKRolePopUp).enabled);
    // OK without a choice writes the unlisted code back unchanged.
    EXPECT_EQ(settings.subType, unlisted);

    EXPECT_TRUE(run(settings, "Sub-Type=With Quality,OK"));
    EXPECT_EQ(settings.subType, withQuality_);
}

TEST_F(DialogWindow, ASubTypeKeepsItsBytesThroughTheWindow)
{
    // The first sub-type's code holds bytes of 0x80 and above, so its tag needs all 32 bits.
    Settings settings{withoutQuality_, 4, 0};
    // The code goes out as a tag and comes back as the same four bytes.
    EXPECT_TRUE(run(settings, "Sub-Type=With Quality,OK"));
    EXPECT_EQ(settings.subType, withQuality_);
    EXPECT_TRUE(run(settings, "OK"));
    EXPECT_EQ(settings.subType, withQuality_);
}

TEST_F(DialogWindow, ACodecWithoutSettingsShowsOnlyTheButtons)
{
    Settings settings{withQuality_, 7, 3};
    const CodecDetails none = ae_test::codecWithoutSettings();
    // Built directly because this codec differs from the fixture's details_.
    ae_host::ScriptedUser user("OK");
    EXPECT_TRUE(ui_OutDialog(settings.subType, settings.quality, settings.chunkCount, none, sourceBundle()));
    ASSERT_EQ(user.seen().size(), 1u);
    EXPECT_TRUE(user.seen()[0].rows().empty());
    // With no rows, OK leaves quality and chunk count as the record held them.
    EXPECT_EQ(settings.quality, 7);
    EXPECT_EQ(settings.chunkCount, 3);
}

// What the window looks like to the toolkit itself while it is shown: its content's fitting size.
class MeasuringUser : public ae_host::ScreenUser {
public:
    NSSize contentSize;
    NSSize fittingSize;

protected:
    // Measures once, at the first turn, then ends the dialog without OK.
    bool nextAction(const SeenWindow&, TKUserAction&) override
    {
        // Checked for null, in case no modal window is up when the user is asked.
        NSWindow* window = NSApplication::sharedApplication()->modalWindow();
        if (window) {
            contentSize = window->contentSize();
            fittingSize = window->contentView()->fittingSize();
        }
        return false;  // walks away
    }
};

TEST_F(DialogWindow, TheWindowIsTheFittingSizeOfItsContent)
{
    Settings settings{withQuality_, 4, 0};
    MeasuringUser user;
    // Walking away answers false, as Cancel does.
    EXPECT_FALSE(ui_OutDialog(settings.subType, settings.quality, settings.chunkCount, details_, sourceBundle()));
    EXPECT_EQ(user.contentSize, user.fittingSize);
    // The content was laid out to its fitting size rather than left at 100 by 100.
    EXPECT_NE(user.contentSize, (NSSize{100, 100}));
    EXPECT_GT(user.contentSize.width, 0);
}

// Nibs other than the bundle's own.
class OtherNibs : public DialogWindow {
protected:
    NSBundle* bundleWith(const std::string& nib)
    {
        // The nib is JSON text written under the name the view controller loads, in a fresh temp
        // folder.
        test_support::writeFile(folder_ / "SettingsViewController.nib", nib);
        return NSBundle::bundleWithPath(folder_.path().string());
    }

    test_support::TempDir folder_;
};

// The nested stack view carries no outlet, so no rows are added. OK then writes back 9 and 12
// unchanged, although 12 is out of range.
TEST_F(OtherNibs, WithoutTheStackOutletTheWindowHasNoRowsAndOkKeepsTheValues)
{
    NSBundle* bundle = bundleWith(R"({"view": {"class": "NSStackView", "orientation": "vertical", "views": [
        {"class": "NSStackView"},
        {"class": "NSButton", "title": "OK", "action": "ok:"},
        {"class": "NSButton", "title": "Cancel", "action": "cancel:"}]}})");
    Settings settings{withoutQuality_, 9, 12};
    EXPECT_TRUE(run(settings, "OK", bundle));
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_TRUE(seen_[0].rows().empty());
    EXPECT_EQ(settings.subType, withoutQuality_);
    EXPECT_EQ(settings.quality, 9);
    EXPECT_EQ(settings.chunkCount, 12);
}

TEST_F(OtherNibs, AnOutletToSomethingElseCountsAsNone)
{
    // An outlet named stackView on a button is not taken as the stack view.
    NSBundle* bundle = bundleWith(R"({"view": {"class": "NSStackView", "views": [
        {"class": "NSButton", "title": "OK", "action": "ok:", "outlet": "stackView"}]}})");
    Settings settings{withQuality_, 3, 0};
    EXPECT_TRUE(run(settings, "OK", bundle));
    EXPECT_EQ(settings.quality, 3);
}

TEST_F(OtherNibs, ThatCannotBeLoadedThrowWithNothingLeft)
{
    Settings settings{withQuality_, 3, 0};
    // An empty folder gives the controller's own load error.
    EXPECT_EQ(test_support::runtimeErrorOf([&] { run(settings, "OK", NSBundle::bundleWithPath(folder_.path().string())); }),
              "-[VUDUZOZEViewController loadView] could not load the \"SettingsViewController\" nib.");
    // Truncated JSON throws, though its message is not pinned.
    EXPECT_NE(test_support::runtimeErrorOf([&] { run(settings, "OK", bundleWith("{\"view\": ")); }), "(nothing thrown)");
    // An outlet name the owner does not have throws too.
    EXPECT_NE(test_support::runtimeErrorOf([&] { run(settings, "OK", bundleWith(R"({"view": {"class": "NSStackView",
        "views": [{"class": "NSStackView", "outlet": "stackViews"}]}})")); }),
              "(nothing thrown)");
    // None of the failed loads wrote to the record.
    EXPECT_EQ(settings.quality, 3);
}

TEST_F(OtherNibs, AButtonWithAnActionTheOwnerLacksEndsTheDialogWithTheError)
{
    NSBundle* bundle = bundleWith(R"({"view": {"class": "NSStackView", "views": [
        {"class": "NSStackView", "outlet": "stackView"},
        {"class": "NSButton", "title": "Apply", "action": "apply:"},
        {"class": "NSButton", "title": "Cancel", "action": "cancel:"}]}})");
    Settings settings{withQuality_, 3, 0};
    // The Apply button's action is not on the owner, so the dialog ends with the toolkit's error,
    // and Best chosen before it is never written.
    EXPECT_EQ(test_support::runtimeErrorOf([&] { run(settings, "Quality=Best,Apply", bundle); }),
              "-[VUDUZOZEViewController apply:]: unrecognized selector sent to instance");
    EXPECT_EQ(settings.quality, 3);
}

} // namespace
