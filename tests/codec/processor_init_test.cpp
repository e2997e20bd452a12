// Making processors: the device choice, the kernels made once per process however many processors
// are made at once, and processors whose kernels could not be made, which fail every frame quietly
// while the next processor tries again. Each case runs in a process of its own, so each starts
// without the process-wide objects.

#include "codec/processor/process_pipelines.h"
#include "codec/processor/tessaro_processor.h"
#include "codec_registration/logging.h"
#include "platform/metal/testing_hooks.h"
#include "platform/os_log/os_log.h"
#include "tests/codec/encode_chain.h"
#include "tests/codec/processor_test_helpers.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace codec_test;
using MTL::testing::DeviceDescription;
using MTL::testing::ScopedDevices;
using MTL::testing::ScopedLibraryLoadFailure;
using MTL::testing::ScopedMissingFunction;
using tessaro::TessaroProcessor;

// One device list for the chooser. name is the test's suffix, devices goes to ScopedDevices,
// systemDefault is an index into devices, and chosen is the name expected in g_device. Going by
// the case names, each device's two flags read removable, then low power.
struct DeviceChoice {
    const char* name;
    std::vector<DeviceDescription> devices;
    NS::UInteger systemDefault;
    const char* chosen;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const DeviceChoice& choice, std::ostream* out)
{
    *out << choice.name;
}

class ProcessorDeviceChoice : public ::testing::TestWithParam<DeviceChoice> {};

TEST_P(ProcessorDeviceChoice, PicksTheExpectedDevice)
{
    const ScopedDevices devices(GetParam().devices, GetParam().systemDefault);
    TessaroProcessor processor;
    ASSERT_TRUE(tessaro::g_device);
    EXPECT_EQ(tessaro::g_device->name(), GetParam().chosen);
}

// The chosen device is not simply the first one listed. A removable device wins over a built-in
// one even when it is low power, and high power wins over low power. Only when every device is low
// power does systemDefault decide: index 1 picks "second".
const DeviceChoice kDeviceChoices[] = {
    {"RemovableAfterBuiltIn", {{"built-in", false, false}, {"external", true, false}}, 0, "external"},
    {"RemovableEvenIfLowPower", {{"discrete", false, false}, {"external", true, true}}, 0, "external"},
    {"HighPowerAfterLowPower", {{"integrated", false, true}, {"discrete", false, false}}, 0, "discrete"},
    {"OnlyLowPowerTakesTheDefault", {{"first", false, true}, {"second", false, true}}, 1, "second"},
};

// Names each instance after its case, so one list can be picked out with a test filter.
INSTANTIATE_TEST_SUITE_P(
    Lists, ProcessorDeviceChoice, ::testing::ValuesIn(kDeviceChoices),
    [](const ::testing::TestParamInfo<DeviceChoice>& info) { return std::string(info.param.name); });

TEST(ProcessorInit, NoDevicesThrowsAndTheNextProcessorTriesAgain)
{
    {
        const ScopedDevices none({});
        // The constructor throws; the process-wide device stays unset, so the processor at 646
        // looks for devices again and finds the default ones.
        EXPECT_EQ(runtimeErrorOf([] { TessaroProcessor processor; }), "No Metal devices found on this system");
    }
    const Picture picture = makeTestPicture(3, 2);
    TessaroProcessor processor;
    EXPECT_EQ(encodeWith(processor, picture.rgba, frameAttributes(picture)), chainFrame(picture));
}

// What a processor whose kernels could not be made does with frames: nothing, and says so only by
// a coded size of 0 and a decode that answers false.
void expectQuietFailures(TessaroProcessor& processor, const Picture& picture, const std::vector<uint8_t>& coded)
{
    std::vector<uint8_t> out(*tessaro::codedFrameCapacity(picture.width, picture.height), 0x5A);
    // The 77, like the 0x5A fill, is a value a failed frame must overwrite or leave alone: the
    // coded size has to end at 0, and the picture must stay 0x5A throughout.
    unsigned codedSize = 77;
    EXPECT_NO_THROW(processor.encodeTessaroFrame(picture.rgba, frameAttributes(picture), &codedSize, out.data()));
    EXPECT_EQ(codedSize, 0u);
    std::vector<uint8_t> rgba16(size_t(picture.width) * picture.height * 8, 0x5A);
    EXPECT_FALSE(processor.decodeTessaroFrame(coded.data(), rgba16.data(), false));
    EXPECT_TRUE(std::all_of(rgba16.begin(), rgba16.end(), [](uint8_t b) { return b == 0x5A; }));
}

// Thirteen failed processors: one whose library fails to load, and one for each of the twelve
// kernels left out in turn.
TEST(ProcessorInit, WithoutKernelsEveryFrameFailsQuietlyUntilANewProcessorSucceeds)
{
    const Picture picture = makeTestPicture(10, 6);
    const std::vector<uint8_t> coded = chainFrame(picture);
    std::vector<std::unique_ptr<TessaroProcessor>> failed;
    {
        const ScopedLibraryLoadFailure library;
        failed.push_back(std::make_unique<TessaroProcessor>());
    }
    for (const char* kernel :
         {"CS_EncodeLumaBlocks", "CS_EncodeChromaBlocksHierarchy", "CS_EncodeAlphaBlocks", "CS_GenerateChromaOffsets",
          "CS_CountBitsPerRow", "CS_GenerateRowOffsets", "CS_WriteAlphaData", "CS_WriteRowData", "CS_WriteChromaData",
          "CS_ReadBitfieldRowData", "CS_DecodeLumaChromaBlocks", "CS_DecodeLumaChromaAlphaBlocks"}) {
        const ScopedMissingFunction missing(kernel);
        failed.push_back(std::make_unique<TessaroProcessor>());
    }
    // No failed attempt marks the process-wide objects as made, so each new processor tries again.
    EXPECT_FALSE(tessaro::g_bStaticInitialized.load());
    for (const auto& processor : failed)
        expectQuietFailures(*processor, picture, coded);

    // After the first success the flag is set, but the processor that failed first still fails
    // quietly: it does not take up kernels made after it.
    TessaroProcessor working;
    EXPECT_TRUE(tessaro::g_bStaticInitialized.load());
    EXPECT_EQ(encodeWith(working, picture.rgba, frameAttributes(picture)), coded);
    expectQuietFailures(*failed.front(), picture, coded);
}

// The start-up messages go to the system log whatever the logger's threshold: the process-wide
// logger is configured to let only errors through (its first use in this process) and would pass
// them on to the system log at its debug level; the system log's entries are caught instead of
// sent.
class ProcessorInitLog : public ::testing::Test {
protected:
    // The configuration has to be written and XDG_CONFIG_HOME pointed at it before anything in
    // this process uses the logger. Debug entries are enabled so that an entry at another level
    // would show up, marked in the capture. The mutex guards the capture string because processors
    // made on other threads can log into it.
    void SetUp() override
    {
        std::filesystem::create_directories(home_ / "Keelstone");
        // "completed" is the configuration's name for the error threshold.
        const nlohmann::json config = {{"logging", {{"threshold", "completed"}}}};
        test_support::writeFile(home_ / "Keelstone" / "config.json", config.dump());
        setenv("XDG_CONFIG_HOME", home_.path().c_str(), 1);
        platform::os_log::setDebugEnabled(true);
        platform::os_log::setCapture([this](os_log_type_t type, const std::string& text) {
            const std::lock_guard lock(mutex_);
            systemLog_ += text + (type == OS_LOG_TYPE_DEFAULT ? "\n" : " (not at the default level)\n");
        });
    }
    // Undoes SetUp, so later tests send entries to the real system log again.
    void TearDown() override
    {
        platform::os_log::setCapture(nullptr);
        platform::os_log::setDebugEnabled(false);
        unsetenv("XDG_CONFIG_HOME");
    }

    // Every entry of the system log so far, each followed by a line feed.
    std::string systemLog()
    {
        const std::lock_guard lock(mutex_);
        return systemLog_;
    }

    // Counts matches that do not overlap, since each search starts after the previous match: "aa"
    // occurs twice in "aaaa", not three times.
    static size_t occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    test_support::TempDir home_;
    std::mutex mutex_;
    std::string systemLog_;
};

// The KST_INFO line stays out of the log because the threshold lets only errors through. Each of
// the four processors that made the process-wide objects logs the device; the two missing kernels
// name the encode and decode pipeline states respectively. second logs nothing, because first
// already made the objects. Any entry away from the default level would carry the marker and break
// the equality.
TEST_F(ProcessorInitLog, EachAttemptLogsTheDeviceAndWhatFailed)
{
    KST_INFO("the threshold holds this back");
    {
        const ScopedLibraryLoadFailure library;
        TessaroProcessor processor;
    }
    {
        const ScopedMissingFunction missing("CS_CountBitsPerRow");
        TessaroProcessor processor;
    }
    {
        const ScopedMissingFunction missing("CS_DecodeLumaChromaAlphaBlocks");
        TessaroProcessor processor;
    }
    TessaroProcessor first;
    TessaroProcessor second;
    // Closing the process-wide logger comes before the capture is read.
    kst::Logger::theLogger().close();
    const std::string log = systemLog();
    EXPECT_EQ(log, "\n\nPrimary Metal device: CPU compute stand-in\n\n\n"
                   "Failed to load library: Invalid library file\n"
                   "\n\nPrimary Metal device: CPU compute stand-in\n\n\n"
                   "Failed to create Tessaro encode compute pipeline states, error Compute function is nil\n"
                   "\n\nPrimary Metal device: CPU compute stand-in\n\n\n"
                   "Failed to create Tessaro decode compute pipeline states, error Compute function is nil\n"
                   "\n\nPrimary Metal device: CPU compute stand-in\n\n\n");
}

TEST_F(ProcessorInitLog, ProcessorsMadeAtOnceShareObjectsMadeOnce)
{
    // Six processors are made at the same moment. The shared objects must be made once only: the
    // same device pointer in every thread, one device line in the log, and the chain's bytes from
    // every thread.
    constexpr int kThreads = 6;
    const Picture picture = makeTestPicture(40, 24, 9);
    std::vector<std::vector<uint8_t>> frames(kThreads);
    std::vector<const MTL::Device*> devices(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            // Holds each thread until all six arrive, so the constructors run together instead of
            // one after another.
            start.arrive_and_wait();
            TessaroProcessor processor;
            // Read right after this thread's constructor, so a device made separately for each
            // thread would show up as different pointers.
            devices[t] = tessaro::g_device.get();
            frames[t] = encodeWith(processor, picture.rgba, frameAttributes(picture));
        });
    for (std::thread& thread : threads)
        thread.join();

    const std::vector<uint8_t> reference = chainFrame(picture);
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(devices[t], devices[0]);
        EXPECT_EQ(frames[t], reference) << "thread " << t;
    }
    EXPECT_EQ(occurrences(systemLog(), "Primary Metal device"), 1u);
}

} // namespace
