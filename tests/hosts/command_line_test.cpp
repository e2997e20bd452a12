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
    EXPECT_EQ(defaults.host, "premiere");
    EXPECT_EQ(defaults.pluginDir, "");
    EXPECT_EQ(defaults.width, 1920);
    EXPECT_EQ(defaults.height, 1080);
    EXPECT_EQ(defaults.rateNumerator, 30000);
    EXPECT_EQ(defaults.rateDenominator, 1001);
    // What the command does not name keeps the exporter's own default.
    EXPECT_EQ(defaults.quality, std::nullopt);
    EXPECT_FALSE(defaults.alpha);
    EXPECT_EQ(defaults.audioRate, std::nullopt);
    EXPECT_EQ(defaults.audioChannels, std::nullopt);
    EXPECT_TRUE(defaults.withAudio);

    const ExportOptions given =
        parseExportOptions({"--size", "64x32", "x.mov", "--rate", "25", "--frames", "7", "--quality", "1", "--alpha",
                            "--host", "premiere", "--plugins", "/p", "--audio-rate", "44100", "--audio-channels", "6",
                            "--no-audio"});
    EXPECT_EQ(given.output, "x.mov");
    EXPECT_EQ(given.pluginDir, "/p");
    EXPECT_EQ(given.width, 64);
    EXPECT_EQ(given.height, 32);
    EXPECT_EQ(given.rateNumerator, 25);
    EXPECT_EQ(given.rateDenominator, 1);
    EXPECT_EQ(given.frames, 7);
    EXPECT_EQ(given.quality, 1);
    EXPECT_TRUE(given.alpha);
    EXPECT_EQ(given.audioRate, 44100);
    EXPECT_EQ(given.audioChannels, 6);
    EXPECT_FALSE(given.withAudio);
}

TEST(ExportOptions, RefusesWhatNoHostWouldSend)
{
    const Words bad[] = {
        {},
        {"a.mov", "b.mov"},
        {"a.mov", "--size", "0x10"},
        {"a.mov", "--size", "64"},
        {"a.mov", "--size", "16385x16"},  // more than the codec takes
        {"a.mov", "--size", "16x16385"},
        {"a.mov", "--rate", "0/1"},
        {"a.mov", "--rate", "30/0"},
        {"a.mov", "--rate", "-30"},
        {"a.mov", "--quality", "0"},
        {"a.mov", "--quality", "6"},
        {"a.mov", "--audio-rate", "8000"},
        {"a.mov", "--audio-channels", "4"},
        {"a.mov", "--host", "finalcut"},
        {"a.mov", "--format", "0x10202"},
        {"a.mov", "--frames"},
        {"a.mov", "--colour", "red"},
        {"a.mov", "--frames", "12abc"},
        {"a.mov", "--video", "--audio", "x.pcm"},  // a forgotten value, not a file named "--audio"
        {"a.mov", "--size", "-h"},
        // A variable left unset: no file is named, and no default is meant.
        {"a.mov", "--audio", ""},
        {"a.mov", "--video", ""},
        {"a.mov", "--plugins", ""},
    };
    for (const auto& words : bad)
        EXPECT_THROW(parseExportOptions(words), std::invalid_argument) << ::testing::PrintToString(words);
}

// --dialog takes the next word as its steps unless it is another option, or there is none: then
// the steps come from the keyboard.
TEST(ExportOptions, DialogStepsAreOptional)
{
    const struct {
        Words words;
        const char* steps;
        bool withAudio;
    } cases[] = {
        {{"a.mov", "--host", "aftereffects", "--dialog"}, "", true},
        {{"a.mov", "--host", "aftereffects", "--dialog", "--no-audio"}, "", false},
        {{"--dialog", "Quality=Best,OK", "a.mov", "--host", "aftereffects"}, "Quality=Best,OK", true},
    };
    for (const auto& c : cases) {
        const ExportOptions options = parseExportOptions(c.words);
        EXPECT_TRUE(options.dialog) << ::testing::PrintToString(c.words);
        EXPECT_EQ(options.dialogScript, c.steps) << ::testing::PrintToString(c.words);
        EXPECT_EQ(options.output, "a.mov") << ::testing::PrintToString(c.words);
        EXPECT_EQ(options.withAudio, c.withAudio) << ::testing::PrintToString(c.words);
    }
    EXPECT_FALSE(parseExportOptions({"a.mov", "--host", "aftereffects"}).dialog);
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
    EXPECT_FALSE(options.async);

    const ImportOptions async = parseImportOptions({"in.mov", "--out", "x", "--async", "--ahead", "3"});
    EXPECT_TRUE(async.async);
    EXPECT_EQ(async.ahead, 3);
    EXPECT_EQ(parseImportOptions({"in.mov", "--out", "x", "--async"}).ahead, 0);  // the hardware threads

    // The importer hands back frames in its own format: there is none to choose. A window of
    // requests belongs to the asynchronous road.
    const Words bad[] = {{"in.mov"},
                         {"in.mov", "--out", "x", "--format", "0x10202"},
                         {"--out", "x"},
                         {"in.mov", "--out", "x", "--plugins"},
                         {"in.mov", "--out", "x", "--ahead", "2"},
                         {"in.mov", "--out", "x", "--async", "--ahead", "0"},
                         {"in.mov", "--out", "x", "--async", "--ahead", "257"},
                         {"in.mov", "--out", "-h"},
                         {"in.mov", "--out", "x", "--first", "-1"},
                         {"in.mov", "--out", ""},
                         {"in.mov", "--out", "x", "--audio-out", ""}};
    for (const auto& words : bad)
        EXPECT_THROW(parseImportOptions(words), std::invalid_argument) << ::testing::PrintToString(words);
}

// Help is asked for by "--help" or "-h" where an option may stand, not as an option's value.
TEST(CommandHelp, AskedForWhereAnOptionMayStand)
{
    const struct {
        Words words;
        bool exportHelp;
        bool importHelp;
    } cases[] = {
        {{"-h"}, true, true},
        {{"m.mov", "--help"}, true, true},
        {{"m.mov", "--out", "-h"}, true, false},  // export has no --out: "-h" may stand there
        {{"m.mov", "--out", "x", "-h"}, true, true},
        {{"m.mov", "--size", "--help"}, false, true},
        {{"m.mov", "--dialog", "-h"}, true, true},  // the dialog's steps are optional
        {{"m.mov", "--out", "x"}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(exportAsksForHelp(c.words), c.exportHelp) << ::testing::PrintToString(c.words);
        EXPECT_EQ(importAsksForHelp(c.words), c.importHelp) << ::testing::PrintToString(c.words);
    }
}

} // namespace
