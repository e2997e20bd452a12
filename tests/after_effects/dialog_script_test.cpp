// How the simulated After Effects reads a script of dialog steps.

#include "hosts/after_effects/dialog_script.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using ae_host::DialogStep;
using ae_host::parseDialogScript;
using Kind = DialogStep::Kind;

// A step as kind, target and value.
std::string described(const std::vector<DialogStep>& steps)
{
    std::string text;
    for (const DialogStep& step : steps) {
        // Any kind other than press, set or stepUp prints as "down".
        const char* kind = step.kind == Kind::press ? "press" : step.kind == Kind::set ? "set"
                           : step.kind == Kind::stepUp ? "up" : "down";
        // The "; " goes only between steps, so a script with no steps describes as "".
        text += std::string(text.empty() ? "" : "; ") + kind + " [" + step.target + "] [" + step.value + "]";
    }
    return text;
}

TEST(DialogScript, ReadsStepsSeparatedByCommas)
{
    // Blanks around target and value are trimmed, and empty steps between commas are skipped. A
    // lone "+" has no target, so it is a press. Only the first "=" splits, so "Sub-Type:=A=B" sets
    // "A=B".
    const std::vector<std::pair<std::string, std::string>> scripts = {
        {"Quality=Best,OK", "set [Quality] [Best]; press [OK] []"},
        {" Quality = Very Good ,  Cancel ", "set [Quality] [Very Good]; press [Cancel] []"},
        {"Chunks+,Chunks -,Chunks=Auto", "up [Chunks] []; down [Chunks] []; set [Chunks] [Auto]"},
        {"Chunks=3", "set [Chunks] [3]"},
        {",,OK,,", "press [OK] []"},
        {"", ""},
        {"+", "press [+] []"},
        {"Sub-Type:=A=B", "set [Sub-Type:] [A=B]"},
    };
    for (const auto& [script, steps] : scripts)
        EXPECT_EQ(described(parseDialogScript(script)), steps) << script;
    // written keeps the step's own text, trimmed at the ends but with its inner blanks.
    EXPECT_EQ(parseDialogScript(" Quality = Best ")[0].written, "Quality = Best");
}

TEST(DialogScript, RefusesStepsThatNameOrSetNothing)
{
    // A step whose target or value is empty, even after trimming, throws invalid_argument.
    for (const std::string script : {"=Best", "Quality=", "Quality= ,OK", "= "})
        EXPECT_THROW(parseDialogScript(script), std::invalid_argument) << script;
}

} // namespace
