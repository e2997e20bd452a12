#pragma once

#include <cstdint>
#include <ostream>

// A frame rate or time base. Fractions are compared as written, not reduced.
struct Rational {
    int64_t numerator = 0;
    int64_t denominator = 1;

    bool operator!=(const Rational& other) const
    {
        return numerator != other.numerator || denominator != other.denominator;
    }
    bool operator==(const Rational& other) const { return !(*this != other); }
};

std::ostream& operator<<(std::ostream& out, const Rational& rational);
