/*
 * Formats doubles as whole-number text and parses optionally signed digit strings back into
 * doubles. Parsed values outside the optional minimum and maximum bounds are refused.
 */
#include "platform/appkit/ns_number_formatter.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr size_t kLongestNumber = 15;  // digits: every such whole number is exact as a double

std::string trimmed(const std::string& text)
{
    // Only spaces and tabs are trimmed. All-blank text becomes empty, which getObjectValue then
    // refuses.
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

std::string NSNumberFormatter::stringFromNumber(double number) const
{
    if (!std::isfinite(number))
        return {};
    // The largest finite double printed with %.0f has 309 digits, so 400 bytes hold it with its
    // sign.
    char text[400];
    // Adding 0 turns -0 into 0.
    std::snprintf(text, sizeof text, "%.0f", std::nearbyint(number) + 0.0);
    return text;
}

bool NSNumberFormatter::getObjectValue(const std::string& text, double& number) const
{
    const std::string digits = trimmed(text);
    size_t at = 0;
    bool negative = false;
    if (at < digits.size() && (digits[at] == '-' || digits[at] == '+'))
        negative = digits[at++] == '-';
    // An empty string, a bare sign, or more than 15 digits after the sign is refused. For example,
    // "  -12 " trims to "-12", which leaves 2 digits.
    if (at == digits.size() || digits.size() - at > kLongestNumber)
        return false;
    double value = 0;
    for (; at < digits.size(); ++at) {
        if (digits[at] < '0' || digits[at] > '9')
            return false;
        // Building the value digit by digit stays exact because the length check keeps it below
        // 10^15.
        value = value * 10 + (digits[at] - '0');
    }
    value = negative ? -value : value;
    if ((minimum_ && value < *minimum_) || (maximum_ && value > *maximum_))
        return false;
    // Adding 0.0 turns the parsed "-0" into 0.
    number = value + 0.0;
    return true;
}
