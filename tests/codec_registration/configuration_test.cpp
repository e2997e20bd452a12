/*
 * Tests reading the user's settings from Keelstone/config.json under XDG_CONFIG_HOME, or
 * HOME/.config when that is unset. An unusable file reads as an empty object, with a note saying
 * why. The logging section falls back to a default one key at a time. In the exporter section,
 * initialWorkers is read before maxWorkers, and a failure there stops the reading. usableWorkers
 * then brings the worker counts into range and notes each change.
 */
#include "codec_registration/configuration.h"
#include "codec_registration/exporter_configuration.h"
#include "codec_registration/log_configuration.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_support::TempDir;

// Points the user's settings folder at a fresh temporary folder for one test.
class ConfigurationFile : public ::testing::Test {
protected:
    // Overwrites the variable for each test; TearDown removes it so that it cannot reach the next
    // test.
    void SetUp() override { setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    // Creates the Keelstone folder before writing, so the first write in a fresh temporary folder
    // succeeds.
    void write(const std::string& text)
    {
        std::filesystem::create_directories(home_ / "Keelstone");
        test_support::writeFile(home_ / "Keelstone" / "config.json", text);
    }

    TempDir home_;
};

// The hardware thread count plus one, expected wherever maxWorkers is left at -1. For example, 8
// threads gives 9.
const int kHardwareDefault = int(std::thread::hardware_concurrency()) + 1;

TEST_F(ConfigurationFile, FileLivesInKeelstoneUnderTheUserSettingsFolder)
{
    // The path is the Keelstone folder, not the file. Without XDG_CONFIG_HOME it falls back to
    // HOME/.config.
    EXPECT_EQ(kst::getConfigurationPath(), home_.path().string() + "/Keelstone");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(kst::getConfigurationPath(), "/home/someone/.config/Keelstone");
}

TEST_F(ConfigurationFile, UnusableFilesReadAsEmptyObject)
{
    // A missing file, an empty file, a truncated object, a trailing comma and plain text all read
    // as an empty object. defaultLoad's text is exactly "{\n    }".
    EXPECT_EQ(kst::load(), nlohmann::json::object());  // no file at all
    const char* texts[] = {"", "{", "{\"logging\": {\"threshold\": \"debug\",}}", "garbage"};
    for (const char* text : texts) {
        write(text);
        EXPECT_EQ(kst::load(), nlohmann::json::object()) << text;
    }
    EXPECT_EQ(kst::defaultLoad(), "{\n    }");
}

TEST_F(ConfigurationFile, OneValueIsReadAndWhatFollowsIsIgnored)
{
    // Only the first JSON value is parsed and anything after it is dropped. A top-level array is
    // still returned by load as an array.
    write("{\"exporter\": {\"initialWorkers\": 2, \"maxWorkers\": 3}} trailing junk");
    EXPECT_EQ(kst::load()["exporter"]["maxWorkers"], 3);
    write("[]");
    EXPECT_TRUE(kst::load().is_array());
}

// A file that is there but ignored is said to be, and why; no file at all is the usual case.
TEST_F(ConfigurationFile, WhatMakesTheFileUnusableIsSaid)
{
    // The parser's own words follow "(parse error at line 1, column N: ", and are not ours to pin.
    const std::string notJson = "the settings are not JSON (parse error at line 1, column ";
    const struct {
        const char* text;
        std::vector<std::string> notes;  // notJson: beginning so and ending in "): all are ignored"
    } cases[] = {
        {"{\"logging\": {}}", {}},
        {"{\"logging\": {\"threshold\": \"debug\",}}", {notJson}},
        {"", {notJson}},
        {"[1]", {"the settings are a JSON array, not an object: all are ignored"}},
        {"{} {\"exporter\": 1}", {"what follows the first JSON value is ignored"}},
    };
    // With no file at all, no note is given.
    std::vector<std::string> notes;
    kst::load(&notes);
    EXPECT_EQ(notes, std::vector<std::string>{}) << "no file";
    for (const auto& c : cases) {
        write(c.text);
        notes.clear();
        kst::load(&notes);
        // Parse-error notes are checked only by their fixed opening and by their last 18
        // characters, "): all are ignored". This leaves the column and the parser's own message
        // free.
        if (c.notes == std::vector<std::string>{notJson}) {
            ASSERT_EQ(notes.size(), 1u) << c.text;
            EXPECT_EQ(notes[0].rfind(notJson, 0), 0u) << notes[0];
            EXPECT_EQ(notes[0].substr(notes[0].size() - 18), "): all are ignored") << notes[0];
        } else {
            EXPECT_EQ(notes, c.notes) << c.text;
        }
    }
    // Replacing the file with a folder of the same name makes the read fail. That gives an empty
    // object and exactly one note.
    std::filesystem::remove(home_ / "Keelstone" / "config.json");
    std::filesystem::create_directory(home_ / "Keelstone" / "config.json");
    notes.clear();
    EXPECT_EQ(kst::load(&notes), nlohmann::json::object());
    EXPECT_EQ(notes, std::vector<std::string>{"cannot read the settings (a folder, not a file): all are ignored"});
}

// One logging document and the threshold, path and style expected from it.
struct LoggingCase {
    const char* document;
    kst::LogMessageSeverity threshold;
    const char* path;
    kst::LoggerLocationStyle style;
};

// Each key falls back on its own. "error" is not a known threshold and "Info" does not match case,
// so both give info. A numeric threshold falls back while "off" in the same object still sets the
// style, and a number or array path gives "". When the root or "logging" is not an object, every
// key keeps its default.
TEST(LogConfiguration, FallsBackPerKey)
{
    const LoggingCase cases[] = {
        {"{}", kst::kSeverityInfo, "", kst::kStyleShortWithThreadName},
        {"[]", kst::kSeverityInfo, "", kst::kStyleShortWithThreadName},
        {"7", kst::kSeverityInfo, "", kst::kStyleShortWithThreadName},
        {R"({"logging": 7})", kst::kSeverityInfo, "", kst::kStyleShortWithThreadName},
        {R"({"logging": {"threshold": "debug", "path": "/tmp/x", "style": "longWithThreadName"}})",
         kst::kSeverityDebug, "/tmp/x", kst::kStyleLongWithThreadName},
        {R"({"logging": {"threshold": "error"}})", kst::kSeverityInfo, "", kst::kStyleShortWithThreadName},
        {R"({"logging": {"threshold": "completed"}})", kst::kSeverityError, "", kst::kStyleShortWithThreadName},
        {R"({"logging": {"threshold": "off", "style": "off"}})", kst::kSeverityOff, "", kst::kStyleOff},
        {R"({"logging": {"threshold": "Info", "style": "long"}})", kst::kSeverityInfo, "",
         kst::kStyleShortWithThreadName},
        {R"({"logging": {"threshold": 3, "path": 12, "style": "off"}})", kst::kSeverityInfo, "", kst::kStyleOff},
        {R"({"logging": {"threshold": "fatal", "path": ""}})", kst::kSeverityFatal, "",
         kst::kStyleShortWithThreadName},
        {R"({"logging": {"threshold": "warning", "path": ["a"]}})", kst::kSeverityWarning, "",
         kst::kStyleShortWithThreadName},
    };
    for (const auto& c : cases) {
        const auto configuration = kst::logConfigurationFrom(nlohmann::json::parse(c.document));
        EXPECT_EQ(configuration.threshold, c.threshold) << c.document;
        EXPECT_EQ(configuration.path, c.path) << c.document;
        EXPECT_EQ(configuration.style, c.style) << c.document;
    }
}

// Each unusable key gives one note, in the order threshold, path, style. A "logging" that is not
// an object gives a single note, and an absent one gives none.
TEST(LogConfiguration, WhatCannotBeUsedIsSaid)
{
    const struct {
        const char* document;
        std::vector<std::string> notes;
    } cases[] = {
        {R"({"logging": {"threshold": "debug", "path": "/tmp/x", "style": "off"}})", {}},
        {R"({"exporter": {}})", {}},
        {R"({"logging": 7})", {"\"logging\" is a JSON number, not an object: ignored"}},
        {R"({"logging": {"threshold": "error"}})",
         {"logging setting \"threshold\" \"error\" is none of \"info\", \"off\", \"debug\", \"warning\", "
          "\"completed\", \"fatal\": \"info\" is used"}},
        {R"({"logging": {"threshold": 3, "path": 12, "style": "long"}})",
         {"logging setting \"threshold\" 3 is none of \"info\", \"off\", \"debug\", \"warning\", \"completed\", "
          "\"fatal\": \"info\" is used",
          "logging setting \"path\" 12 is not text: there is no log file",
          "logging setting \"style\" \"long\" is none of \"shortWithThreadName\", \"off\", \"longWithThreadName\": "
          "\"shortWithThreadName\" is used"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        kst::logConfigurationFrom(nlohmann::json::parse(c.document), &notes);
        EXPECT_EQ(notes, c.notes) << c.document;
    }
}

// One exporter document and the worker counts expected from it.
struct ExporterCase {
    const char* document;
    int initialWorkers;
    int maxWorkers;  // -1 here means the hardware default
};

// initialWorkers is read first. When it is missing or unusable, maxWorkers is not read and keeps
// its default. Fractions are cut toward zero: 2.9 gives 2 and -3.7 gives -3. Because maxWorkers
// false is read as 0, initialWorkers true was accepted as 1. An explicit -1 also ends up as the
// hardware default. Values outside the int range, and null, count as unusable.
TEST(ExporterConfiguration, FirstFailureEndsTheReading)
{
    const ExporterCase cases[] = {
        {"{}", 1, -1},
        {"[]", 1, -1},
        {R"({"exporter": {"initialWorkers": 2, "maxWorkers": 8}})", 2, 8},
        {R"({"exporter": {"maxWorkers": 4}})", 1, -1},
        {R"({"exporter": {"initialWorkers": 3, "maxWorkers": "many"}})", 3, -1},
        {R"({"exporter": {"initialWorkers": 2.9, "maxWorkers": -3.7}})", 2, -3},
        {R"({"exporter": {"initialWorkers": true, "maxWorkers": false}})", 1, 0},
        {R"({"exporter": {"initialWorkers": 2, "maxWorkers": -1}})", 2, -1},
        // Numbers outside the int range are unusable.
        {R"({"exporter": {"initialWorkers": 4294967297, "maxWorkers": 5}})", 1, -1},
        {R"({"exporter": {"initialWorkers": 2, "maxWorkers": 1e300}})", 2, -1},
        {R"({"exporter": {"initialWorkers": -2147483649}})", 1, -1},
        {R"({"exporter": {"initialWorkers": 18446744073709551615}})", 1, -1},
        {R"({"exporter": {"initialWorkers": null, "maxWorkers": 5}})", 1, -1},
    };
    for (const auto& c : cases) {
        const auto configuration = exporterConfigurationFrom(nlohmann::json::parse(c.document));
        EXPECT_EQ(configuration.initialWorkers, c.initialWorkers) << c.document;
        // The -1 marker in the table is turned into the hardware default before comparing.
        EXPECT_EQ(configuration.maxWorkers, c.maxWorkers == -1 ? kHardwareDefault : c.maxWorkers) << c.document;
    }
}

TEST(ExporterConfiguration, WhatCannotBeReadIsSaid)
{
    const struct {
        const char* document;
        std::vector<std::string> notes;
    } cases[] = {
        {R"({"exporter": {"initialWorkers": 2, "maxWorkers": 8}})", {}},
        {R"({"exporter": {"initialWorkers": 2}})", {}},
        {R"({"exporter": "fast"})", {"\"exporter\" is a JSON string, not an object: ignored"}},
        {R"({"exporter": {"maxWorkers": 4}})",
         {"exporter setting \"maxWorkers\" is ignored: it is read only after \"initialWorkers\", which is missing"}},
        {R"({"exporter": {"initialWorkers": "two", "maxWorkers": 4}})",
         {"exporter setting \"initialWorkers\" \"two\" is no whole number within the int range: its default is "
          "used, and \"maxWorkers\" is not read"}},
        {R"({"exporter": {"initialWorkers": 3, "maxWorkers": 1e300}})",
         {"exporter setting \"maxWorkers\" 1e+300 is no whole number within the int range: its default is used"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        exporterConfigurationFrom(nlohmann::json::parse(c.document), &notes);
        EXPECT_EQ(notes, c.notes) << c.document;
    }
}

// usableWorkers first raises a maxWorkers of 0 to 1, then lowers initialWorkers to the maximum,
// giving two notes for {2, 0}. An initialWorkers of 0 becomes 1. A negative maxWorkers other than
// -1 is taken as -1, the automatic value. Values above the ceiling lower maxWorkers and then
// initialWorkers. A request for 8 is capped at the ceiling. Calling it without notes gives the
// same maximum.
TEST(ExporterConfiguration, UsableWorkersStayWithinTheMaximumAndSaySo)
{
    const int automatic = automaticMaxWorkers();
    const int ceiling = workerCeiling();
    // The over-ceiling value as it appears in the expected notes.
    const std::string above = std::to_string(ceiling + 5);
    const struct {
        ExporterConfiguration configured;
        int initial, maximum;
        std::vector<std::string> notes;
    } cases[] = {
        {{1, -1}, 1, automatic, {}},
        {{2, 8}, 2, std::min(8, ceiling), {}},
        {{32, 1}, 1, 1, {"exporter setting \"initialWorkers\" 32 is above \"maxWorkers\" 1: lowered to 1"}},
        {{0, 4}, 1, 4, {"exporter setting \"initialWorkers\" 0 would leave no worker: 1 is used"}},
        {{2, 0}, 1, 1,
         {"exporter setting \"maxWorkers\" 0 would leave no worker: 1 is used",
          "exporter setting \"initialWorkers\" 2 is above \"maxWorkers\" 1: lowered to 1"}},
        {{1, -7}, 1, automatic,
         {"exporter setting \"maxWorkers\" -7 has no meaning: taken as -1, the hardware threads plus one"}},
        {{ceiling + 5, ceiling + 5}, ceiling, ceiling,
         {"exporter setting \"maxWorkers\" lowered from " + above + " to " + std::to_string(ceiling),
          "exporter setting \"initialWorkers\" lowered from " + above + " to " + std::to_string(ceiling)}},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.configured.initialWorkers) + ", " +
                                 std::to_string(c.configured.maxWorkers);
        std::vector<std::string> notes;
        const ExporterConfiguration usable = usableWorkers(c.configured, &notes);
        EXPECT_EQ(usable.initialWorkers, c.initial) << what;
        EXPECT_EQ(usable.maxWorkers, c.maximum) << what;
        EXPECT_EQ(notes, c.notes) << what;
        EXPECT_EQ(usableWorkers(c.configured).maxWorkers, c.maximum) << what;
    }
}

} // namespace
