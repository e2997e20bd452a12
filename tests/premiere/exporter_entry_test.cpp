// The exporter's entry, through the real plug-in library loaded by the simulated Premiere Pro.

#include "tests/premiere/plugin_environment.h"
#include "tests/premiere/record_bytes.h"

#include "hosts/premiere/exporter_driver.h"
#include "hosts/premiere/plugin_library.h"
#include "hosts/premiere/premiere_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using premiere_host::ExporterDriver;
using premiere_host::HostOperation;
using premiere_host::PluginLibrary;
using premiere_host::PremiereHost;
using test_support::LogLine;
using premiere_test::bytewiseCopy;
using premiere_test::patterned;
using premiere_test::PluginEnvironment;
using premiere_test::sameBytes;

constexpr prFourCC kTessaroFileType = 0x00787671;  // "qvx" and a zero byte, in memory order
constexpr prFourCC kTessaroClassID = 0x63787671;   // "qvxc" in memory order

// The exporter's fourteen suites in the order an instance acquires them, the memory suite first.
const std::vector<std::pair<std::string, int32_t>> kInstanceSuites = {
    {"Premiere Memory Manager Suite", 4},    {"MediaCore Exporter Utility Suite", 1},
    {"MediaCore Export Param Suite", 7},     {"MediaCore Export Progress Suite", 2},
    {"MediaCore Export File Suite", 2},      {"MediaCore Export Info Suite", 1},
    {"Premiere Error Suite", 3},             {"Premiere Clip Render Suite", 3},
    {"Marker Suite", 3},                     {"Premiere PPix Suite", 1},
    {"Premiere Time Suite", 1},              {"Premiere Window Suite", 1},
    {"Premiere Audio Suite", 1},             {"MediaCore Sequence Audio Suite", 1},
};

// Reads UTF-16 units up to the first zero, or kPrMaxPath units at most, so an unterminated name
// stops at the array's bound.
std::u16string textOf(const prUTF16Char* units)
{
    std::u16string text;
    for (size_t i = 0; i < kPrMaxPath && units[i]; ++i)
        text += char16_t(units[i]);
    return text;
}

// Members are built in declaration order. The driver holds host_ and plugin_, so it must stay
// declared after both of them.
class ExporterEntry : public ::testing::Test {
protected:
    PluginEnvironment environment_;
    PremiereHost host_;
    PluginLibrary plugin_{TESSARO_PREMIERE_PLUGIN_PATH};
    ExporterDriver driver_{host_, plugin_};
};

// Selectors are called in the table's order on one instance, the unhandled ones included. Each
// call's answer is checked, and afterwards the whole log from main.cpp is compared line for line.
TEST_F(ExporterEntry, SelectorsAnswerAndLog)
{
    exExporterInfoRec info{};
    // Only the plug-in id and file type are set. The instance's private data is written back into
    // this record by exSelBeginInstance.
    exExporterInstanceRec instance{driver_.pluginID(), kTessaroFileType, nullptr};
    exGenerateDefaultParamRec generate{};
    exPostProcessParamsRec postProcess{};
    exParamChangedRec changed{};
    exParamSummaryRec summary{};
    exParamButtonRec button{};
    exDoExportRec doExport{};
    exQueryExportFileExtensionRec extension{};
    exQueryOutputSettingsRec output{};
    // Startup answers 16, the unhandled selectors and shutdown answer -100, and exSelExport with a
    // zeroed record does nothing and answers 0.
    const struct {
        int32_t selector;
        void* record;
        int32_t answer;
        std::vector<std::string> names;  // logged after the selector line
    } cases[] = {
        {0, &info, 16, {"exSelStartup", "Premiere plugin startup"}},
        {2, &instance, 0, {"exSelBeginInstance"}},
        {3, &generate, 0, {"exSelGenerateDefaultParams"}},
        {4, &postProcess, 0, {"exSelPostProcessParams"}},
        {5, &changed, 0, {"exSelValidateParamChanged"}},
        {6, &summary, 0, {"exSelGetParamSummary"}},
        {7, &button, 0, {"exSelParamButton"}},
        {13, &output, 0, {"exSelQueryOutputSettings"}},
        {10, &extension, 0, {"exSelQueryExportFileExtension"}},
        {14, nullptr, 0, {"exSelValidateOutputSettings"}},
        {11, nullptr, -100, {"selector unhandled"}},
        {12, nullptr, -100, {"selector unhandled"}},
        {15, nullptr, -100, {"selector unhandled"}},
        {-1, nullptr, -100, {"selector unhandled"}},
        {9, &doExport, 0, {"exSelExport"}},  // no video: nothing to do
        {8, &instance, 0, {"exSelEndInstance"}},
        {1, nullptr, -100, {"exSelShutdown", "Premiere plugin shutdown"}},
    };

    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(driver_.call(c.selector, c.record), c.answer) << "selector " << c.selector;
        // The private data stored by BeginInstance is copied into every later record so that those
        // calls reach the same instance. Only four of the records also carry the plug-in id.
        if (c.selector == exSelBeginInstance) {
            output.privateData = generate.privateData = postProcess.privateData = changed.privateData =
                summary.privateData = button.privateData = doExport.privateData = instance.privateData;
            generate.pluginID = postProcess.pluginID = changed.pluginID = summary.pluginID = driver_.pluginID();
        }
        // Each call first logs its selector at DEBUG. Names beginning with "Premiere plugin" are
        // logged at INFO, all others at DEBUG; rfind at 0 is a prefix test.
        expected.emplace_back("DEBUG", "xSDKExport selector=" + std::to_string(c.selector));
        for (const std::string& name : c.names)
            expected.emplace_back(name.rfind("Premiere plugin", 0) == 0 ? "INFO" : "DEBUG", name);
    }

    std::vector<std::pair<std::string, std::string>> logged;
    // Lines from other sources are dropped, so only the entry's own logging is compared.
    for (const LogLine& line : environment_.logLinesThrough("Premiere plugin shutdown"))
        if (line.source == "main.cpp")
            logged.emplace_back(line.severity, line.text);
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(host_.outstanding(), "");
}

TEST_F(ExporterEntry, StartupDescribesOneExporterAtIndexZero)
{
    // Filling the record with a pattern lets sameBytes catch any byte that startup writes beyond
    // the fields set below.
    exExporterInfoRec first = patterned<exExporterInfoRec>(0x5A);
    first.requestIndex = 0;
    exExporterInfoRec expected = bytewiseCopy(first);
    const std::u16string name = u"Tessaro (Metal)";
    // Both texts are copied with their terminating zero, exactly as the exporter must write them.
    std::copy(name.begin(), name.end(), expected.fileTypeName);
    expected.fileTypeName[name.size()] = 0;
    const std::u16string extension = u"mov";
    std::copy(extension.begin(), extension.end(), expected.defaultExtension);
    expected.defaultExtension[extension.size()] = 0;
    expected.fileType = kTessaroFileType;
    expected.classID = kTessaroClassID;
    expected.wantsNoProgressBar = 0;
    expected.hideInInterface = 0;
    expected.doesNotSupportAudioOnly = 1;
    expected.canExportVideo = 1;
    expected.canExportAudio = 1;
    expected.singleFrameOnly = 0;
    expected.interfaceVersion = 10;
    expected.cacheable = 0;
    expected.canConformToMatchParams = 1;
    expected.canEmbedCaptions = 0;
    EXPECT_EQ(driver_.call(exSelStartup, &first), 16);
    EXPECT_TRUE(sameBytes(first, expected));
    EXPECT_EQ(textOf(first.fileTypeName), name);

    // Index 1 answers 17 and must leave its record byte for byte as it was, so only one exporter
    // exists.
    exExporterInfoRec second = patterned<exExporterInfoRec>(0xA5);
    second.requestIndex = 1;
    const exExporterInfoRec untouched = bytewiseCopy(second);
    EXPECT_EQ(driver_.call(exSelStartup, &second), 17);
    EXPECT_TRUE(sameBytes(second, untouched));

    // The registration's last answer, 17, is the one given for index 1 above.
    const ExporterDriver::Registration registration = driver_.startup();
    EXPECT_EQ(registration.exporters.size(), 1u);
    EXPECT_EQ(registration.lastAnswer, 17);
}

TEST_F(ExporterEntry, StartupInstallsTheBundledPresets)
{
    namespace fs = std::filesystem;
    const test_support::TempDir destination;
    // The preferences plist names the temporary folder as CommonExporterPresetsPath. Startup must
    // copy the Presets shipped beside the library into that folder.
    fs::create_directories(fs::path(environment_.libraryRoot()) / "Preferences");
    test_support::writeFile(fs::path(environment_.libraryRoot()) / "Preferences" / "com.Adobe.Premiere Pro.paths.plist",
                            "<plist version=\"1.0\"><dict><key>24.0</key><dict>"
                            "<key>CommonExporterPresetsPath</key><string>" +
                                destination.path().string() + "</string></dict></dict></plist>");
    ASSERT_EQ(driver_.startup().exporters.size(), 1u);

    const fs::path bundled = fs::path(TESSARO_PREMIERE_PLUGIN_PATH).parent_path() / "Presets";
    std::vector<std::string> shipped, installed;
    for (const auto& entry : fs::directory_iterator(bundled)) {
        shipped.push_back(entry.path().filename().string());
        EXPECT_EQ(test_support::readFile(destination / shipped.back()), test_support::readFile(entry.path()));
    }
    for (const auto& entry : fs::directory_iterator(destination.path()))
        installed.push_back(entry.path().filename().string());
    // directory_iterator gives no order, so both lists are sorted before they are compared.
    std::sort(shipped.begin(), shipped.end());
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(shipped.size(), 3u);
    EXPECT_EQ(installed, shipped);
}

TEST_F(ExporterEntry, InstanceLifeGivesEverythingBack)
{
    ASSERT_EQ(driver_.startup().exporters.size(), 1u);
    ASSERT_EQ(driver_.beginInstance(kTessaroFileType), 0);
    ASSERT_NE(driver_.privateData(), nullptr);
    // The instance record must suit any type, so its address is checked against max_align_t.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(driver_.privateData()) % alignof(std::max_align_t), 0u);
    // The single block in use is the instance record.
    EXPECT_EQ(host_.memory().blocksInUse(), 1u);

    std::string extension;
    EXPECT_EQ(driver_.queryFileExtension(extension), 0);
    EXPECT_EQ(extension, "mov");
    exQueryOutputSettingsRec output{};
    EXPECT_EQ(driver_.queryOutputSettings(output), 0);
    EXPECT_EQ(driver_.endInstance(), 0);
    EXPECT_EQ(driver_.shutdown(), -100);

    // All fourteen suites are expected to be acquired in order. Releases then run from the second
    // suite to the last, and the memory suite is released last of all.
    std::vector<premiere_host::SuiteRegistry::Call> expected;
    for (const auto& [name, version] : kInstanceSuites)
        expected.push_back({true, name, version});
    for (size_t i = 1; i < kInstanceSuites.size(); ++i)
        expected.push_back({false, kInstanceSuites[i].first, kInstanceSuites[i].second});
    expected.push_back({false, kInstanceSuites[0].first, kInstanceSuites[0].second});
    const auto history = host_.suites().history();
    ASSERT_EQ(history.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(history[i].acquire, expected[i].acquire) << i;
        EXPECT_EQ(history[i].name, expected[i].name) << i;
        EXPECT_EQ(history[i].version, expected[i].version) << i;
    }
    EXPECT_EQ(host_.outstanding(), "");
}

TEST_F(ExporterEntry, InstanceEndAnswersTheLastRelease)
{
    ASSERT_EQ(driver_.beginInstance(kTessaroFileType), 0);
    // The memory suite is released last of all.
    host_.faults().inject(HostOperation::ReleaseSuite, 42, int(kInstanceSuites.size()) - 1);
    EXPECT_EQ(driver_.endInstance(), 42);
    EXPECT_EQ(host_.memory().blocksInUse(), 0u);
}

TEST_F(ExporterEntry, InstanceEndWithoutAnInstanceDoesNothing)
{
    // Ending without an instance answers 0 whether the record is given or null, and no suite is
    // touched.
    EXPECT_EQ(driver_.endInstance(), 0);
    EXPECT_EQ(driver_.call(exSelEndInstance, nullptr), 0);
    EXPECT_TRUE(host_.suites().history().empty());
}

// A host that cannot give an instance what it needs: the answer is 7 and nothing stays behind.
enum class Shortage { NoBasicSuite, NoMemorySuite, NoMemory, NoInstanceRecord };

const char* nameOf(Shortage shortage)
{
    // The names are indexed by the enum's value, so they must stay in the enum's order.
    const char* const names[] = {"NoBasicSuite", "NoMemorySuite", "NoMemory", "NoInstanceRecord"};
    return names[int(shortage)];
}

std::string shortageName(const ::testing::TestParamInfo<Shortage>& info)
{
    return nameOf(info.param);
}

void PrintTo(Shortage shortage, std::ostream* out)
{
    *out << nameOf(shortage);
}

class InstanceStartShortage : public ExporterEntry, public ::testing::WithParamInterface<Shortage> {};

// Each case withholds one thing; NoInstanceRecord passes a null record. Every case must answer 7,
// leave no private data and nothing outstanding, and a later endInstance still answers 0.
TEST_P(InstanceStartShortage, AnswersOutOfMemoryAndLeavesNothing)
{
    switch (GetParam()) {
    case Shortage::NoBasicSuite:
        host_.withholdBasicSuite();
        break;
    case Shortage::NoMemorySuite:
        host_.suites().refuse("Premiere Memory Manager Suite");
        break;
    case Shortage::NoMemory:
        host_.faults().inject(HostOperation::NewPtr, 0);
        break;
    case Shortage::NoInstanceRecord:
        break;
    }
    if (GetParam() == Shortage::NoInstanceRecord)
        EXPECT_EQ(driver_.call(exSelBeginInstance, nullptr), 7);
    else
        EXPECT_EQ(driver_.beginInstance(kTessaroFileType), 7);
    EXPECT_EQ(driver_.privateData(), nullptr);
    EXPECT_EQ(host_.outstanding(), "");
    EXPECT_EQ(driver_.endInstance(), 0);
}

INSTANTIATE_TEST_SUITE_P(Hosts, InstanceStartShortage,
                         ::testing::Values(Shortage::NoBasicSuite, Shortage::NoMemorySuite, Shortage::NoMemory,
                                           Shortage::NoInstanceRecord),
                         shortageName);

TEST_F(ExporterEntry, OutputSettingsEstimateTheBitRateAndWriteOnlyWhatIsAsked)
{
    constexpr prTime kTicks = kPrTicksPerSecond;
    const struct {
        int32_t exportVideo, exportAudio;
        int32_t width, height;
        prTime ticksPerFrame;
        int32_t quality;
        bool alpha;
        uint32_t bitRate;
    } cases[] = {
        {1, 0, 1920, 1080, kTicks / 25, 4, false, 328872},
        {1, 1, 7680, 4320, kTicks / 30, 5, true, 8217427},
        {1, 0, 1920, 1080, kTicks / 25, 9, false, 328872},  // an unknown quality counts as the default
        {1, 0, 1920, 1080, 0, 4, false, 0},                 // no frame duration, no estimate
        {0, 1, 1920, 1080, kTicks / 25, 4, false, 0},
        {0, 0, 1920, 1080, kTicks / 25, 4, false, 0},
    };
    // The audio rate and channel type stay fixed across the cases, while the video parameters are
    // reset for each case.
    ASSERT_EQ(driver_.beginInstance(kTessaroFileType), 0);
    host_.params().setFloat("ADBEAudioRatePerSecond", 48000.0);
    host_.params().setInt("ADBEAudioNumChannels", 3);
    for (const auto& c : cases) {
        host_.params().setInt("ADBEVideoWidth", c.width);
        host_.params().setInt("ADBEVideoHeight", c.height);
        host_.params().setTicks("ADBEVideoFPS", c.ticksPerFrame);
        host_.params().setInt("ADBEVideoQuality", c.quality);
        host_.params().setBool("TESSAROIncludeAlphaChannel", c.alpha);

        exQueryOutputSettingsRec query = patterned<exQueryOutputSettingsRec>(0x77);
        query.exportVideo = c.exportVideo;
        query.exportAudio = c.exportAudio;
        // Expected starts as a copy of the patterned query. Video fields are expected only when
        // video is asked for, and audio fields only when audio is asked for; any other write fails
        // sameBytes.
        exQueryOutputSettingsRec expected = bytewiseCopy(query);
        expected.pluginID = driver_.pluginID();
        expected.privateData = driver_.privateData();
        if (c.exportVideo) {
            expected.videoWidth = c.width;
            expected.videoHeight = c.height;
            expected.videoFrameRate = c.ticksPerFrame;
            expected.pixelAspectNumerator = 1;
            expected.pixelAspectDenominator = 1;
            expected.fieldType = 0;
            expected.estimatedBitRate = c.bitRate;
        }
        if (c.exportAudio) {
            expected.audioSampleRate = 48000.0;
            expected.audioChannelType = 3;
            expected.audioSampleType = 3;
        }
        EXPECT_EQ(driver_.queryOutputSettings(query), 0);
        // The bit rate is checked on its own so that a wrong estimate shows its value, not just a
        // byte mismatch.
        EXPECT_EQ(query.estimatedBitRate, expected.estimatedBitRate) << c.width << "x" << c.height;
        EXPECT_TRUE(sameBytes(query, expected)) << c.width << "x" << c.height << " video " << c.exportVideo
                                                << " audio " << c.exportAudio;
    }
    EXPECT_EQ(driver_.endInstance(), 0);
    EXPECT_EQ(host_.outstanding(), "");
}

TEST_F(ExporterEntry, QueriesWithoutTheirSuitesAnswerOutOfMemoryAndWriteNothing)
{
    // The instance still begins without these two suites. Each query must then answer 7 and leave
    // the record as it was, apart from the id and private data.
    host_.suites().refuse("MediaCore Export Param Suite");
    host_.suites().refuse("Premiere Time Suite");
    ASSERT_EQ(driver_.beginInstance(kTessaroFileType), 0);
    for (const int32_t video : {0, 1}) {
        exQueryOutputSettingsRec query = patterned<exQueryOutputSettingsRec>(0x33);
        query.exportVideo = video;
        query.exportAudio = 1 - video;
        exQueryOutputSettingsRec untouched = bytewiseCopy(query);
        EXPECT_EQ(driver_.queryOutputSettings(query), 7);
        untouched.pluginID = query.pluginID;
        untouched.privateData = query.privateData;
        EXPECT_TRUE(sameBytes(query, untouched)) << "video " << video;
    }
    // Queries with a null record, or with a record carrying no private data, answer 7, and so does
    // startup with a null record. The parameters are never read.
    EXPECT_EQ(driver_.call(exSelQueryOutputSettings, nullptr), 7);
    exQueryOutputSettingsRec orphan{};
    orphan.exportVideo = 1;
    EXPECT_EQ(driver_.call(exSelQueryOutputSettings, &orphan), 7);
    EXPECT_EQ(driver_.call(exSelQueryExportFileExtension, nullptr), 7);
    EXPECT_EQ(driver_.call(exSelStartup, nullptr), 7);
    EXPECT_EQ(host_.faults().calls(HostOperation::GetParamValue), 0);
    EXPECT_EQ(driver_.endInstance(), 0);
    EXPECT_EQ(host_.outstanding(), "");
}

// After shutdown, selectors still work: the file extension query answers "mov" and a second
// startup registers the exporter again.
TEST_F(ExporterEntry, SelectorsAfterShutdownFindTheRegistryAgain)
{
    ASSERT_EQ(driver_.startup().exporters.size(), 1u);
    EXPECT_EQ(driver_.shutdown(), -100);
    std::string extension;
    EXPECT_EQ(driver_.queryFileExtension(extension), 0);
    EXPECT_EQ(extension, "mov");
    const ExporterDriver::Registration again = driver_.startup();
    ASSERT_EQ(again.exporters.size(), 1u);
    EXPECT_EQ(textOf(again.exporters[0].fileTypeName), u"Tessaro (Metal)");
    EXPECT_EQ(driver_.shutdown(), -100);
}

} // namespace
