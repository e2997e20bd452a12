#include "hosts/tessaro_host/export_command.h"
#include "hosts/tessaro_host/import_command.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Words = std::vector<std::string>;

TEST(ExportOptions, DefaultsAndValues)
{
    const ExportOptions defaults = parseExportOptions({"out.mov"});
    EXPECT_EQ(defaults.output, "out.mov");
    EXPECT_EQ(defaults.width, 1920);
    EXPECT_EQ(defaults.height, 1080);
    EXPECT_EQ(defaults.rate, (Rational{30000, 1001}));
    EXPECT_EQ(defaults.quality, 4);
    EXPECT_EQ(defaults.format, 0x10202u);
    EXPECT_TRUE(defaults.withAudio);

    const ExportOptions given = parseExportOptions({"--size", "64x32", "x.mov", "--rate", "25", "--frames", "7",
                                                    "--quality", "1", "--format", "0x20104", "--no-audio"});
    EXPECT_EQ(given.output, "x.mov");
    EXPECT_EQ(given.width, 64);
    EXPECT_EQ(given.height, 32);
    EXPECT_EQ(given.rate, (Rational{25, 1}));
    EXPECT_EQ(given.frames, 7);
    EXPECT_EQ(given.quality, 1);
    EXPECT_EQ(given.format, 0x20104u);
    EXPECT_FALSE(given.withAudio);
}

TEST(ExportOptions, RefusesWhatNoHostWouldSend)
{
    const Words bad[] = {
        {},
        {"a.mov", "b.mov"},
        {"a.mov", "--size", "0x10"},
        {"a.mov", "--size", "64"},
        {"a.mov", "--rate", "0/1"},
        {"a.mov", "--rate", "30/0"},
        {"a.mov", "--rate", "-30"},
        {"a.mov", "--quality", "0"},
        {"a.mov", "--quality", "6"},
        {"a.mov", "--format", "0x10203"},
        {"a.mov", "--format", "0x30201"},
        {"a.mov", "--frames"},
        {"a.mov", "--colour", "red"},
        {"a.mov", "--frames", "12abc"},
    };
    for (const auto& words : bad)
        EXPECT_THROW(parseExportOptions(words), std::invalid_argument) << ::testing::PrintToString(words);
}

TEST(ImportOptions, NeedAMovieAndAnOutput)
{
    const ImportOptions options = parseImportOptions(
        {"in.mov", "--out", "x.raw", "--first", "3", "--count", "2", "--plugins", "/opt/plugins"});
    EXPECT_EQ(options.input, "in.mov");
    EXPECT_EQ(options.output, "x.raw");
    EXPECT_EQ(options.first, 3);
    EXPECT_EQ(options.count, 2);
    EXPECT_EQ(options.plugins, "/opt/plugins");
    EXPECT_EQ(parseImportOptions({"in.mov", "--out", "x"}).plugins, "");

    // The importer hands back frames in its own format: there is none to choose.
    const Words bad[] = {{"in.mov"}, {"in.mov", "--out", "x", "--format", "0x10202"}, {"--out", "x"},
                         {"in.mov", "--out", "x", "--plugins"}};
    for (const auto& words : bad)
        EXPECT_THROW(parseImportOptions(words), std::invalid_argument) << ::testing::PrintToString(words);
}

} // namespace
