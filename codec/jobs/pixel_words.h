#pragma once

// 8-bit pixels handled as little-endian 32-bit words, four at a time: the channel orders of the
// host layouts differ only in where each byte of the word lies.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tessaro {

using Words4 = uint32_t __attribute__((vector_size(16)));

// Each of a row's `width` words, read from `in`, becomes shuffle(word) in `out`.
template <typename Shuffle>
void shuffleWords(const uint8_t* in, uint8_t* out, int width, const Shuffle& shuffle)
{
    int x = 0;
    for (; x + 4 <= width; x += 4) {
        Words4 words;
        std::memcpy(&words, in + 4 * size_t(x), sizeof words);
        words = shuffle(words);
        std::memcpy(out + 4 * size_t(x), &words, sizeof words);
    }
    for (; x < width; ++x) {
        uint32_t word;
        std::memcpy(&word, in + 4 * size_t(x), 4);
        word = shuffle(Words4{word, 0, 0, 0})[0];
        std::memcpy(out + 4 * size_t(x), &word, 4);
    }
}

// B G R A and R G B A into each other: bytes 0 and 2 change places.
inline Words4 swapRedBlue(Words4 w) { return (w & 0xFF00FF00u) | ((w >> 16) & 0xFFu) | ((w & 0xFFu) << 16); }
// A R G B to R G B A: the word turns right by one byte.
inline Words4 alphaLast(Words4 w) { return (w >> 8) | (w << 24); }
// R G B A to A R G B: the word turns left by one byte.
inline Words4 alphaFirst(Words4 w) { return (w << 8) | (w >> 24); }

} // namespace tessaro
