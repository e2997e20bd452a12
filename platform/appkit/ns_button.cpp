/*
 * Builds push buttons and check boxes and sizes them from the measured width of their titles.
 * Key-value coding maps "value" and "state" onto the same 0/1 state, so a binding on "value" both
 * sets that state and receives it. A press on a check box flips the state and writes it back
 * through pushBoundValue before the action goes to the target.
 */
#include "platform/appkit/ns_button.h"

#include "platform/appkit/text_metrics.h"

#include <algorithm>

namespace {

constexpr double kPushPadding = 24;
constexpr double kPushSmallest = 80;
constexpr double kPushHeight = 32;
constexpr double kBoxWidth = 22;
constexpr double kBoxHeight = 18;

// Shared by both convenience constructors. The button is autoreleased, so the caller holds no
// reference. It is sized to fit its title once its target and action are set.
NSButton* madeButton(NSButton::Kind kind, const std::string& title, NSObject* target, const std::string& action)
{
    NSButton* button = NSMakeAutoreleased<NSButton>(kind, title);
    button->setTarget(target);
    button->setAction(action);
    button->setFrameSize(button->fittingSize());
    return button;
}

} // namespace

NSButton::NSButton(Kind kind, std::string title) : kind_(kind), title_(std::move(title)) {}

NSButton* NSButton::buttonWithTitle(const std::string& title, NSObject* target, const std::string& action)
{
    return madeButton(Kind::push, title, target, action);
}

NSButton* NSButton::checkboxWithTitle(const std::string& title, NSObject* target, const std::string& action)
{
    return madeButton(Kind::checkBox, title, target, action);
}

NSSize NSButton::fittingSize() const
{
    // A check box is its title's width plus the 22 points of the box, at a fixed height of 18.
    if (kind_ == Kind::checkBox)
        return {kBoxWidth + TKTextWidth(title_), kBoxHeight};
    // A push button is never narrower than 80 points. A title 30 wide gives max(80, 54) = 80, and
    // a title 100 wide gives 124.
    return {std::max(kPushSmallest, TKTextWidth(title_) + kPushPadding), kPushHeight};
}

NSKeyValue NSButton::valueForKey(const std::string& key) const
{
    if (key == "value" || key == "state")
        return int64_t(state_);
    return NSControl::valueForKey(key);
}

void NSButton::setValueForKey(const NSKeyValue& value, const std::string& key)
{
    if (key == "value" || key == "state")
        setState(boolValue(value));
    else
        NSControl::setValueForKey(value, key);
}

TKViewState NSButton::userVisibleState() const
{
    TKViewState state;
    state.role = kind_ == Kind::checkBox ? TKRoleCheckBox : TKRoleButton;
    state.enabled = isEnabled();
    state.title = title_;
    state.state = state_;
    return state;
}

TKActionResult NSButton::performUserAction(const TKViewAction& action)
{
    if (action.kind != TKActionPress || !isEnabled())
        return TKActionIgnored;
    if (kind_ == Kind::checkBox) {
        // 1 - state_ swaps 0 and 1, which holds because setState keeps state_ at one of those two
        // values.
        state_ = 1 - state_;
        // The binding gets a bool, and it is pushed before sendAction, so the bound object has
        // already been set when the target hears of the press.
        pushBoundValue("value", state_ == 1);
    }
    sendAction();
    return TKActionDone;
}
