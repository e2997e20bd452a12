// The flat form for codecs that offer other settings than this one's quality.

#include "plugin/after_effects/flat_options.h"
#include "tests/after_effects/test_codec_details.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using ae_test::codecWithEverySetting;
using ae_test::codecWithoutSettings;

TEST(FlatOptions, HoldOnlyTheSettingsTheCodecOffersInSortedOrder)
{
    const CodecDetails every = codecWithEverySetting();
    OutputOptions options(every);
    options.quality = 2;
    options.chunkCount = 3;
    EXPECT_EQ(flatOptions(options, every).dump(), R"({"chunkCount":3,"quality":2,"subType":[84,113,-23,-128]})");

    options.subType = every.subTypes[1].first;
    EXPECT_EQ(flatOptions(options, every).dump(), R"({"chunkCount":3,"subType":[84,110,111,113]})");

    const CodecDetails none = codecWithoutSettings();
    EXPECT_EQ(flatOptions(OutputOptions(none), none).dump(), "null");

    OutputOptions tessaro;
    tessaro.quality = 5;
    EXPECT_EQ(nlohmann::json(tessaro).dump(), R"({"quality":5})");
}

// This codec's options as the JSON library converts them: what to_json writes, from_json reads.
TEST(FlatOptions, TheJsonLibraryReadsBackThisCodecsOptions)
{
    OutputOptions written;
    written.quality = 2;
    OutputOptions read;
    nlohmann::json(written).get_to(read);
    EXPECT_EQ(read.quality, 2);
    EXPECT_THROW(nlohmann::json::object().get_to(read), nlohmann::json::out_of_range);
    EXPECT_EQ(read.quality, 2);
}

// Texts read for the codec with every setting: the record as far as it was read, and whether
// reading succeeded.
struct ReadCase {
    const char* text;
    bool read;
    std::array<char, 4> subType;
    int quality;
    int chunkCount;
};

TEST(FlatOptions, ReadEachSettingUnderItsConditionAndKeepWhatWasReadBeforeAFailure)
{
    const CodecDetails every = codecWithEverySetting();
    const std::array<char, 4> withQuality = every.subTypes[0].first;
    const std::array<char, 4> withoutQuality = every.subTypes[1].first;
    const std::vector<ReadCase> cases = {
        {R"({"chunkCount":3,"quality":2,"subType":[84,113,-23,-128]})", true, withQuality, 2, 3},
        // The quality is not asked for a sub-type without one.
        {R"({"chunkCount":5,"subType":[84,110,111,113]})", true, withoutQuality, 4, 5},
        // More than four codes: the first four count.
        {R"({"chunkCount":0,"quality":1,"subType":[84,113,-23,-128,7]})", true, withQuality, 1, 0},
        {R"({"quality":2,"subType":[84,113,-23,-128]})", false, withQuality, 2, 0},
        {R"({"chunkCount":3,"subType":[84,113,-23,-128]})", false, withQuality, 4, 0},
        {R"({"chunkCount":3,"quality":2})", false, withQuality, 4, 0},
        {R"({"chunkCount":3,"quality":2,"subType":[84,113,-23]})", false, withQuality, 4, 0},
        {R"({"chunkCount":3,"quality":2,"subType":"Tq"})", false, withQuality, 4, 0},
        // Numbers as the JSON library converts them, fractions truncated toward zero, when the value
        // fits: a signed char for the codes, 32 bits for the counts.
        {R"({"chunkCount":3.9,"quality":2e0,"subType":[84.0,113.7,-23.5,-128.9]})", true, withQuality, 2, 3},
        {R"({"chunkCount":-0.5,"quality":2,"subType":[84,113,-23,-128]})", true, withQuality, 2, 0},
        // Codes that are no signed char, booleans and counts beyond 32 bits are refused rather than
        // wrapped.
        {R"({"chunkCount":3,"quality":2,"subType":[84,113,233,128]})", false, withQuality, 4, 0},
        {R"({"chunkCount":3,"quality":2,"subType":[84,110,111,369]})", false, withQuality, 4, 0},
        {R"({"chunkCount":3,"quality":2,"subType":[84,113,-23,-129.0]})", false, withQuality, 4, 0},
        {R"({"chunkCount":3,"quality":2,"subType":[true,110,111,113]})", false, withQuality, 4, 0},
        {R"({"chunkCount":true,"quality":2,"subType":[84,113,-23,-128]})", false, withQuality, 2, 0},
        {R"({"chunkCount":4294967299,"quality":2,"subType":[84,113,-23,-128]})", false, withQuality, 2, 0},
        {R"({"chunkCount":4294967299.0,"quality":2,"subType":[84,113,-23,-128]})", false, withQuality, 2, 0},
        // A sub-type the codec does not list has no quality setting to look up.
        {R"({"chunkCount":3,"quality":2,"subType":[1,2,3,4]})", false, {1, 2, 3, 4}, 4, 0},
    };
    for (const ReadCase& test : cases) {
        OutputOptions options(every);
        EXPECT_EQ(readFlatText(test.text, options, every), test.read) << test.text;
        EXPECT_EQ(options.subType, test.subType) << test.text;
        EXPECT_EQ(options.quality, test.quality) << test.text;
        EXPECT_EQ(options.chunkCount, test.chunkCount) << test.text;
    }
}

TEST(FlatOptions, ACodecWithoutSettingsReadsAnyText)
{
    const CodecDetails none = codecWithoutSettings();
    for (const std::string text : {"null", "{}", "[1,2]", R"({"quality":"x"})"}) {
        OutputOptions options(none);
        EXPECT_TRUE(readFlatText(text, options, none)) << text;
    }
    OutputOptions options(none);
    EXPECT_FALSE(readFlatText("nonsense", options, none));
}

} // namespace
