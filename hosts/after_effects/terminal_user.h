#pragma once

#include "hosts/after_effects/step_user.h"

#include <istream>
#include <ostream>
#include <string>

namespace ae_host {

// A person at a terminal: each time the earlier steps are done, the window is shown as text on
// `out` and a line of steps is read from `in` (dialog_script.h). A step that cannot be done is
// explained and the rest of its line dropped. The end of the input ends as Cancel.
class TerminalUser : public StepUser {
public:
    TerminalUser(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

protected:
    bool moreSteps(const SeenWindow& window, std::vector<DialogStep>& steps) override;
    void stepFailed(const DialogStep& step, const std::string& problem) override;

private:
    std::istream& in_;
    std::ostream& out_;
};

// The window as the terminal shows it: the title, a line per row (its label, each control's state,
// a pop-up's items, a stepper's bounds, "(disabled)" where the user cannot work it) and the
// buttons.
std::string windowAsText(const SeenWindow& window);

} // namespace ae_host
