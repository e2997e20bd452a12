#pragma once

#include <array>
#include <cstdint>

// The value of a four-character constant: first character in the most significant byte.
constexpr uint32_t fourCharCode(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

// The four bytes of a character code read in memory order on a little-endian machine
// (first byte least significant): how a code held as characters reaches a host as an integer.
constexpr uint32_t memoryOrderCode(const std::array<char, 4>& bytes)
{
    return uint32_t(uint8_t(bytes[0])) | (uint32_t(uint8_t(bytes[1])) << 8) |
           (uint32_t(uint8_t(bytes[2])) << 16) | (uint32_t(uint8_t(bytes[3])) << 24);
}
