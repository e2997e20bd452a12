#pragma once

#include <string>
#include <vector>

namespace ae_host {

// One thing a user does in a dialog, as a script writes it:
//   ROW=ITEM     choose the item titled ITEM in the row's pop-up       Quality=Best
//   ROW=Auto     switch the row's Auto box on                          Chunks=Auto
//   ROW=NUMBER   switch the Auto box off when it is on, type NUMBER    Chunks=3
//   ROW+, ROW-   press the row's stepper up or down                    Chunks+
//   BUTTON       press the button (or switch the check box)            OK, Cancel, Auto
// A row is named by its label, with or without the colon; names and titles match whatever their
// letter case.
struct DialogStep {
    enum class Kind { press, set, stepUp, stepDown };
    Kind kind;
    std::string target;  // the row, or the button
    std::string value;
    std::string written; // the step as the script had it, for messages
};

// Steps separated by commas, blanks around each ignored: "Quality=Best,OK". Throws
// std::invalid_argument for a step with nothing to name ("=Best", "Quality=").
std::vector<DialogStep> parseDialogScript(const std::string& script);

} // namespace ae_host
