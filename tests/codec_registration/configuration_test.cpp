#include "codec_registration/configuration.h"
#include "codec_registration/exporter_configuration.h"
#include "codec_registration/log_configuration.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using test_support::TempDir;

// Points the user's settings folder at a fresh temporary folder for one test.
class ConfigurationFile : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }

    void write(const std::string& text)
    {
        std::filesystem::create_directories(home_ / "Keelstone");
        test_support::writeFile(home_ / "Keelstone" / "config.json", text);
    }

    TempDir home_;
};

const int kHardwareDefault = int(std::thread::hardware_concurrency()) + 1;

TEST_F(ConfigurationFile, FileLivesInKeelstoneUnderTheUserSettingsFolder)
{
    EXPECT_EQ(kst::getConfigurationPath(), home_.path().string() + "/Keelstone");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(kst::getConfigurationPath(), "/home/someone/.config/Keelstone");
}

TEST_F(ConfigurationFile, UnusableFilesReadAsEmptyObject)
{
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
    write("{\"exporter\": {\"initialWorkers\": 2, \"maxWorkers\": 3}} trailing junk");
    EXPECT_EQ(kst::load()["exporter"]["maxWorkers"], 3);
    write("[]");
    EXPECT_TRUE(kst::load().is_array());
}

struct LoggingCase {
    const char* document;
    kst::LogMessageSeverity threshold;
    const char* path;
    kst::LoggerLocationStyle style;
};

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

struct ExporterCase {
    const char* document;
    int initialWorkers;
    int maxWorkers;  // -1 here means the hardware default
};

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
        EXPECT_EQ(configuration.maxWorkers, c.maxWorkers == -1 ? kHardwareDefault : c.maxWorkers) << c.document;
    }
}

} // namespace
