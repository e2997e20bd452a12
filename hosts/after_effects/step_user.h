#pragma once

#include "hosts/after_effects/dialog_script.h"
#include "hosts/after_effects/screen_user.h"

#include <deque>
#include <string>
#include <vector>

namespace ae_host {

// A user who works a dialog by steps (dialog_script.h), one action per turn, checking what became
// of each action before the next. A step that cannot be done (no such row, item or button, a
// disabled control, a refused number) fails, and the steps given with it are dropped. With no
// steps left and none to come, the user presses Cancel, or walks away from a window without one.
class StepUser : public ScreenUser {
public:
    // Steps given that were never taken: those after the one that closed the window.
    std::vector<DialogStep> stepsLeft() const;

protected:
    // More steps, once the earlier ones are done; false when the user has nothing more to do.
    virtual bool moreSteps(const SeenWindow& window, std::vector<DialogStep>& steps) = 0;
    virtual void stepFailed(const DialogStep& step, const std::string& problem) = 0;

    void addSteps(const std::vector<DialogStep>& steps);

private:
    struct Progress {
        int actions = 0;          // taken for the step at the front
        bool acted = false;       // the last one awaits its result
        bool pressedAuto = false;
        bool typed = false;
    };
    enum class Outcome { act, done, failed };

    bool nextAction(const SeenWindow& window, TKUserAction& action) final;
    bool leave(const SeenWindow& window, TKUserAction& action);
    Outcome perform(const DialogStep& step, const SeenWindow& window, TKUserAction& action, std::string& problem);
    Outcome press(const DialogStep& step, const SeenWindow& window, TKUserAction& action, std::string& problem);
    Outcome step(const DialogStep& step, const SeenWindow& window, TKUserAction& action, std::string& problem);
    Outcome set(const DialogStep& step, const SeenWindow& window, TKUserAction& action, std::string& problem);
    Outcome setNumber(const DialogStep& step, const SeenWindow& window, const SeenRow& row, TKUserAction& action,
                      std::string& problem);
    void fail(const std::string& problem);

    std::deque<DialogStep> steps_;
    Progress progress_;
    std::string typed_;  // the text of a typing action, kept until the next turn
    bool leaving_ = false;
};

} // namespace ae_host
