/*
 * Shows a window as text and reads dialog-script lines from a stream as the steps a StepUser
 * takes. windowAsText() prints each row's label and controls in order, then the buttons no row
 * holds on one line. moreSteps() prints that and the usage once, then prompts until a line gives
 * at least one step or the input ends.
 */
#include "hosts/after_effects/terminal_user.h"

#include <cstdio>
#include <set>
#include <stdexcept>

namespace ae_host {

namespace {

constexpr const char* kHowTo =
    "Type ROW=ITEM, ROW=NUMBER, ROW=Auto, ROW+ or ROW- (several with commas), then OK or Cancel.\n";

// %g keeps bounds short: 0.5 prints as "0.5" and 100 as "100".
std::string number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string controlAsText(const SeenElement& control)
{
    std::string text;
    switch (control.role) {
    case TKRolePopUp: {
        // A pop-up with nothing selected shows "(nothing chosen)" in place of its title, followed
        // by its items joined by " | ".
        text = control.selectedItem >= 0 ? control.title : "(nothing chosen)";
        std::string items;
        for (const std::string& item : control.items)
            items += (items.empty() ? "" : " | ") + item;
        text += "  [" + items + "]";
        break;
    }
    case TKRoleCheckBox:
        text = std::string(control.state ? "[x] " : "[ ] ") + control.title;
        break;
    case TKRoleTextField:
        text = control.text;
        break;
    case TKRoleStepper:
        text = "(" + number(control.minValue) + " to " + number(control.maxValue) + ")";
        break;
    default:
        text = control.title;
        break;
    }
    return control.enabled ? text : text + " (disabled)";
}

} // namespace

std::string windowAsText(const SeenWindow& window)
{
    std::string text = window.title + "\n";
    // Controls shown under a row are remembered, so a button already listed there is not repeated
    // on the button line.
    std::set<int> inRows;
    for (const SeenRow& row : window.rows()) {
        text += "  " + row.label;
        for (const int control : row.controls) {
            text += "  " + controlAsText(window.elements[size_t(control)]);
            inRows.insert(control);
        }
        text += "\n";
    }
    std::string buttons;
    for (size_t i = 0; i < window.elements.size(); ++i)
        if (window.elements[i].role == TKRoleButton && !inRows.count(int(i)))
            buttons += (buttons.empty() ? "  [" : " [") + window.elements[i].title + "]";
    return buttons.empty() ? text : text + buttons + "\n";
}

bool TerminalUser::moreSteps(const SeenWindow& window, std::vector<DialogStep>& steps)
{
    out_ << "\n" << windowAsText(window) << kHowTo;
    for (;;) {
        out_ << "> " << std::flush;
        std::string line;
        // End of input ends the steps; StepUser then presses Cancel if it can.
        if (!std::getline(in_, line)) {
            out_ << "\n";
            return false;
        }
        try {
            steps = parseDialogScript(line);
        } catch (const std::invalid_argument& error) {
            // A line that does not parse is explained and asked for again, as is one that parses
            // to no steps.
            out_ << "  " << error.what() << "\n";
            continue;
        }
        if (!steps.empty())
            return true;
    }
}

void TerminalUser::stepFailed(const DialogStep&, const std::string& problem)
{
    out_ << "  " << problem << "\n";
}

} // namespace ae_host
