/*
 * Converts a key-value variant to a bool, an integer, a double or an object pointer by testing
 * each alternative in turn. Text and monostate fall through to the zero answer.
 */
#include "platform/appkit/ns_key_value.h"

#include <cmath>
#include <limits>

bool boolValue(const NSKeyValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag;
    if (const int64_t* number = std::get_if<int64_t>(&value))
        return *number != 0;
    // NaN compares unequal to 0, so it is tested on its own and reads as false.
    if (const double* number = std::get_if<double>(&value))
        return *number != 0.0 && !std::isnan(*number);
    return false;
}

int64_t integerValue(const NSKeyValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? 1 : 0;
    if (const int64_t* number = std::get_if<int64_t>(&value))
        return *number;
    if (const double* number = std::get_if<double>(&value)) {
        if (std::isnan(*number))
            return 0;
        // Both bounds are exact as doubles; anything at or beyond them saturates.
        constexpr double kLowest = -9223372036854775808.0;
        // -2^63 is exact as a double, and its negation, 2^63, is one past the int64 maximum. The
        // >= test therefore catches every double that would overflow; for example, 1e19 gives the
        // maximum.
        if (*number <= kLowest)
            return std::numeric_limits<int64_t>::min();
        if (*number >= -kLowest)
            return std::numeric_limits<int64_t>::max();
        // The cast truncates toward zero, so -2.7 gives -2.
        return int64_t(*number);
    }
    return 0;
}

double doubleValue(const NSKeyValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? 1.0 : 0.0;
    if (const int64_t* number = std::get_if<int64_t>(&value))
        return double(*number);
    if (const double* number = std::get_if<double>(&value))
        return *number;
    return 0.0;
}

NSObject* objectValue(const NSKeyValue& value)
{
    if (NSObject* const* object = std::get_if<NSObject*>(&value))
        return *object;
    return nullptr;
}
