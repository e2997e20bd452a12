#pragma once

#include "hosts/after_effects/step_user.h"

#include <string>

namespace ae_host {

// A user who follows a script (dialog_script.h): "Quality=Best,OK". A script that presses nothing
// ends as Cancel; a step that cannot be done stops the script, and the user presses Cancel.
class ScriptedUser : public StepUser {
public:
    // Throws std::invalid_argument for a script that cannot be read.
    explicit ScriptedUser(const std::string& script);

    // Why a step could not be done; empty when every step was.
    const std::string& problem() const { return problem_; }

protected:
    bool moreSteps(const SeenWindow& window, std::vector<DialogStep>& steps) override;
    void stepFailed(const DialogStep& step, const std::string& problem) override;

private:
    std::string problem_;
};

} // namespace ae_host
