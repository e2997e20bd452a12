/*
 * Turns a queue of dialog steps into one user action per turn, checking what became of each action
 * before choosing the next. nextAction() is the turn: it asks the subclass's moreSteps() whenever
 * the queue runs dry, reads the host's verdict on the last action, then sends the front step
 * through perform() to press(), step() or set()/setNumber(). Each of these answers act, done or
 * failed, and progress_ holds what has been tried for the front step until that step leaves the
 * queue. A failure empties the queue and reports through stepFailed(); with nothing more to do,
 * leave() presses Cancel once.
 */
#include "hosts/after_effects/step_user.h"

#include <algorithm>
#include <cctype>

namespace ae_host {

namespace {

constexpr const char* kCancel = "Cancel";

// Compares without regard to case, byte by byte, so "auto" or "AUTO" matches "Auto"; strings of
// different lengths never match.
bool sameWords(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Joins with ", ", so {"Low", "High"} gives "Low, High" and an empty list gives an empty string.
std::string listOf(const std::vector<std::string>& items)
{
    std::string list;
    for (const std::string& item : items)
        list += (list.empty() ? "" : ", ") + item;
    return list;
}

// Overwrites the whole action and zeroes its last two fields, so set() and setNumber() assign item
// or text only after calling this.
void actOn(TKUserAction& action, TKActionKind kind, int element)
{
    action = TKUserAction{kind, element, 0, nullptr};
}

} // namespace

std::vector<DialogStep> StepUser::stepsLeft() const
{
    // The step at the front awaiting the result of its action is the one the window closed on.
    return {steps_.begin() + (progress_.acted ? 1 : 0), steps_.end()};
}

void StepUser::addSteps(const std::vector<DialogStep>& steps)
{
    steps_.insert(steps_.end(), steps.begin(), steps.end());
}

// Loops until there is an action to return or nothing left to do; each pass takes more steps,
// settles the last action's result, retires a finished step or drops the queue on failure, then
// tries again.
bool StepUser::nextAction(const SeenWindow& window, TKUserAction& action)
{
    for (;;) {
        if (leaving_)
            return false;  // Cancel did not end the session
        if (steps_.empty()) {
            std::vector<DialogStep> more;
            // Out of steps with none to add, the session ends through Cancel.
            if (!moreSteps(window, more))
                return leave(window, action);
            addSteps(more);
            continue;
        }
        const DialogStep& front = steps_.front();
        // The host's verdict on the action returned last turn comes with this window; an ignored
        // or refused action fails its step and every step queued after it.
        if (progress_.acted) {
            progress_.acted = false;
            if (window.lastActionResult == TKActionIgnored) {
                fail(quoted(front.written) + " was ignored: the control does not take it");
                continue;
            }
            if (window.lastActionResult == TKActionRefused) {
                fail(quoted(front.written) + " was refused: the field does not take " + quoted(front.value));
                continue;
            }
        }
        std::string problem;
        // A step may answer act over several turns (pressing Auto, then typing); it is popped only
        // when perform() answers done on a later turn.
        switch (perform(front, window, action, problem)) {
        case Outcome::act:
            ++progress_.actions;
            progress_.acted = true;
            return true;
        case Outcome::done:
            steps_.pop_front();
            // Resetting progress lets the next step start with no actions, so perform() does not
            // take it as already finished.
            progress_ = {};
            break;
        case Outcome::failed:
            fail(problem);
            break;
        }
    }
}

// The step is copied because clear() destroys the queued original; queue and progress are emptied
// before stepFailed() runs.
void StepUser::fail(const std::string& problem)
{
    const DialogStep failed = steps_.front();
    steps_.clear();
    progress_ = {};
    stepFailed(failed, problem);
}

// With no enabled Cancel this returns false without setting leaving_, so a later turn asks
// moreSteps() again.
bool StepUser::leave(const SeenWindow& window, TKUserAction& action)
{
    const int cancel = window.button(kCancel);
    if (cancel < 0 || !window.elements[size_t(cancel)].enabled)
        return false;
    leaving_ = true;
    actOn(action, TKActionPress, cancel);
    return true;
}

StepUser::Outcome StepUser::perform(const DialogStep& step, const SeenWindow& window, TKUserAction& action,
                                    std::string& problem)
{
    // A press or stepper click takes one action: once it has been sent and accepted, the step is
    // done. Set steps decide for themselves, since a number may need Auto pressed before typing.
    if (progress_.actions > 0 && step.kind != DialogStep::Kind::set)
        return Outcome::done;
    switch (step.kind) {
    case DialogStep::Kind::press:
        return press(step, window, action, problem);
    case DialogStep::Kind::stepUp:
    case DialogStep::Kind::stepDown:
        return this->step(step, window, action, problem);
    case DialogStep::Kind::set:
        return set(step, window, action, problem);
    }
    return Outcome::failed;
}

StepUser::Outcome StepUser::press(const DialogStep& step, const SeenWindow& window, TKUserAction& action,
                                  std::string& problem)
{
    const int button = window.button(step.target);
    if (button < 0) {
        problem = "no button " + quoted(step.target);
        return Outcome::failed;
    }
    if (!window.elements[size_t(button)].enabled) {
        problem = "the button " + quoted(step.target) + " is disabled";
        return Outcome::failed;
    }
    actOn(action, TKActionPress, button);
    return Outcome::act;
}

StepUser::Outcome StepUser::step(const DialogStep& step, const SeenWindow& window, TKUserAction& action,
                                 std::string& problem)
{
    const SeenRow* row = window.row(step.target);
    const int stepper = row ? window.control(*row, TKRoleStepper) : -1;
    if (stepper < 0) {
        problem = row ? "the row " + quoted(row->label) + " has no stepper" : "no row " + quoted(step.target);
        return Outcome::failed;
    }
    if (!window.elements[size_t(stepper)].enabled) {
        problem = "the stepper of " + quoted(row->label) + " is disabled";
        return Outcome::failed;
    }
    actOn(action, step.kind == DialogStep::Kind::stepUp ? TKActionIncrement : TKActionDecrement, stepper);
    return Outcome::act;
}

StepUser::Outcome StepUser::set(const DialogStep& step, const SeenWindow& window, TKUserAction& action,
                                std::string& problem)
{
    const SeenRow* row = window.row(step.target);
    if (!row) {
        problem = "no row " + quoted(step.target);
        return Outcome::failed;
    }
    const int popUp = window.control(*row, TKRolePopUp);
    if (popUp < 0)
        return setNumber(step, window, *row, action, problem);
    if (progress_.actions > 0)
        return Outcome::done;
    const SeenElement& shown = window.elements[size_t(popUp)];
    // The first item matching without regard to case wins and its index goes into the action:
    // items {"Low", "High"} and value "high" give item 1.
    const auto item = std::find_if(shown.items.begin(), shown.items.end(),
                                   [&](const std::string& title) { return sameWords(title, step.value); });
    // A missing item is reported before a disabled control, with the items there are to choose
    // from.
    if (item == shown.items.end()) {
        problem = "the row " + quoted(row->label) + " has no item " + quoted(step.value) + " (" + listOf(shown.items) + ")";
        return Outcome::failed;
    }
    if (!shown.enabled) {
        problem = "the row " + quoted(row->label) + " is disabled";
        return Outcome::failed;
    }
    actOn(action, TKActionChooseItem, popUp);
    action.item = int32_t(item - shown.items.begin());
    return Outcome::act;
}

// For value 12 with Auto on: the first turn presses the box; the next, with Auto now off, types
// 12; the one after, typed being set, answers done. If the box is still on after its press, the
// step fails as "stays on".
StepUser::Outcome StepUser::setNumber(const DialogStep& step, const SeenWindow& window, const SeenRow& row,
                                      TKUserAction& action, std::string& problem)
{
    const int autoBox = window.control(row, TKRoleCheckBox);
    const bool autoOn = autoBox >= 0 && window.elements[size_t(autoBox)].state == 1;
    const bool wantsAuto = sameWords(step.value, "Auto");
    const int field = window.control(row, TKRoleTextField);
    if (wantsAuto ? autoBox < 0 : field < 0) {
        problem = "the row " + quoted(row.label) + (wantsAuto ? " has no Auto box" : " takes no number");
        return Outcome::failed;
    }
    if (wantsAuto ? autoOn : progress_.typed)
        return Outcome::done;
    if (wantsAuto || autoOn) {
        // Switching Auto on, or off before typing.
        if (progress_.pressedAuto) {
            // The box was already pressed once for this step and its state did not change, so it
            // is not pressed again.
            problem = "the Auto box of " + quoted(row.label) + (autoOn ? " stays on" : " stays off");
            return Outcome::failed;
        }
        progress_.pressedAuto = true;
        actOn(action, TKActionPress, autoBox);
        return Outcome::act;
    }
    if (!window.elements[size_t(field)].enabled) {
        problem = "the number of " + quoted(row.label) + " is disabled";
        return Outcome::failed;
    }
    progress_.typed = true;
    // action.text points into typed_, a member, so the text stays valid after this call returns,
    // whatever becomes of the step.
    typed_ = step.value;
    actOn(action, TKActionType, field);
    action.text = typed_.c_str();
    return Outcome::act;
}

} // namespace ae_host
