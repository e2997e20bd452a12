/*
 * Converts text between UTF-8, wide strings holding one code point per element, and
 * zero-terminated UTF-16 buffers. UTF-8 is decoded to code points with the utf8 library and
 * re-encoded by hand into UTF-16, using surrogate pairs above 0xFFFF. Host UTF-16 is decoded by
 * hand and appended as UTF-8. Whole-string conversions throw on bad input, while buffer writes
 * fall back to an empty string.
 */
#include "sdk_string_convert.h"

#include <utf8.h>

#include <cstring>
#include <iterator>
#include <stdexcept>

namespace SDKStringConvert {

namespace {

bool isScalarValue(uint32_t codePoint)
{
    // Excludes the surrogate range, which UTF-16 reserves for pairs, and anything past U+10FFFF.
    return codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

// Code points of a valid UTF-8 text; throws utf8::exception otherwise.
std::u32string decodeUtf8(const std::string& utf8)
{
    std::u32string codePoints;
    utf8::utf8to32(utf8.begin(), utf8.end(), std::back_inserter(codePoints));
    return codePoints;
}

// Whole characters into dst, leaving room for the zero unit. Invalid input writes "".
template <typename CodePoints>
void writeUtf16(const CodePoints& codePoints, uint16_t* dst, size_t units)
{
    // With no room at all, not even the terminator is written.
    if (units == 0)
        return;
    size_t used = 0;
    for (const auto element : codePoints) {
        const auto codePoint = uint32_t(element);
        // Resetting used makes the terminator land at index 0, which discards whatever was already
        // written.
        if (!isScalarValue(codePoint)) {
            used = 0;
            break;
        }
        const size_t width = codePoint > 0xFFFF ? 2 : 1;
        // units-1 keeps the last unit for the terminator. With units 3 and the text "a" then
        // U+1F600, the check is 1+2 > 2, so only "a" is written.
        if (used + width > units - 1)
            break;
        if (width == 1) {
            dst[used++] = uint16_t(codePoint);
        } else {
            const uint32_t offset = codePoint - 0x10000;
            // For U+1F600 the offset is 0xF600, which gives 0xD83D and then 0xDE00.
            dst[used++] = uint16_t(0xD800 + (offset >> 10));
            dst[used++] = uint16_t(0xDC00 + (offset & 0x3FF));
        }
    }
    dst[used] = 0;
}

size_t utf16Length(const std::wstring& wide)
{
    // Counts the units writeUtf16 would need, two for each value above 0xFFFF, without checking
    // validity.
    size_t length = 0;
    for (const wchar_t element : wide)
        length += uint32_t(element) > 0xFFFF ? 2 : 1;
    return length;
}

} // namespace

std::wstring to_wstring(const std::string& utf8)
{
    try {
        const std::u32string codePoints = decodeUtf8(utf8);
        return std::wstring(codePoints.begin(), codePoints.end());
    } catch (const utf8::exception&) {
        // The utf8 library's exception is replaced by the std::range_error that the header
        // declares.
        throw std::range_error("wstring_convert: from_bytes error");
    }
}

std::string to_string(const std::wstring& wide)
{
    std::string utf8;
    for (const wchar_t element : wide) {
        const auto codePoint = uint32_t(element);
        // A surrogate or a value past U+10FFFF cannot be encoded, so the whole conversion throws.
        if (!isScalarValue(codePoint))
            throw std::range_error("wstring_convert: to_bytes error");
        utf8::append(char32_t(codePoint), std::back_inserter(utf8));
    }
    return utf8;
}

int aUTF16CharLength(const uint16_t* utf16)
{
    if (!utf16)
        return 0;
    int length = 0;
    while (utf16[length] != 0)
        ++length;
    return length;
}

std::string to_string(const uint16_t* utf16)
{
    const int length = aUTF16CharLength(utf16);
    std::string utf8;
    for (int i = 0; i < length; ++i) {
        uint32_t codePoint = utf16[i];
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
            // A high surrogate with no low surrogate after it ends the text at that point.
            if (i + 1 >= length || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF)
                break;
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (utf16[i + 1] - 0xDC00u);
            ++i;
        } else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
            break;
        }
        utf8::append(char32_t(codePoint), std::back_inserter(utf8));
    }
    return utf8;
}

std::wstring to_wstring(const uint16_t* utf16)
{
    return to_wstring(to_string(utf16));
}

void to_buffer(const std::string& utf8, uint16_t* dst, size_t units)
{
    std::u32string codePoints;
    try {
        codePoints = decodeUtf8(utf8);
    } catch (const utf8::exception&) {
        // Invalid UTF-8 counts as no characters, so the buffer receives only the terminator.
        codePoints.clear();
    }
    writeUtf16(codePoints, dst, units);
}

void to_buffer(const std::wstring& wide, uint16_t* dst, size_t units)
{
    writeUtf16(wide, dst, units);
}

void to_buffer(const std::string& text, char* dst, size_t bytes)
{
    if (bytes == 0)
        return;
    std::strncpy(dst, text.c_str(), bytes);
    // strncpy leaves no terminator when the text fills every byte, so the last byte is forced to
    // zero.
    dst[bytes - 1] = 0;
}

} // namespace SDKStringConvert

// One unit per UTF-8 byte plus the terminator is always enough, because no character takes more
// UTF-16 units than it takes UTF-8 bytes.
StringForPr::StringForPr(const std::string& utf8) : units_(utf8.size() + 1, 0)
{
    SDKStringConvert::to_buffer(utf8, units_.data(), units_.size());
}

// Sized exactly by utf16Length, so a valid text is never cut.
StringForPr::StringForPr(const std::wstring& wide) : units_(SDKStringConvert::utf16Length(wide) + 1, 0)
{
    SDKStringConvert::to_buffer(wide, units_.data(), units_.size());
}
