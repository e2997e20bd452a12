/*
 * Packs four characters into one integer tag and unpacks them; a code's tag always lies between 0
 * and 2^32 - 1, while a number keeps its own value.
 */
#include "plugin/after_effects/dialog_tags.h"

#include <cstddef>

int64_t makeTag(const std::array<char, 4>& code)
{
    uint32_t tag = 0;
    for (size_t i = 0; i < code.size(); ++i)
        tag |= uint32_t(static_cast<unsigned char>(code[i])) << (8 * i);
    return tag;
}

int64_t makeTag(int value)
{
    return value;
}

std::array<char, 4> fromTag(int64_t tag)
{
    std::array<char, 4> code{};
    for (size_t i = 0; i < code.size(); ++i)
        code[i] = char(static_cast<unsigned char>(uint64_t(tag) >> (8 * i)));
    return code;
}
