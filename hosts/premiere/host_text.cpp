/*
 * Converts plug-in text between UTF-16 and UTF-8 through host_support's converters. Plug-in
 * strings are read only up to their zero unit or a bound, and a failed conversion becomes
 * host_support::NotUnicodeText.
 */
#include "hosts/premiere/host_text.h"

namespace premiere_host {

std::string utf8FromUtf16(const prUTF16Char* text, size_t maxUnits)
{
    std::u16string units;
    // A null text or a bound of zero gives an empty string, and no unit past maxUnits is read, so
    // an unterminated text stops there.
    for (size_t i = 0; text && i < maxUnits && text[i]; ++i)
        units += char16_t(text[i]);
    std::optional<std::string> utf8 = host_support::utf8FromUtf16(units);
    if (!utf8)
        throw host_support::NotUnicodeText("a plug-in's text is not UTF-16: a unit in it forms no character");
    return std::move(*utf8);
}

std::u16string utf16FromUtf8(const std::string& text, const std::string& what)
{
    std::optional<std::u16string> units = host_support::utf16FromUtf8(text);
    if (!units)
        throw host_support::NotUnicodeText(what + " " + host_support::printableText(text) +
                                           " is not UTF-8, and a plug-in takes it only as UTF-16");
    return std::move(*units);
}

std::string boundedText(const char* text, size_t maxBytes)
{
    std::string out;
    // The same bounded walk for 8-bit text, copied byte for byte without conversion.
    for (size_t i = 0; text && i < maxBytes && text[i]; ++i)
        out += text[i];
    return out;
}

} // namespace premiere_host
