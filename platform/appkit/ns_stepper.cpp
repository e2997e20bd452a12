/*
 * A stepper holds a number kept between a minimum and a maximum. Every setter, key-value write and
 * arrow action goes through setDoubleValue, so the value never leaves the bounds. An arrow action
 * then pushes the new value to the "value" binding and sends the control's action.
 */
#include "platform/appkit/ns_stepper.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr NSSize kStepperSize{15, 22};

} // namespace

NSStepper::NSStepper() : NSControl(NSRect{{0, 0}, kStepperSize}) {}

void NSStepper::setMinValue(double minValue)
{
    minValue_ = minValue;
    // Re-clamping the current value: with bounds 0 and 59 and value 40, setMaxValue(30) leaves the
    // value at 30.
    setDoubleValue(value_);
}

void NSStepper::setMaxValue(double maxValue)
{
    maxValue_ = maxValue;
    setDoubleValue(value_);
}

void NSStepper::setDoubleValue(double value)
{
    // With bounds 0 and 59, 70 becomes min(59, 70) = 59 and -3 becomes max(0, -3) = 0; when the
    // minimum exceeds the maximum, the outer max makes the minimum win.
    value_ = std::isnan(value) ? minValue_ : std::max(minValue_, std::min(maxValue_, value));
}

NSSize NSStepper::fittingSize() const
{
    return kStepperSize;
}

NSKeyValue NSStepper::valueForKey(const std::string& key) const
{
    if (key == "value" || key == "doubleValue")
        return value_;
    return NSControl::valueForKey(key);
}

void NSStepper::setValueForKey(const NSKeyValue& value, const std::string& key)
{
    if (key == "value" || key == "doubleValue")
        setDoubleValue(::doubleValue(value));
    else
        NSControl::setValueForKey(value, key);
}

TKViewState NSStepper::userVisibleState() const
{
    TKViewState state;
    state.role = TKRoleStepper;
    state.enabled = isEnabled();
    state.value = value_;
    state.minValue = minValue_;
    state.maxValue = maxValue_;
    return state;
}

TKActionResult NSStepper::performUserAction(const TKViewAction& action)
{
    if ((action.kind != TKActionIncrement && action.kind != TKActionDecrement) || !isEnabled())
        return TKActionIgnored;
    // At a bound the clamp brings the value back to that bound, yet the binding push and the
    // action below still run.
    setDoubleValue(value_ + (action.kind == TKActionIncrement ? kIncrement : -kIncrement));
    pushBoundValue("value", value_);
    sendAction();
    return TKActionDone;
}
