// "PF ANSI Suite" 1: the C library as the host lends it. strcpy is the plain copy, except into a
// field of a host record that a plug-in is filling: there it stops at the field's end and notes the
// misuse.

#include "hosts/after_effects/host_suites.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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
    size_t room = 0;
    hostCall("strcpy", [&](AfterEffectsHost& host) {
        room = host.roomInTextField(destination);
        const size_t length = std::strlen(source);
        if (room > 0 && length >= room)
            host.record().noteMisuse("strcpy of " + std::to_string(length) + " characters into a field with room for " +
                                     std::to_string(room - 1));
        return A_Err(A_Err_NONE);
    });
    if (room == 0)
        return std::strcpy(destination, source);
    const size_t length = std::min(std::strlen(source), room - 1);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
    return destination;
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
