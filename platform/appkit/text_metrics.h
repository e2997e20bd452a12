#pragma once

// The headless toolkit's one font: every character 7 points wide, lines 16 points high. Sizes that
// follow from text (labels, buttons, pop-ups) are computed from it, so they are the same on every
// machine.

#include <cstddef>
#include <string>

constexpr double kTKCharacterWidth = 7;
constexpr double kTKLineHeight = 16;

// The width of a line of UTF-8 text: its characters (not its bytes) times the character width.
inline double TKTextWidth(const std::string& text)
{
    size_t characters = 0;
    for (const unsigned char byte : text)
        if ((byte & 0xC0) != 0x80)
            ++characters;
    return double(characters) * kTKCharacterWidth;
}
