// The importer's entry and registration answers, through the real plug-in library loaded by the
// simulated Premiere Pro.

#include "tests/premiere/plugin_environment.h"
#include "tests/premiere/record_bytes.h"

#include "hosts/premiere/importer_driver.h"
#include "hosts/premiere/plugin_library.h"
#include "hosts/premiere/premiere_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using premiere_host::HostOperation;
using premiere_host::ImporterDriver;
using premiere_host::PluginLibrary;
using premiere_host::PremiereHost;
using premiere_test::bytewiseCopy;
using premiere_test::patterned;
using premiere_test::PluginEnvironment;
using premiere_test::sameBytes;
using test_support::LogLine;

constexpr prFourCC kFileType = 0x00787671;    // "qvx" and a zero byte, in memory order
constexpr prFourCC kSubType = 0x63787671;     // "qvxc" in memory order
constexpr prFourCC kImporterType = 0x51565850;  // 'QVXP'

// Puts an integer, such as an index or a file type, into a pointer-sized selector parameter, the
// way the entry point's param1 carries it.
void* param(uint64_t value)
{
    return reinterpret_cast<void*>(uintptr_t(value));
}

// Members are built in declaration order, so the logging environment exists before the library
// loads, and the driver is built last on top of the host and library.
class ImporterEntry : public ::testing::Test {
protected:
    PluginEnvironment environment_;
    PremiereHost host_;
    PluginLibrary plugin_{TESSARO_PREMIERE_PLUGIN_PATH};
    ImporterDriver driver_{host_, plugin_};
};

TEST_F(ImporterEntry, SelectorsAnswerAndLog)
{
    imImportInfoRec info{};
    imIndFormatRec format{};
    imIndPixelFormatRec pixelFormat{};
    imGetPrefsRec prefs{};
    imSubTypeDescriptionRec* subTypes = nullptr;
    struct Case {
        int32_t selector;
        void* param1;
        void* param2;
        int32_t answer;
        std::vector<std::pair<std::string, std::string>> lines;  // after the selector line
    };
    // Records passed as null draw 99 and an error line naming the missing record. Index 1 of
    // formats or pixel formats, and the sub type passed as a file type, draw 301. The last case
    // sets the high 32 bits of param1 and is still answered as kFileType, so only the low 32 bits
    // choose the file type.
    std::vector<Case> cases = {
        {0, &info, nullptr, 400, {{"DEBUG", "imInit"}, {"INFO", "initialising importer"}}},
        {8, nullptr, nullptr, 99, {{"DEBUG", "imQuietFile"}, {"ERROR", "import error: no file record"}}},
        {9, nullptr, nullptr, 0, {{"DEBUG", "imCloseFile"}}},
        {14, param(0), &format, 0, {{"DEBUG", "imGetIndFormat"}}},
        {14, param(1), &format, 301, {{"DEBUG", "imGetIndFormat"}}},
        {25, nullptr, nullptr, 99, {{"DEBUG", "imImportAudio7"}, {"ERROR", "import error: no audio record"}}},
        {27, param(0), &pixelFormat, 0, {{"DEBUG", "imGetIndPixelFormat"}}},
        {27, param(1), &pixelFormat, 301, {{"DEBUG", "imGetIndPixelFormat"}}},
        {36, nullptr, nullptr, 101, {{"DEBUG", "imGetSupports8"}}},
        {37, nullptr, nullptr, 99, {{"DEBUG", "imGetInfo8"}, {"ERROR", "import error: no file information record"}}},
        {38, nullptr, &prefs, 0, {{"DEBUG", "imGetPrefs8"}}},
        {39, nullptr, nullptr, 99, {{"DEBUG", "imOpenFile8"}, {"ERROR", "import error: no file open record"}}},
        {46, nullptr, nullptr, 99,
         {{"DEBUG", "imCreateAsyncImporter"}, {"ERROR", "import error: no asynchronous importer creation record"}}},
        {47, nullptr, nullptr, 99, {{"DEBUG", "imGetSourceVideo"}, {"ERROR", "import error: no source video record"}}},
        {54, param(kFileType), &subTypes, 0, {{"DEBUG", "imGetSubTypeNames"}}},
        {54, param(kSubType), &subTypes, 301, {{"DEBUG", "imGetSubTypeNames"}}},
        {54, param(0xFFFFFFFF00000000ull | kFileType), &subTypes, 0, {{"DEBUG", "imGetSubTypeNames"}}},
    };
    // Answered without a handler: 3 with their name, or 3 and nothing but the selector line.
    const std::pair<int32_t, const char*> named[] = {
        {12, "imAnalysis"},     {13, "imDataRateAnalysis"}, {23, "imGetMetaData"},          {24, "imSetMetaData"},
        {40, "imSaveFile8"},    {41, "imDeleteFile8"},      {42, "imCalcSize8"},            {43, "imCheckTrim8"},
        {44, "imTrimFile8"},    {45, "imGetPreferredFrameSize"}, {52, "imGetTimeInfo8"},
        {53, "imSetTimeInfo8"},
    };
    // Every selector in this table is expected to answer 3 and log its name, and nothing else,
    // after the entry line.
    for (const auto& [selector, name] : named)
        cases.push_back({selector, nullptr, nullptr, 3, {{"DEBUG", name}}});
    // These are unknown selectors: gaps between known ones, a large value and the int32 extremes.
    // They get valid records, yet they must answer 3 and log only the entry line.
    for (const int32_t selector : {1, 2, 3, 4, 5, 6, 7, 10, 11, 15, 16, 17, 18, 19, 20, 21, 22, 26, 28, 29, 30, 31, 32,
                                   33, 34, 35, 48, 49, 50, 51, 55, 56, 1000, INT32_MAX, -1, INT32_MIN})
        cases.push_back({selector, &info, &info, 3, {}});

    // All the selectors run first, and the whole filtered log is compared once at the end, so both
    // the order of lines and the absence of extra lines are checked.
    std::vector<std::pair<std::string, std::string>> expected;
    for (const Case& c : cases) {
        EXPECT_EQ(driver_.call(c.selector, c.param1, c.param2), c.answer) << "selector " << c.selector;
        // Whenever a case fills subTypes, the host block is freed at once so the final outstanding
        // check passes. The pointer is then reset, so a later case that fills nothing leaves it
        // null.
        if (subTypes) {
            host_.memory().disposePtr(reinterpret_cast<prPtr>(subTypes));
            subTypes = nullptr;
        }
        // Every call first logs the entry line with its selector number, followed by the case's
        // own lines.
        expected.emplace_back("DEBUG", "xImportEntry selector=" + std::to_string(c.selector));
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    }
    // An open of a file of its own name marks the end: its name reaches the log after all else.
    EXPECT_EQ(driver_.openFile("/nonexistent/end of the selectors.mov"), 2);
    // The open on a path that does not exist answers 2, yet it still logs the entry line and the
    // handler name before its file-name line. That file-name line is where the log reading below
    // stops.
    expected.emplace_back("DEBUG", "xImportEntry selector=39");
    expected.emplace_back("DEBUG", "imOpenFile8");
    std::vector<std::pair<std::string, std::string>> logged;
    // Only lines from the importer and barrier sources are kept, so lines from elsewhere in the
    // library cannot enter the comparison.
    for (const LogLine& line : environment_.logLinesThrough("end of the selectors.mov for reading"))
        if (line.source == "premiereImporter.cpp" || line.source == "selector_barrier.cpp")
            logged.emplace_back(line.severity, line.text);
    EXPECT_EQ(logged, expected);
    // The refused open still left a record, which has to be closed before the host can hold
    // nothing.
    EXPECT_EQ(driver_.closeFile(), 0);
    EXPECT_EQ(host_.outstanding(), "");
}

TEST_F(ImporterEntry, InitDescribesTheImporterForEachInterfaceVersion)
{
    // The same init is run under interface versions 5, 6 and 7. avoidAudioConform is written only
    // from 6 on, so under version 5 it must keep the pattern byte.
    for (const int32_t version : {5, 6, 7}) {
        host_.setImporterInterfaceVersion(version);
        // The record is filled with 0x5A, and the expected copy changes only the listed fields, so
        // a byte written anywhere else makes sameBytes fail.
        imImportInfoRec info = patterned<imImportInfoRec>(0x5A);
        imImportInfoRec expected = bytewiseCopy(info);
        expected.importerType = kImporterType;
        expected.canSave = 0;
        expected.canDelete = 0;
        expected.hasSetup = 0;
        expected.dontCache = 0;
        expected.setupOnDoubleClick = 0;
        expected.keepLoaded = 0;
        expected.priority = 100;
        expected.canCalcSizes = 0;
        expected.canTrim = 0;
        if (version >= 6)
            expected.avoidAudioConform = 1;
        EXPECT_EQ(driver_.init(info), 400) << version;
        EXPECT_TRUE(sameBytes(info, expected)) << version;
    }
}

TEST_F(ImporterEntry, DescribesOneFormatSubTypeAndPixelFormat)
{
    imIndFormatRec format = patterned<imIndFormatRec>(0x77);
    imIndFormatRec expected = bytewiseCopy(format);
    expected.fileType = kFileType;
    expected.canWriteTimecode = 1;
    // The names fill their fields, zeros after the text.
    std::memset(expected.formatName, 0, sizeof expected.formatName);
    std::memcpy(expected.formatName, "Quicktime Tessaro Format", 24);
    std::memset(expected.formatShortName, 0, sizeof expected.formatShortName);
    std::memcpy(expected.formatShortName, "Tessaro", 7);
    std::memcpy(expected.platformExtension, "MOV", 4);  // and nothing after its NUL
    // Format 0 must set only the file type, the timecode flag and the three name fields,
    // zero-filled after their text. The 0x77 pattern stays everywhere else.
    ASSERT_EQ(driver_.getIndFormat(0, format), 0);
    EXPECT_TRUE(sameBytes(format, expected));
    // Index 1 is past the only format. It must answer 301 and leave every byte as the index-0 call
    // left it.
    const imIndFormatRec untouched = bytewiseCopy(format);
    EXPECT_EQ(driver_.getIndFormat(1, format), 301);
    EXPECT_TRUE(sameBytes(format, untouched));

    // The expected record is zero apart from the sub type and the UTF-16 name, so the block handed
    // back must be zero-filled around them, whatever the 0x11 pattern held.
    imSubTypeDescriptionRec description = patterned<imSubTypeDescriptionRec>(0x11);
    ASSERT_EQ(driver_.getSubTypeNames(kFileType, description), 0);
    imSubTypeDescriptionRec expectedDescription{};  // the rest of the block is zero
    expectedDescription.subType = kSubType;
    const std::u16string name = u"Tessaro";
    std::copy(name.begin(), name.end(), expectedDescription.subTypeName);
    EXPECT_TRUE(sameBytes(description, expectedDescription));
    // Exactly one NewPtrClear call shows the sub-type block came from host memory.
    EXPECT_EQ(host_.faults().calls(HostOperation::NewPtrClear), 1);

    // Another file type: nothing allocated, the pointer left as it was.
    imSubTypeDescriptionRec* other = reinterpret_cast<imSubTypeDescriptionRec*>(&description);
    // The pointer points at a local record, not at host memory, so a 301 answer must leave it
    // there and allocate nothing further.
    EXPECT_EQ(driver_.call(imGetSubTypeNames, param(kSubType), &other), 301);
    EXPECT_EQ(other, reinterpret_cast<imSubTypeDescriptionRec*>(&description));
    EXPECT_EQ(host_.faults().calls(HostOperation::NewPtrClear), 1);

    // Only index 0 names a pixel format; index 1 answers 301.
    prPixelFormat pixelFormat = 0;
    EXPECT_EQ(driver_.getIndPixelFormat(0, pixelFormat), 0);
    EXPECT_EQ(pixelFormat, 0x61726742u);  // B g r a: BGRA with 16-bit channels
    EXPECT_EQ(driver_.getIndPixelFormat(1, pixelFormat), 301);
    // Nothing stays allocated on the host after the sub-type query and the other calls.
    EXPECT_EQ(host_.outstanding(), "");
}

TEST_F(ImporterEntry, PreferencesLengthIsSetOnlyWhenEmpty)
{
    // A zero length is replaced by a positive record size. The second call shows a length already
    // set is kept as it is.
    imGetPrefsRec prefs{nullptr, 0};
    EXPECT_EQ(driver_.getPrefs(prefs), 0);
    EXPECT_GT(prefs.prefsLength, 0);
    const int32_t recordSize = prefs.prefsLength;
    EXPECT_EQ(driver_.getPrefs(prefs), 0);
    EXPECT_EQ(prefs.prefsLength, recordSize);
    // A buffer the host supplies keeps its pointer, its length of 4 and its contents unchanged.
    char hostPrefs[4] = {'a', 'b', 'c', 'd'};
    imGetPrefsRec given{hostPrefs, 4};
    EXPECT_EQ(driver_.getPrefs(given), 0);
    EXPECT_EQ(given.prefsLength, 4);
    EXPECT_EQ(given.prefs, hostPrefs);
    EXPECT_EQ(std::string(hostPrefs, 4), "abcd");
}

TEST_F(ImporterEntry, SubTypeNamesWithoutHostMemoryAnswerAnError)
{
    // The injected NewPtrClear fault leaves the host without memory for the block. The importer
    // answers 99 and leaves the caller's pointer null.
    host_.faults().inject(HostOperation::NewPtrClear, 0);
    imSubTypeDescriptionRec* subTypes = nullptr;
    EXPECT_EQ(driver_.call(imGetSubTypeNames, param(kFileType), &subTypes), 99);
    EXPECT_EQ(subTypes, nullptr);
    EXPECT_EQ(host_.outstanding(), "");
}

} // namespace
