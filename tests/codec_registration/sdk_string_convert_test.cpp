/*
 * Checks the SDKStringConvert conversions between UTF-8, wide strings and zero-terminated UTF-16
 * host text. In every case tried, fixed buffers are cut only at whole characters and end in a zero
 * unit, surrogate pairs stay together and round trips keep the text. Invalid input either ends the
 * text early or throws the text std::wstring_convert uses.
 */
#include "codec_registration/sdk_string_convert.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

namespace sc = SDKStringConvert;

// `count` letters a, then `tail`.
std::string lettersThen(size_t count, const std::string& tail)
{
    std::string text(count, 'a');
    text.append(tail);
    return text;
}

std::vector<uint16_t> unitsOf(const uint16_t* text)
{
    // aUTF16CharLength counts the units before the terminating zero, so the vector leaves the zero
    // out.
    return std::vector<uint16_t>(text, text + sc::aUTF16CharLength(text));
}

TEST(HostStrings, FixedBuffersCutWholeCharactersAndStayTerminated)
{
    struct Case {
        std::string text;
        size_t expectedUnits;
    };
    // A 256-unit buffer holds at most 255 units plus the zero. A four-byte UTF-8 character needs a
    // surrogate pair: after 254 letters it would fill units 254 and 255 and leave no room for the
    // zero, so it is dropped, while after 253 letters it fits for a total of 255.
    const std::vector<Case> cases = {
        {std::string(300, 'a'), 255},
        {std::string(256, 'a'), 255},
        {std::string(255, 'a'), 255},
        {lettersThen(254, "\xF0\x9F\x98\x80"), 254},  // the pair would not fit with the zero unit
        {lettersThen(253, "\xF0\x9F\x98\x80"), 255},
        {"", 0},
        {"\xC3\xA9t\xC3\xA9", 3},
        {"bad \xFF utf-8", 0},  // not UTF-8: an empty string
    };
    for (const auto& c : cases) {
        uint16_t buffer[256];
        // Filling with 0xAAAA first proves that the zero found at expectedUnits was written by the
        // conversion.
        std::fill(std::begin(buffer), std::end(buffer), 0xAAAA);
        sc::to_buffer(c.text, buffer);
        EXPECT_EQ(size_t(sc::aUTF16CharLength(buffer)), c.expectedUnits) << c.text.size();
        EXPECT_EQ(buffer[c.expectedUnits], 0);
    }
}

TEST(HostStrings, WideTextKeepsSurrogatePairsWhole)
{
    const std::wstring wide = L"x\U0001F600y";
    const StringForPr forHost(wide);
    EXPECT_EQ(unitsOf(forHost), (std::vector<uint16_t>{'x', 0xD83D, 0xDE00, 'y'}));
    // The host copy ends in a zero unit right after its four units.
    EXPECT_EQ(static_cast<const unsigned short*>(forHost)[4], 0);

    uint16_t small[3];
    sc::to_buffer(wide, small, 3);  // 'x' fits, the pair does not
    EXPECT_EQ(unitsOf(small), (std::vector<uint16_t>{'x'}));

    uint16_t buffer[256];
    sc::to_buffer(std::wstring{L'a', wchar_t(0xD800), L'b'}, buffer);  // a lone surrogate
    // The lone surrogate leaves the whole buffer empty, including the 'a' before it.
    EXPECT_EQ(buffer[0], 0);
}

TEST(HostStrings, RoundTripsBetweenUtf8WideAndHostText)
{
    const std::string texts[] = {"plain", "caf\xC3\xA9", "smile \xF0\x9F\x98\x80 end", ""};
    for (const auto& text : texts) {
        EXPECT_EQ(sc::to_string(sc::to_wstring(text)), text);
        const StringForPr forHost(text);
        EXPECT_EQ(sc::to_string(static_cast<const unsigned short*>(forHost)), text);
        EXPECT_EQ(sc::to_wstring(static_cast<const unsigned short*>(forHost)), sc::to_wstring(text));
    }
    EXPECT_EQ(sc::to_wstring("\xF0\x9F\x98\x80"), std::wstring(1, wchar_t(0x1F600)));
    // A null host pointer gives an empty string rather than an error.
    EXPECT_EQ(sc::to_string(static_cast<const uint16_t*>(nullptr)), "");
}

TEST(HostStrings, HostTextStopsAtAnUnpairedSurrogate)
{
    const uint16_t loneHigh[] = {'a', 'b', 0xD83D, 'c', 0};
    const uint16_t loneLow[] = {'a', 0xDE00, 0};
    // Conversion keeps the units before the unpaired surrogate and drops everything after it,
    // including the valid 'c'.
    EXPECT_EQ(sc::to_string(loneHigh), "ab");
    EXPECT_EQ(sc::to_string(loneLow), "a");
}

TEST(HostStrings, InvalidInputThrowsTheConverterTexts)
{
    const struct {
        std::string utf8;
    } badUtf8[] = {{"\xFF"}, {"\xC0\xAF"}, {"\xED\xA0\x80"}, {"abc\xE2\x82"}};
    for (const auto& c : badUtf8) {
        try {
            sc::to_wstring(c.utf8);
            ADD_FAILURE() << "accepted invalid UTF-8";
        } catch (const std::range_error& error) {
            // The message is the one std::wstring_convert throws, so callers see the standard
            // text.
            EXPECT_STREQ(error.what(), "wstring_convert: from_bytes error");
        }
    }
    // Surrogate values and 0x110000, one past the last code point, cannot be written as UTF-8.
    for (wchar_t bad : {wchar_t(0xD800), wchar_t(0xDFFF), wchar_t(0x110000)}) {
        try {
            sc::to_string(std::wstring{L'a', bad});
            ADD_FAILURE() << "accepted " << int(bad);
        } catch (const std::range_error& error) {
            EXPECT_STREQ(error.what(), "wstring_convert: to_bytes error");
        }
    }
}

TEST(HostStrings, ByteBuffersCopyAndTerminate)
{
    char buffer[256];
    // A 256-byte buffer takes 255 characters plus the terminator.
    sc::to_buffer(std::string(256, 'z'), buffer);
    EXPECT_EQ(std::string(buffer), std::string(255, 'z'));
    sc::to_buffer(std::string("short"), buffer);
    EXPECT_STREQ(buffer, "short");
}

} // namespace
