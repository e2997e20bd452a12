#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace host_support {

// The hosts keep names and texts in UTF-8 and hand plug-ins UTF-16, and take UTF-16 back. A byte
// or a unit that forms no character has no counterpart on the other side: a conversion gives
// nothing rather than change it (to U+FFFD, say), for a file name changed on the way opens another
// file, and a text changed says what its writer did not.

// UTF-8 as UTF-16, without a terminator; none when the bytes are not UTF-8 (a byte that begins no
// character, a sequence cut short, an overlong or surrogate encoding, a value past U+10FFFF).
std::optional<std::u16string> utf16FromUtf8(std::string_view text);
// UTF-16 as UTF-8; none when a unit forms no character (a surrogate without its other half).
std::optional<std::string> utf8FromUtf16(std::u16string_view text);

// Text for a message: UTF-8 as it is, and every byte that is not part of a character as \xHH, so
// that a name that is not UTF-8 can be told exactly.
std::string printableText(std::string_view text);

// What a host throws where text that is not Unicode reaches a conversion it cannot refuse quietly.
class NotUnicodeText : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace host_support
