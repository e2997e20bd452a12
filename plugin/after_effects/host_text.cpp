/*
 * Writes a string into a fixed host field: with capacity 8, a 10-byte text becomes 7 bytes and a
 * NUL.
 */
#include "plugin/after_effects/host_text.h"

void copyIntoField(const PF_ANSICallbacksSuite1& ansi, char* field, size_t capacity, const std::string& text)
{
    if (capacity == 0)
        return;
    const std::string fitting = text.substr(0, capacity - 1);
    ansi.strcpy(field, fitting.c_str());
}
