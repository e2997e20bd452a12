#pragma once

// Steppers: up and down arrows that change a number within bounds.

#include "platform/appkit/ns_control.h"

class NSStepper : public NSControl {
public:
    NSStepper();

    double minValue() const { return minValue_; }
    double maxValue() const { return maxValue_; }
    // Each bound keeps the value within the bounds.
    void setMinValue(double minValue);
    void setMaxValue(double maxValue);

    double doubleValue() const { return value_; }
    // Clamped to the bounds; NaN counts as the minimum.
    void setDoubleValue(double value);

    NSSize fittingSize() const override;

    // "value" and "doubleValue" (a binding's attribute is "value").
    NSKeyValue valueForKey(const std::string& key) const override;
    void setValueForKey(const NSKeyValue& value, const std::string& key) override;

    TKViewState userVisibleState() const override;
    // An arrow: the value moves by the increment, stopping at the bounds (it does not wrap), goes to
    // the "value" binding, and the action is sent.
    TKActionResult performUserAction(const TKViewAction& action) override;

private:
    double minValue_ = 0;
    double maxValue_ = 59;
    static constexpr double kIncrement = 1;  // AppKit's default, which the dialog keeps
    double value_ = 0;
};
