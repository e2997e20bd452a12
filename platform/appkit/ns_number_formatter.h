#pragma once

// Number formatters: text for a number, and a number for text a field was given.

#include "platform/appkit/ns_object.h"

#include <optional>
#include <string>

enum NSNumberFormatterStyle : int {
    NSNumberFormatterNoStyle = 0,  // whole numbers, no grouping: "1234"
};

class NSNumberFormatter : public NSObject {
public:
    // Only the plain style is known to this toolkit; any style formats as that one.
    void setNumberStyle(int) {}
    // The smallest and largest number the formatter accepts from text.
    void setMinimum(double minimum) { minimum_ = minimum; }
    void setMaximum(double maximum) { maximum_ = maximum; }

    // The number rounded to a whole one (halves to even); "" for one that is not finite.
    std::string stringFromNumber(double number) const;
    // A whole number, optionally signed, with blanks around it allowed, within the bounds: true
    // and the number. Any other text is refused (false; `number` untouched).
    bool getObjectValue(const std::string& text, double& number) const;

private:
    std::optional<double> minimum_;
    std::optional<double> maximum_;
};
