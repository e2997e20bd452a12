// Texts written into the host's fixed-size fields.
#pragma once

#include "platform/after_effects_sdk/pf_suites.h"

#include <cstddef>
#include <string>

// Copies `text` into a host field of `capacity` bytes with the host's string copy. That copy knows
// nothing of the field's size, so the text is cut to capacity - 1 bytes first: the field always
// ends up NUL-terminated and nothing past it is touched. A capacity of 0 writes nothing.
void copyIntoField(const PF_ANSICallbacksSuite1& ansi, char* field, size_t capacity, const std::string& text);

template <size_t N>
void copyIntoField(const PF_ANSICallbacksSuite1& ansi, char (&field)[N], const std::string& text)
{
    copyIntoField(ansi, field, N, text);
}
