// Tags of pop-up items: a four-character code, or a number, as one integer.
#pragma once

#include <array>
#include <cstdint>

// The code's four bytes as a little-endian 32-bit number, each byte taken as unsigned: the first
// character is the lowest byte.
int64_t makeTag(const std::array<char, 4>& code);
// A number is its own tag.
int64_t makeTag(int value);
// The four bytes of a tag, lowest first: fromTag(makeTag(code)) == code.
std::array<char, 4> fromTag(int64_t tag);
