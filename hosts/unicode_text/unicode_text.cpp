/*
 * Converts text between UTF-8 and UTF-16 one code point at a time: decodeUtf8 checks and reads a
 * UTF-8 sequence, and appendUtf16 or appendUtf8 writes the code point out. Each conversion gives
 * nothing at the first unit that forms no character, and printableText reuses the decoder to
 * escape such bytes.
 */
#include "hosts/unicode_text/unicode_text.h"

#include <cstdint>
#include <cstdio>

namespace host_support {

namespace {

// For example, U+00E9 gives 0xC3 0xA9. Callers pass at most U+10FFFF, which fits in four bytes.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void appendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += char16_t(c);
    } else {
        // For example, U+1F600 leaves 0xF600, which splits into 0xD83D and 0xDE00.
        c -= 0x10000;
        out += char16_t(0xD800 | (c >> 10));
        out += char16_t(0xDC00 | (c & 0x3FF));
    }
}

// The code point of the UTF-8 sequence at text[i], moving i past it; none, with i past the lead
// byte alone, when the bytes there form no character.
std::optional<char32_t> decodeUtf8(std::string_view text, size_t& i)
{
    const auto lead = uint8_t(text[i++]);
    if (lead < 0x80)
        return lead;
    // 0xC0, 0xC1, 0xF5 and above, and the continuation bytes 0x80 to 0xBF cannot start a valid
    // sequence.
    const int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (extra < 0)
        return std::nullopt;
    char32_t c = lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        // Continuation bytes are only peeked at, and i moves past them only once the value passes,
        // so a failure leaves i just past the lead byte.
        if (i + size_t(k) > text.size() || (uint8_t(text[i + size_t(k) - 1]) & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (uint8_t(text[i + size_t(k) - 1]) & 0x3F);
    }
    // Rejects overlong forms (0xE0 0x80 0x80 gives 0, which is under 0x800), values past U+10FFFF,
    // and surrogates.
    const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return std::nullopt;
    i += size_t(extra);
    return c;
}

} // namespace

std::optional<std::u16string> utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const std::optional<char32_t> c = decodeUtf8(text, i);
        if (!c)
            return std::nullopt;
        appendUtf16(out, *c);
    }
    return out;
}

std::optional<std::string> utf8FromUtf16(std::u16string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A lone surrogate fails. A high surrogate followed by a low one joins, so 0xD83D 0xDE00
        // gives 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            return std::nullopt;
        appendUtf8(out, c);
    }
    return out;
}

std::string printableText(std::string_view text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        if (decodeUtf8(text, i)) {
            out.append(text.substr(start, i - start));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(uint8_t(text[start])));
            out += escaped;
        }
    }
    return out;
}

} // namespace host_support
