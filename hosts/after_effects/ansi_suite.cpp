// "PF ANSI Suite" 1: the C library as the host lends it. strcpy is the plain, unbounded copy, so
// that a copy past a field's end shows up under AddressSanitizer.

#include "hosts/after_effects/host_suites.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ae_host {

namespace {

A_long formattedPrint(A_char* buffer, const A_char* format, ...)
{
    hostCall("sprintf", [](AfterEffectsHost&) { return A_Err(A_Err_NONE); });
    va_list arguments;
    va_start(arguments, format);
    const A_long written = std::vsprintf(buffer, format, arguments);
    va_end(arguments);
    return written;
}

A_char* stringCopy(A_char* destination, const A_char* source)
{
    hostCall("strcpy", [&](AfterEffectsHost&) { return A_Err(A_Err_NONE); });
    return std::strcpy(destination, source);
}

template <double (*Function)(double)>
A_FpLong unary(A_FpLong x)
{
    return Function(x);
}

template <double (*Function)(double, double)>
A_FpLong binary(A_FpLong x, A_FpLong y)
{
    return Function(x, y);
}

A_long toLong(const A_char* text)
{
    return A_long(std::atol(text));
}

A_FpLong toDouble(const A_char* text)
{
    return std::atof(text);
}

} // namespace

const PF_ANSICallbacksSuite1& ansiSuite()
{
    static const PF_ANSICallbacksSuite1 suite{
        unary<std::atan>,  binary<std::atan2>, unary<std::ceil>,  unary<std::cos>,   unary<std::exp>,
        unary<std::fabs>,  unary<std::floor>,  binary<std::fmod>, binary<std::hypot>, unary<std::log>,
        unary<std::log10>, binary<std::pow>,   unary<std::sin>,   unary<std::sqrt>,  unary<std::tan>,
        formattedPrint,    stringCopy,         toLong,            toDouble,
    };
    return suite;
}

} // namespace ae_host
