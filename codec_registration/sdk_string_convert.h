#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Conversions between UTF-8, wide strings (one code point per wchar_t) and the hosts'
// NUL-terminated UTF-16 text.
namespace SDKStringConvert {

// Throw std::range_error "wstring_convert: from_bytes error" / "wstring_convert: to_bytes error".
std::wstring to_wstring(const std::string& utf8);
std::string to_string(const std::wstring& wide);

// Host UTF-16 up to its zero unit; a null pointer gives "". Conversion stops before a unit that
// is not part of a valid character.
std::string to_string(const uint16_t* utf16);
std::wstring to_wstring(const uint16_t* utf16);

// Into a fixed host buffer, always zero-terminated when units > 0: text that does not fit is cut
// after the last whole character that does; text that cannot be converted gives "".
void to_buffer(const std::string& utf8, uint16_t* dst, size_t units);
void to_buffer(const std::wstring& wide, uint16_t* dst, size_t units);
// Byte copy: at most bytes-1 bytes, always terminated (a UTF-8 sequence may be cut).
void to_buffer(const std::string& text, char* dst, size_t bytes);

template <size_t N>
void to_buffer(const std::string& utf8, uint16_t (&dst)[N])
{
    to_buffer(utf8, dst, N);
}
template <size_t N>
void to_buffer(const std::wstring& wide, uint16_t (&dst)[N])
{
    to_buffer(wide, dst, N);
}
template <size_t N>
void to_buffer(const std::string& text, char (&dst)[N])
{
    to_buffer(text, dst, N);
}

// Number of units before the first zero unit; 0 for a null pointer.
int aUTF16CharLength(const uint16_t* utf16);

} // namespace SDKStringConvert

// A NUL-terminated UTF-16 copy of a text, alive as long as a host call needs the pointer.
class StringForPr {
public:
    explicit StringForPr(const std::string& utf8);
    explicit StringForPr(const std::wstring& wide);

    operator const unsigned short*() const { return units_.data(); }

private:
    std::vector<uint16_t> units_;
};
