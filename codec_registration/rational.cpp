/*
 * Prints a rational unreduced, in the form {30000/1001}.
 */
#include "rational.h"

std::ostream& operator<<(std::ostream& out, const Rational& rational)
{
    return out << "{" << rational.numerator << "/" << rational.denominator << "}";
}
