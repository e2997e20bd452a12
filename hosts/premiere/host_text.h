#pragma once

#include "hosts/unicode_text/unicode_text.h"
#include "platform/premiere_sdk/pr_types.h"

#include <cstddef>
#include <string>

namespace premiere_host {

// The longest text the host reads from a plug-in: a text without its zero unit ends here.
inline constexpr size_t kMaxPluginTextUnits = 1 << 16;

// UTF-16 text of a plug-in as UTF-8, up to its zero unit; "" for null. Throws
// host_support::NotUnicodeText when a unit forms no character: the host takes no text it would
// have to change (a suite call answers prSuiteError_InvalidParameter).
std::string utf8FromUtf16(const prUTF16Char* text, size_t maxUnits = kMaxPluginTextUnits);
// UTF-8 as UTF-16 without a terminator. Throws host_support::NotUnicodeText, naming `what`, when
// the bytes are not UTF-8.
std::u16string utf16FromUtf8(const std::string& text, const std::string& what = "the text");

// An 8-bit identifier of a plug-in, up to its zero byte and at most maxBytes long.
std::string boundedText(const char* text, size_t maxBytes);

} // namespace premiere_host
