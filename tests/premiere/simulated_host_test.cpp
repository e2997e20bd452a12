// The simulated Premiere Pro's own services, through the suites plug-ins acquire.

#include "hosts/premiere/frame_pictures.h"
#include "hosts/premiere/host_text.h"
#include "hosts/premiere/premiere_host.h"

#include "tests/support/temp_dir.h"

#include "platform/premiere_sdk/pr_audio_suites.h"
#include "platform/premiere_sdk/pr_export_suites.h"
#include "platform/premiere_sdk/pr_memory_suite.h"
#include "platform/premiere_sdk/pr_ppix_suites.h"
#include "platform/premiere_sdk/pr_time_suite.h"
#include "platform/premiere_sdk/pr_unused_suites.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using premiere_host::HostOperation;
using premiere_host::PremiereHost;

// Each test gets a fresh PremiereHost. acquire records a failed acquisition as a test failure
// tagged with the suite name, and returns the suite as the requested type, null on failure. Tests
// release every suite they take, so outstanding() reports only what a case leaves behind on
// purpose.
class SimulatedPremiere : public ::testing::Test {
protected:
    template <typename Suite>
    const Suite* acquire(const char* name, int32_t version)
    {
        const void* suite = nullptr;
        EXPECT_EQ(basic().AcquireSuite(name, version, &suite), kSPNoError) << name;
        return static_cast<const Suite*>(suite);
    }
    // Dereferences the exporter's basic suite without checking, so it is for use before
    // withholdBasicSuite.
    SPBasicSuite& basic() { return *host_.exporterStdParms()->getSPBasicSuite(); }

    PremiereHost host_;
};

TEST_F(SimulatedPremiere, BasicSuiteCountsRefusesAndKnowsOnlyItsSuites)
{
    // The pointer starts non-null (its own address), so each refusal can be seen to write null
    // into it.
    const void* suite = &suite;
    EXPECT_EQ(basic().AcquireSuite("No Such Suite", 1, &suite), kSPSuiteNotFoundError);
    EXPECT_EQ(suite, nullptr);
    // A known suite at an unsupported version is refused like an unknown name, and the refused
    // attempt is not held.
    EXPECT_EQ(basic().AcquireSuite(kPrSDKTimeSuite, 2, &suite), kSPSuiteNotFoundError);
    EXPECT_EQ(basic().AcquireSuite(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion, &suite), kSPNoError);
    EXPECT_NE(suite, nullptr);
    EXPECT_EQ(basic().AcquireSuite(kPrSDKErrorSuite, 3, &suite), kSPNoError);
    EXPECT_NE(suite, nullptr);
    // Held suites are listed one per line with their counts; the Time Suite appears at version 1,
    // the version kPrSDKTimeSuiteVersion requested.
    EXPECT_EQ(host_.outstanding(),
              "suite \"Premiere Error Suite\" version 3 held 1 times\n"
              "suite \"Premiere Time Suite\" version 1 held 1 times\n");

    // refuse blocks later acquisitions of the Time Suite but not the release of the one already
    // held; acquisitions still reports 1, so the refused attempt is not counted.
    host_.suites().refuse(kPrSDKTimeSuite);
    EXPECT_EQ(basic().AcquireSuite(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion, &suite), kSPSuiteNotFoundError);
    EXPECT_EQ(suite, nullptr);
    EXPECT_EQ(basic().ReleaseSuite(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion), kSPNoError);
    EXPECT_EQ(basic().ReleaseSuite(kPrSDKErrorSuite, 3), kSPNoError);
    // A release with nothing left held is refused and reported as a release of a suite not held.
    EXPECT_EQ(basic().ReleaseSuite(kPrSDKErrorSuite, 3), kSPSuiteNotFoundError);
    EXPECT_EQ(host_.suites().acquisitions(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion), 1);
    EXPECT_EQ(host_.outstanding(), "1 releases of suites not held\n");

    // After this, both routes to the basic suite, the exporter's and the importer's utility
    // functions, return null.
    host_.withholdBasicSuite();
    EXPECT_EQ(host_.exporterStdParms()->getSPBasicSuite(), nullptr);
    EXPECT_EQ(host_.importerStdParms()->piSuites->utilFuncs->getSPBasicSuite(), nullptr);
}

TEST_F(SimulatedPremiere, FaultsFailTheChosenCalls)
{
    const auto* time = acquire<PrSDKTimeSuite>(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion);
    prTime ticks = 0;
    // From the answers below: the first call passes, the next two fail with 5, and then calls pass
    // again.
    host_.faults().inject(HostOperation::GetTicksPerSecond, 5, 1, 2);
    std::vector<prSuiteError> answers;
    for (int i = 0; i < 5; ++i)
        answers.push_back(time->GetTicksPerSecond(&ticks));
    EXPECT_EQ(answers, (std::vector<prSuiteError>{0, 5, 5, 0, 0}));
    // With no calls let through and kForever, every call fails with 6 until clear().
    host_.faults().inject(HostOperation::GetTicksPerSecond, 6, 0, premiere_host::HostFaults::kForever);
    EXPECT_EQ(time->GetTicksPerSecond(&ticks), 6);
    EXPECT_EQ(time->GetTicksPerSecond(&ticks), 6);
    host_.faults().clear();
    EXPECT_EQ(time->GetTicksPerSecond(&ticks), 0);
    // The tick rate of the simulated host when no fault is set.
    EXPECT_EQ(ticks, 254016000000);
    // Failed calls are counted too: 5 + 2 + 1 = 8.
    EXPECT_EQ(host_.faults().calls(HostOperation::GetTicksPerSecond), 8);
    basic().ReleaseSuite(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion);
}

TEST_F(SimulatedPremiere, MemoryIsAlignedAndAccountedFor)
{
    const auto* memory = acquire<PrSDKMemoryManagerSuite>(kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion);
    prPtr block = memory->NewPtr(3);
    prPtr cleared = memory->NewPtrClear(64);
    prHandle handle = memory->NewHandle(10);
    ASSERT_TRUE(block && cleared && handle && *handle);
    // Even a 3-byte block is aligned for any scalar type.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
    EXPECT_EQ(std::vector<char>(cleared, cleared + 64), std::vector<char>(64, 0));
    EXPECT_EQ(host_.memory().blocksInUse(), 2u);
    // 3 + 64 + 10 = 77 bytes, the handle's 10 included, while blocksInUse counts 2.
    EXPECT_EQ(host_.memory().bytesInUse(), 77u);

    // With a fault set on NewPtr, the next NewPtr answers null.
    host_.faults().inject(HostOperation::NewPtr, 0);
    EXPECT_EQ(memory->NewPtr(8), nullptr);
    memory->DisposePtr(block);
    memory->DisposePtr(block);  // twice: a plug-in fault the host notices
    memory->DisposePtr(cleared);
    // The importer's memory functions work on the handles that the exporter's suite made.
    const piMemoryFuncs& funcs = *host_.importerStdParms()->piSuites->memFuncs;
    funcs.lockHandle(handle);
    funcs.unlockHandle(handle);
    funcs.unlockHandle(handle);  // not locked
    memory->DisposeHandle(handle);
    basic().ReleaseSuite(kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion);
    // The second DisposePtr and the unmatched unlockHandle make the 2; the other calls balance.
    EXPECT_EQ(host_.outstanding(), "2 disposals or locks of memory not handed out\n");
}

TEST_F(SimulatedPremiere, ExportFilesOpenEmptyWriteSeekAndClose)
{
    const test_support::TempDir folder;
    const std::string path = (folder / "out.mov").string();
    test_support::writeFile(path, "old contents");
    // add registers a path and returns the id by which the suite's calls name it; opening it
    // truncates the old contents, as readFile confirms.
    const int32_t file = host_.files().add(path);
    const auto* files = acquire<PrSDKExportFileSuite>(kPrSDKExportFileSuite, kPrSDKExportFileSuiteVersion);

    EXPECT_EQ(files->Write(file, "x", 1), prSuiteError_InvalidParameter);  // not open
    ASSERT_EQ(files->Open(file), prSuiteError_None);
    // A file already open cannot be opened again.
    EXPECT_EQ(files->Open(file), prSuiteError_Failed);
    EXPECT_EQ(test_support::readFile(path), "");
    EXPECT_EQ(files->Write(file, "0123456789", 10), prSuiteError_None);
    // Seeks over the 10 bytes written: Begin 2 gives 2, Current 3 from there gives 5, and End -1
    // gives 9. A negative absolute offset fails with the system's EINVAL folded into the answer,
    // and mode 3 is no mode; neither moves the position, which stays at 9.
    const struct {
        int32_t mode;
        int64_t offset;
        prSuiteError answer;
        int64_t position;
    } seeks[] = {
        {exFileSeekMode_Begin, 2, 0, 2},
        {exFileSeekMode_Current, 3, 0, 5},
        {exFileSeekMode_End, -1, 0, 9},
        {exFileSeekMode_Begin, -1, prSuiteError_SystemError - EINVAL, 9},  // the system's reason
        {3, 0, prSuiteError_InvalidParameter, 9},
    };
    int64_t position = -1;
    for (const auto& s : seeks) {
        EXPECT_EQ(files->Seek(file, s.offset, &position, s.mode), s.answer) << s.mode << " " << s.offset;
        // After a failed seek, `position` is not checked.
        if (s.answer == 0) {
            EXPECT_EQ(position, s.position) << s.mode << " " << s.offset;
        }
    }
    // At position 9, "AB" overwrites the last byte and extends the file to 11 bytes. End then
    // needs no position pointer, and "!" lands at 11, giving "012345678AB!".
    EXPECT_EQ(files->Write(file, "AB", 2), prSuiteError_None);
    EXPECT_EQ(files->Seek(file, 0, nullptr, exFileSeekMode_End), prSuiteError_None);
    EXPECT_EQ(files->Write(file, "!", 1), prSuiteError_None);
    // While open, the file counts as outstanding along with the held suite.
    EXPECT_EQ(host_.outstanding(), "suite \"MediaCore Export File Suite\" version 2 held 1 times\n"
                                   "1 export files open\n");
    EXPECT_EQ(files->Close(file), prSuiteError_None);
    EXPECT_EQ(test_support::readFile(path), "012345678AB!");
    // Closing twice is refused; file + 1 was never added, so it is no such item.
    EXPECT_EQ(files->Close(file), prSuiteError_InvalidParameter);
    EXPECT_EQ(files->Open(file + 1), prSuiteError_NoSuchItem);
    // What the system refuses comes with its reason.
    EXPECT_EQ(files->Open(host_.files().add((folder / "missing" / "out.mov").string())),
              prSuiteError_SystemError - ENOENT);
    // A folder path fails at open with EISDIR, folded in the same way as ENOENT.
    EXPECT_EQ(files->Open(host_.files().add(folder.path().string())), prSuiteError_SystemError - EISDIR);
    basic().ReleaseSuite(kPrSDKExportFileSuite, kPrSDKExportFileSuiteVersion);
}

TEST_F(SimulatedPremiere, ExportFilesTakeWritesFromAnyThread)
{
    const test_support::TempDir folder;
    // Four writers of 1000-byte blocks, 10 each, make 40000 bytes. The check that each 1000-byte
    // slice at a multiple of 1000 is one letter shows that every write landed whole and on block
    // boundaries.
    const int32_t file = host_.files().add((folder / "out.bin").string());
    const auto* files = acquire<PrSDKExportFileSuite>(kPrSDKExportFileSuite, kPrSDKExportFileSuiteVersion);
    ASSERT_EQ(files->Open(file), prSuiteError_None);
    std::vector<std::thread> writers;
    for (char c : std::string("abcd"))
        writers.emplace_back([=] {
            const std::string block(1000, c);
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(files->Write(file, block.data(), int32_t(block.size())), prSuiteError_None);
        });
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(files->Close(file), prSuiteError_None);
    const std::string written = test_support::readFile(folder / "out.bin");
    ASSERT_EQ(written.size(), 40000u);
    for (size_t at = 0; at < written.size(); at += 1000)
        EXPECT_EQ(written.substr(at, 1000), std::string(1000, written[at]));  // no write split another
    basic().ReleaseSuite(kPrSDKExportFileSuite, kPrSDKExportFileSuiteVersion);
}

TEST_F(SimulatedPremiere, ExportFilePathsFitTheBufferOrAreRefused)
{
    const auto* files = acquire<PrSDKExportFileSuite>(kPrSDKExportFileSuite, kPrSDKExportFileSuiteVersion);
    const std::string path = "/tmp/caf\xC3\xA9 \xF0\x9F\x8E\xAC.mov";  // é and a character outside the BMP
    const int32_t file = host_.files().add(path);
    // 16 UTF-16 units: "/tmp/caf" is 8, é is 1, the space is 1, U+1F3AC as a surrogate pair is 2,
    // and ".mov" is 4.
    const std::u16string expected = u"/tmp/caf\u00e9 \U0001F3AC.mov";
    prUTF16Char buffer[kPrMaxPath];
    const struct {
        int32_t length;
        prSuiteError answer;
    } cases[] = {{255, 0}, {int32_t(expected.size()), 0}, {int32_t(expected.size()) - 1, prSuiteError_BufferTooSmall}};
    for (const auto& c : cases) {
        // Filling with 0xFF makes every unit 0xFFFF, so a refusal can be seen to leave the buffer
        // untouched.
        std::memset(buffer, 0xFF, sizeof buffer);
        // In: the room offered; out, on success: the units written, not counting the terminator.
        int32_t length = c.length;
        EXPECT_EQ(files->GetPlatformPath(file, &length, buffer), c.answer) << c.length;
        if (c.answer == 0) {
            EXPECT_EQ(length, int32_t(expected.size()));
            EXPECT_EQ(std::u16string(buffer, buffer + length + 1), expected + u'\0');
        } else {
            EXPECT_EQ(buffer[0], 0xFFFF);
        }
    }
    basic().ReleaseSuite(kPrSDKExportFileSuite, kPrSDKExportFileSuiteVersion);
}

TEST_F(SimulatedPremiere, ParamTreeKeepsWhatPluginsDeclare)
{
    const auto* params = acquire<PrSDKExportParamSuite>(kPrSDKExportParamSuite, kPrSDKExportParamSuiteVersion);
    const std::u16string videoName = u"Video parameters";
    int32_t multiGroup = -1;
    // The first multi-group gets index 0; the groups and params below are all placed in it.
    ASSERT_EQ(params->AddMultiGroup(1, &multiGroup), prSuiteError_None);
    EXPECT_EQ(multiGroup, 0);
    EXPECT_EQ(params->AddParamGroup(1, 0, kPrTopParamGroup, kPrVideoTabGroup,
                                    reinterpret_cast<const prUTF16Char*>(videoName.c_str()), 0, 0, 0),
              prSuiteError_None);
    // A parent group that is not in the tree, or a multi-group index that was never added, is no
    // such item.
    EXPECT_EQ(params->AddParamGroup(1, 0, "NoSuchGroup", "Other", nullptr, 0, 0, 0), prSuiteError_NoSuchItem);
    EXPECT_EQ(params->AddParamGroup(1, 1, kPrTopParamGroup, "Other", nullptr, 0, 0, 0), prSuiteError_NoSuchItem);

    exNewParamInfo width{};
    width.structVersion = 1;
    std::strcpy(width.identifier, kPrVideoWidth);
    width.paramType = exParamType_Int;
    width.paramValues.rangeMin.intValue = 16;
    width.paramValues.rangeMax.intValue = 16384;
    width.paramValues.value.intValue = 3840;
    EXPECT_EQ(params->AddParam(1, 0, kPrVideoTabGroup, &width), prSuiteError_None);
    // Declaring the same identifier again is refused rather than replacing the first.
    EXPECT_EQ(params->AddParam(1, 0, kPrVideoTabGroup, &width), prSuiteError_InvalidParameter);  // twice

    exParamValues values{};
    EXPECT_EQ(params->GetParamValue(1, 0, kPrVideoWidth, &values), prSuiteError_None);
    EXPECT_EQ(values.value.intValue, 3840);
    EXPECT_EQ(values.rangeMax.intValue, 16384);
    EXPECT_EQ(params->GetParamValue(1, 0, "NoSuchParam", &values), prSuiteError_NoSuchItem);
    values.value.intValue = 1280;
    EXPECT_EQ(params->ChangeParam(1, 0, kPrVideoWidth, &values), prSuiteError_None);
    // The value passed to ChangeParam is what the host then holds.
    EXPECT_EQ(host_.params().param(kPrVideoWidth)->values.value.intValue, 1280);

    const std::u16string widthName = u"Width";
    const auto* name = reinterpret_cast<const prUTF16Char*>(widthName.c_str());
    EXPECT_EQ(params->SetParamName(1, 0, kPrVideoWidth, name), prSuiteError_None);
    // SetParamName finds groups by identifier as well as params; names are kept as UTF-8, which is
    // how they are compared below as "Width".
    EXPECT_EQ(params->SetParamName(1, 0, kPrVideoTabGroup, name), prSuiteError_None);
    EXPECT_EQ(params->SetParamName(1, 0, "NoSuchParam", name), prSuiteError_NoSuchItem);
    exParamValue one{};
    one.intValue = 1;
    EXPECT_EQ(params->AddConstrainedValuePair(1, 0, kPrVideoWidth, &one, name), prSuiteError_None);
    EXPECT_EQ(host_.params().param(kPrVideoWidth)->name, "Width");
    EXPECT_EQ(host_.params().group(kPrVideoTabGroup)->name, "Width");
    EXPECT_EQ(host_.params().param(kPrVideoWidth)->constrainedValues.size(), 1u);
    // Clearing removes the one constrained value added above.
    EXPECT_EQ(params->ClearConstrainedValues(1, 0, kPrVideoWidth), prSuiteError_None);
    EXPECT_TRUE(host_.params().param(kPrVideoWidth)->constrainedValues.empty());
    basic().ReleaseSuite(kPrSDKExportParamSuite, kPrSDKExportParamSuiteVersion);
}

TEST_F(SimulatedPremiere, FrameBuffersPadTheirRowsAndAreTracked)
{
    const auto* creator = acquire<PrSDKPPixCreatorSuite>(kPrSDKPPixCreatorSuite, kPrSDKPPixCreatorSuiteVersion);
    const auto* ppix = acquire<PrSDKPPixSuite>(kPrSDKPPixSuite, kPrSDKPPixSuiteVersion);
    // 9 rows of 17 pixels. 16-bit BGRA is 8 bytes a pixel, so 136 bytes of pixels a row, and
    // rowBytes exceeds that.
    const prRect bounds{0, 0, 9, 17};  // top, left, bottom, right
    PPixHand frame = nullptr;
    ASSERT_EQ(creator->CreatePPix(&frame, prPPixAccess_ReadWrite, kPrPixelFormat_BGRA_4444_16u, &bounds), 0);
    int32_t rowBytes = 0;
    char* pixels = nullptr;
    EXPECT_EQ(ppix->GetRowBytes(frame, &rowBytes), 0);
    EXPECT_GT(rowBytes, 17 * 8);
    EXPECT_EQ(ppix->GetPixels(frame, prPPixAccess_Read, &pixels), 0);
    // Writing every byte of every padded row shows that the whole allocation is writable.
    std::memset(pixels, 1, size_t(rowBytes) * 9);
    PPixHand empty = nullptr;
    // Zero rows tall: refused, and no second frame is counted, so live() stays 1.
    const prRect nothing{0, 0, 0, 5};
    EXPECT_EQ(creator->CreatePPix(&empty, prPPixAccess_ReadWrite, kPrPixelFormat_BGRA_4444_8u, &nothing),
              prSuiteError_InvalidParameter);
    EXPECT_EQ(host_.frames().live(), 1u);
    EXPECT_EQ(ppix->Dispose(frame), 0);
    EXPECT_EQ(ppix->Dispose(frame), prSuiteError_NoSuchItem);
    basic().ReleaseSuite(kPrSDKPPixCreatorSuite, kPrSDKPPixCreatorSuiteVersion);
    basic().ReleaseSuite(kPrSDKPPixSuite, kPrSDKPPixSuiteVersion);
    // Only the second Dispose of the same frame is reported.
    EXPECT_EQ(host_.outstanding(), "1 disposals of unknown frame buffers\n");
}

// A disposed frame's memory waits for a later frame; the host's later frames reuse it, cleared, and
// under AddressSanitizer a write into it meanwhile stops the program.
TEST_F(SimulatedPremiere, DisposedFrameMemoryIsReusedAndGuarded)
{
    const prRect bounds{0, 0, 4, 4};
    // 4 by 4 pixels of 8-bit BGRA is 64 bytes; the test writes only the first 16.
    PPixHand first = host_.frames().create(kPrPixelFormat_BGRA_4444_8u, bounds);
    char* pixels = nullptr;
    ASSERT_EQ(host_.frames().pixels(first, &pixels), 0);
    std::memset(pixels, 7, 16);
    EXPECT_EQ(host_.frames().dispose(first), 0);
#if defined(__SANITIZE_ADDRESS__)
    // EXPECT_DEATH runs the statement in a child process, so the poisoned write ends only that
    // child.
    EXPECT_DEATH(pixels[3] = 1, "use-after-poison");
#endif
    PPixHand second = host_.frames().create(kPrPixelFormat_BGRA_4444_8u, bounds);
    char* reused = nullptr;
    ASSERT_EQ(host_.frames().pixels(second, &reused), 0);
    // A frame of the same format and bounds receives the very same memory, cleared: byte 3 was 7
    // before disposal.
    EXPECT_EQ(reused, pixels);
    EXPECT_EQ(reused[3], 0);
    EXPECT_EQ(host_.frames().dispose(second), 0);
}

// What the host reads back of an imported frame: bottom row first in memory, B G R A, each row
// padded; 16-bit channels run 0..32768.
TEST_F(SimulatedPremiere, FrameBuffersReadBackAsSixteenBitRgba)
{
    const prRect bounds{0, 0, 2, 3};  // top, left, bottom, right: 3x2
    for (const prPixelFormat format : {kPrPixelFormat_BGRA_4444_8u, kPrPixelFormat_BGRA_4444_16u}) {
        PPixHand frame = host_.frames().create(format, bounds);
        ASSERT_NE(frame, nullptr);
        char* pixels = nullptr;
        int32_t rowBytes = 0;
        ASSERT_EQ(host_.frames().pixels(frame, &pixels), 0);
        ASSERT_EQ(host_.frames().rowBytes(frame, &rowBytes), 0);
        const bool wide = format == kPrPixelFormat_BGRA_4444_16u;
        // Pixel (x, memory row r) holds B = x, G = r, R = 2 in steps of the channel's full scale / 2,
        // and an opaque alpha.
        const unsigned full = wide ? 32768 : 255;
        for (int r = 0; r < 2; ++r)
            for (int x = 0; x < 3; ++x) {
                // B steps across the row as 0, full/2 and full. For 8 bits, full/2 is 255/2 = 127
                // by integer division; for 16 bits it is 16384.
                const unsigned channels[4] = {x * full / 2, r * full, full, full};
                for (int c = 0; c < 4; ++c) {
                    // Byte offset of channel c of pixel x in memory row r: rows of rowBytes each,
                    // 4 channels a pixel, and 1 or 2 bytes a channel.
                    char* at = pixels + size_t(r) * size_t(rowBytes) + (size_t(x) * 4 + size_t(c)) * (wide ? 2 : 1);
                    if (wide) {
                        const uint16_t value = uint16_t(channels[c]);
                        // memcpy avoids storing a uint16_t through a char pointer that may not be
                        // aligned for it.
                        std::memcpy(at, &value, 2);
                    } else {
                        *at = char(uint8_t(channels[c]));
                    }
                }
            }
        std::vector<uint16_t> rgba;
        premiere_host::readRgba16(host_.frames(), frame, rgba);
        // 16384 widens to (16384 × 65535 + 16384) / 32768 = 32768; the 8-bit 127 comes back as
        // 32639, which is 127 × 257.
        const uint16_t half = wide ? 32768 : 32639;  // 16384 of 32768, 127 of 255
        // R G B A, top picture row first: G is 65535 on top because memory row 1 holds G = full.
        const std::vector<uint16_t> expected = {
            // top row: memory row 1
            65535, 65535, 0, 65535, 65535, 65535, half, 65535, 65535, 65535, 65535, 65535,
            // bottom row: memory row 0
            65535, 0, 0, 65535, 65535, 0, half, 65535, 65535, 0, 65535, 65535,
        };
        EXPECT_EQ(rgba, expected) << std::hex << format;
        host_.frames().dispose(frame);
    }
    std::vector<uint16_t> rgba;
    // A null frame is refused by throwing.
    EXPECT_THROW(premiere_host::readRgba16(host_.frames(), nullptr, rgba), std::runtime_error);

    // Every 16-bit value, against the rounding it stands for.
    for (unsigned value = 0; value <= 0xFFFF; ++value) {
        // Values above 32768 clamp to it and so widen to 65535; 1 widens to (65535 + 16384) /
        // 32768 = 2.
        const unsigned clamped = std::min(value, 32768u);
        ASSERT_EQ(premiere_host::widenPremiere16(uint16_t(value)), (clamped * 65535 + 16384) / 32768) << value;
    }
}

// A large frame is read back a band of whole rows at a time, never all of it at once, and the bands
// follow one another top row first.
TEST_F(SimulatedPremiere, FrameBuffersReadBackInBandsOfRows)
{
    constexpr int kWidth = 2048;  // 16 KiB a row: 64 rows in a band of 1 MiB
    constexpr int kHeight = 150;
    // prRect is top, left, bottom, right, so this is 150 rows of 2048 pixels.
    PPixHand frame = host_.frames().create(kPrPixelFormat_BGRA_4444_16u, prRect{0, 0, kHeight, kWidth});
    ASSERT_NE(frame, nullptr);
    char* pixels = nullptr;
    int32_t rowBytes = 0;
    ASSERT_EQ(host_.frames().pixels(frame, &pixels), 0);
    ASSERT_EQ(host_.frames().rowBytes(frame, &rowBytes), 0);
    // Memory row r holds green r in every pixel.
    for (int r = 0; r < kHeight; ++r)
        for (int x = 0; x < kWidth; ++x) {
            const uint16_t green = uint16_t(r);
            // Green is the second 16-bit channel of BGRA, hence the 2-byte offset within each
            // 8-byte pixel.
            std::memcpy(pixels + size_t(r) * size_t(rowBytes) + size_t(x) * 8 + 2, &green, 2);
        }
    // uint16_t values per row in the RGBA output: 2048 pixels × 4 channels.
    constexpr size_t kRowValues = size_t(kWidth) * 4;
    std::vector<size_t> bands;
    std::vector<uint16_t> greens;  // of each row's first and last pixel
    premiere_host::readRgba16Rows(host_.frames(), frame, [&](const uint16_t* rgba16, size_t values) {
        bands.push_back(values);
        for (size_t row = 0; row < values / kRowValues; ++row) {
            // In RGBA, green is value 1 of a pixel, and kRowValues - 3 is the green of the row's
            // last pixel.
            greens.push_back(rgba16[row * kRowValues + 1]);
            greens.push_back(rgba16[row * kRowValues + kRowValues - 3]);
        }
    });
    // 150 rows = 64 + 64 + 22.
    EXPECT_EQ(bands, (std::vector<size_t>{64 * kRowValues, 64 * kRowValues, 22 * kRowValues}));
    ASSERT_EQ(greens.size(), size_t(2 * kHeight));
    for (int y = 0; y < kHeight; ++y) {
        // Output row y is memory row 149 - y, widened the way the host widens it.
        const uint16_t expected = premiere_host::widenPremiere16(uint16_t(kHeight - 1 - y));
        EXPECT_EQ(greens[size_t(2 * y)], expected) << y;
        EXPECT_EQ(greens[size_t(2 * y + 1)], expected) << y;
    }
    host_.frames().dispose(frame);
}

TEST_F(SimulatedPremiere, TimeAndAudioConversion)
{
    const auto* time = acquire<PrSDKTimeSuite>(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion);
    // Ticks per sample is the tick rate over the sample rate: 254016000000 / 48000 = 5292000, and
    // / 44100 = 5760000. A rate that is fractional, zero or huge is refused and leaves ticks at 0.
    const struct {
        float rate;
        prSuiteError answer;
        prTime ticks;
    } rates[] = {{48000.0f, 0, 5292000}, {44100.0f, 0, 5760000}, {44100.5f, prSuiteError_InvalidParameter, 0},
                 {0.0f, prSuiteError_InvalidParameter, 0}, {1e30f, prSuiteError_InvalidParameter, 0}};
    for (const auto& r : rates) {
        prTime ticks = 0;
        EXPECT_EQ(time->GetTicksPerAudioSample(r.rate, &ticks), r.answer) << r.rate;
        EXPECT_EQ(ticks, r.ticks) << r.rate;
    }

    const auto* audio = acquire<PrSDKAudioSuite>(kPrSDKAudioSuite, kPrSDKAudioSuiteVersion);
    // Full scale is 32767 both ways: -1.0 is -32767, and only what lies below reaches -32768.
    float left[] = {0.0f, 1.0f, -1.0f, 2.0f, -32768.0f / 32767.0f};
    float right[] = {0.5f, -0.5f, -3.0f, 1e-6f, std::numeric_limits<float>::quiet_NaN()};
    float* channels[] = {left, right};
    int16_t interleaved[10] = {};
    // Two channels of 5 samples each, interleaved left then right.
    EXPECT_EQ(audio->ConvertAndInterleaveTo16BitInteger(channels, interleaved, 2, 5), 0);
    EXPECT_EQ(std::vector<int16_t>(interleaved, interleaved + 10),
              (std::vector<int16_t>{0, 16384, 32767, -16384, -32767, -32768, 32767, 0, -32768, 0}));
    basic().ReleaseSuite(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion);
    basic().ReleaseSuite(kPrSDKAudioSuite, kPrSDKAudioSuiteVersion);
    // With all suites released and nothing else left, the report is empty.
    EXPECT_EQ(host_.outstanding(), "");
}

// The exporter's callback as a test writes it: what each call saw of the frame.
struct SeenFrame {
    // The frame number and repeat count that the host passed to the callback.
    uint32_t frame;
    uint32_t repeatCount;
    // B G R A of the first pixel of the buffer's last row and of its first row.
    std::vector<uint16_t> firstPixelOfLastRow;
    std::vector<uint16_t> firstPixelOfFirstRow;
};

// State handed to onFrame through its data pointer. failAt is the frame whose callback answers 99
// (-1 for none), and height locates the buffer's last row.
struct LoopCallback {
    const PrSDKPPixSuite* ppix;
    int height;
    int32_t failAt = -1;
    std::vector<SeenFrame> seen;
};

int32_t onFrame(uint32_t, uint32_t frame, uint32_t repeatCount, PPixHand rendered, void* data)
{
    auto& callback = *static_cast<LoopCallback*>(data);
    char* pixels = nullptr;
    int32_t rowBytes = 0;
    callback.ppix->GetPixels(rendered, prPPixAccess_Read, &pixels);
    callback.ppix->GetRowBytes(rendered, &rowBytes);
    const auto* first = reinterpret_cast<const uint16_t*>(pixels);
    // The buffer's last row starts (height - 1) rows of rowBytes in.
    const auto* last = reinterpret_cast<const uint16_t*>(pixels + size_t(rowBytes) * size_t(callback.height - 1));
    callback.seen.push_back({frame, repeatCount, {last, last + 4}, {first, first + 4}});
    // A non-zero answer is what the loop tests treat as the exporter's failure.
    return int32_t(frame) == callback.failAt ? 99 : 0;
}

// A picture whose top row is white and opaque, and whose other rows are black and transparent.
class WhiteTopRow : public premiere_host::SequencePictures {
public:
    // Media that give out after `frames` pictures.
    explicit WhiteTopRow(int64_t frames = INT64_MAX) : frames_(frames) {}

    // Clears the band, then whitens the picture's top row when the band starts at row 0. It
    // answers false for every frame from `frames` on, which the render loop treats as media giving
    // out.
    bool renderRows(int64_t frame, int width, int, int firstRow, int rows, uint8_t* rgba) override
    {
        std::memset(rgba, 0, size_t(width) * size_t(rows) * 4);
        if (firstRow == 0)
            std::memset(rgba, 255, size_t(width) * 4);
        return frame < frames_;
    }

private:
    int64_t frames_;
};

TEST_F(SimulatedPremiere, RenderLoopHandsOverEveryFrameBottomUpInSixteenBits)
{
    // 8 by 4 pixels at 25 frames a second; repeat(2, 3) makes frame 2 stand for three frames.
    host_.params().setInt(kPrVideoWidth, 8);
    host_.params().setInt(kPrVideoHeight, 4);
    host_.params().setTicks(kPrVideoFPS, kPrTicksPerSecond / 25);
    host_.renderLoop().setPictures(std::make_unique<WhiteTopRow>());
    host_.renderLoop().repeat(2, 3);
    const auto* utility = acquire<PrSDKExporterUtilitySuite>(kPrSDKExporterUtilitySuite, kPrSDKExporterUtilitySuiteVersion);
    const auto* ppix = acquire<PrSDKPPixSuite>(kPrSDKPPixSuite, kPrSDKPPixSuiteVersion);
    // The range ends one tick short of 8 frames, so frames 0 to 7 are rendered.
    exRenderLoopParams params{37, 1, kPrPixelFormat_BGRA_4444_16u, 0, 8 * (kPrTicksPerSecond / 25) - 1, 0, 0};

    LoopCallback callback{ppix, 4, -1, {}};
    EXPECT_EQ(utility->DoMultiPassExportLoop(1, &params, 1, &onFrame, &callback), 0);
    std::vector<std::pair<uint32_t, uint32_t>> frames;
    for (const SeenFrame& seen : callback.seen)
        frames.emplace_back(seen.frame, seen.repeatCount);
    // Six calls: frame 2 comes with repeat count 3 and covers frames 2 to 4, so the next call is
    // frame 5.
    EXPECT_EQ(frames, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}, {1, 1}, {2, 3}, {5, 1}, {6, 1}, {7, 1}}));
    // The picture's top row is the buffer's last: white at 32768, over a black, transparent first row.
    EXPECT_EQ(callback.seen[0].firstPixelOfLastRow, (std::vector<uint16_t>{32768, 32768, 32768, 32768}));
    EXPECT_EQ(callback.seen[0].firstPixelOfFirstRow, (std::vector<uint16_t>{0, 0, 0, 0}));
    // framesDelivered counts the repeated frames too: 1 + 1 + 3 + 1 + 1 + 1 = 8.
    EXPECT_EQ(host_.renderLoop().framesDelivered(), 8);

    // The first non-zero answer stops the loop and becomes its answer; a lenient host goes on.
    for (const bool lenient : {false, true}) {
        host_.renderLoop().keepGoingAfterFrameErrors(lenient);
        // failAt 1 fails the second call. Strictly, the loop stops there and answers 99;
        // leniently, all six calls happen and the loop answers 0.
        LoopCallback failing{ppix, 4, 1, {}};
        EXPECT_EQ(utility->DoMultiPassExportLoop(1, &params, 1, &onFrame, &failing), lenient ? 0 : 99);
        EXPECT_EQ(failing.seen.size(), lenient ? 6u : 2u);
    }
    // Failures from the callback leave no refusal; only the loop's own refusals set one.
    EXPECT_EQ(host_.renderLoop().refusal(), "");
    // A loop the host will not render says why, for whoever reports the export's failure.
    params.finalPixelFormat = 0x12345678;
    EXPECT_EQ(utility->DoMultiPassExportLoop(1, &params, 1, &onFrame, &callback), prSuiteError_InvalidParameter);
    EXPECT_EQ(host_.renderLoop().refusal(), "the exporter asks for a pixel format the host does not render");
    params.finalPixelFormat = kPrPixelFormat_BGRA_4444_16u;
    // 16385 exceeds the 16384 limit on either side.
    host_.params().setInt(kPrVideoWidth, 16385);
    EXPECT_EQ(utility->DoMultiPassExportLoop(1, &params, 1, &onFrame, &callback), prSuiteError_InvalidParameter);
    EXPECT_EQ(host_.renderLoop().refusal(),
              "frames of 16385x4 cannot be rendered: each side is 1 to 16384 pixels");
    // Media that give out stop the loop, which fails and says where.
    host_.params().setInt(kPrVideoWidth, 8);
    // Frames from 4 on are refused by the media.
    host_.renderLoop().setPictures(std::make_unique<WhiteTopRow>(4));
    LoopCallback shortOfMedia{ppix, 4, -1, {}};
    EXPECT_EQ(utility->DoMultiPassExportLoop(1, &params, 1, &onFrame, &shortOfMedia), prSuiteError_Failed);
    EXPECT_EQ(shortOfMedia.seen.size(), 3u);  // frames 0, 1 and 2 to 4
    // Frame 5 is the first rendered frame at or past 4, so that call fails and the loop answers
    // prSuiteError_Failed.
    EXPECT_EQ(host_.renderLoop().refusal(), "frame 5 of 8 could not be rendered");
    // Every frame buffer the loop made is disposed, even after the failure.
    EXPECT_EQ(host_.frames().live(), 0u);
    basic().ReleaseSuite(kPrSDKExporterUtilitySuite, kPrSDKExporterUtilitySuiteVersion);
    basic().ReleaseSuite(kPrSDKPPixSuite, kPrSDKPPixSuiteVersion);
    EXPECT_EQ(host_.outstanding(), "");
}

// Rows whose red is the row's number (modulo 256), asked for in bands that are recorded.
class NumberedRows : public premiere_host::SequencePictures {
public:
    // Logs each band asked for, then fills its rows one after another with red equal to the row
    // number cut to 8 bits, so row 256 reads 0 again.
    bool renderRows(int64_t, int width, int, int firstRow, int rows, uint8_t* rgba) override
    {
        bands.emplace_back(firstRow, rows);
        for (int y = firstRow; y < firstRow + rows; ++y)
            for (int x = 0; x < width; ++x, rgba += 4) {
                rgba[0] = uint8_t(y);
                rgba[1] = rgba[2] = 0;
                rgba[3] = 255;
            }
        return true;
    }
    std::vector<std::pair<int, int>> bands;
};

// Filled by readReds; width and height locate each row's last pixel and the picture's rows.
struct RedOfEveryRow {
    const PrSDKPPixSuite* ppix;
    int width;
    int height;
    std::vector<uint8_t> reds;  // of the first and last pixel of every picture row, top first
};

int32_t readReds(uint32_t, uint32_t, uint32_t, PPixHand rendered, void* data)
{
    auto& seen = *static_cast<RedOfEveryRow*>(data);
    char* pixels = nullptr;
    int32_t rowBytes = 0;
    seen.ppix->GetPixels(rendered, prPPixAccess_Read, &pixels);
    seen.ppix->GetRowBytes(rendered, &rowBytes);
    for (int y = 0; y < seen.height; ++y) {
        // Picture row y sits in memory row height - 1 - y, and red is byte 2 of an 8-bit BGRA
        // pixel.
        const char* row = pixels + size_t(seen.height - 1 - y) * size_t(rowBytes);
        seen.reds.push_back(uint8_t(row[2]));
        seen.reds.push_back(uint8_t(row[4 * size_t(seen.width - 1) + 2]));
    }
    return 0;
}

// A picture taller than a band is rendered and laid out a band of rows at a time, each row in its
// place.
TEST_F(SimulatedPremiere, RenderLoopRendersTallPicturesInBands)
{
    constexpr int kWidth = 1024;  // 4 KiB of 8-bit RGBA a row: 256 rows in a band of 1 MiB
    constexpr int kHeight = 600;
    host_.params().setInt(kPrVideoWidth, kWidth);
    host_.params().setInt(kPrVideoHeight, kHeight);
    host_.params().setTicks(kPrVideoFPS, kPrTicksPerSecond / 25);
    auto pictures = std::make_unique<NumberedRows>();
    NumberedRows& rows = *pictures;
    host_.renderLoop().setPictures(std::move(pictures));
    const auto* utility = acquire<PrSDKExporterUtilitySuite>(kPrSDKExporterUtilitySuite, kPrSDKExporterUtilitySuiteVersion);
    const auto* ppix = acquire<PrSDKPPixSuite>(kPrSDKPPixSuite, kPrSDKPPixSuiteVersion);
    // One frame: the range ends a tick before the second frame starts.
    exRenderLoopParams params{37, 1, kPrPixelFormat_BGRA_4444_8u, 0, kPrTicksPerSecond / 25 - 1, 0, 0};
    RedOfEveryRow seen{ppix, kWidth, kHeight, {}};
    EXPECT_EQ(utility->DoMultiPassExportLoop(1, &params, 1, &readReds, &seen), 0);
    // 600 rows = 256 + 256 + 88.
    EXPECT_EQ(rows.bands, (std::vector<std::pair<int, int>>{{0, 256}, {256, 256}, {512, 88}}));
    ASSERT_EQ(seen.reds.size(), size_t(2 * kHeight));
    for (int y = 0; y < kHeight; ++y) {
        ASSERT_EQ(seen.reds[size_t(2 * y)], uint8_t(y)) << y;
        ASSERT_EQ(seen.reds[size_t(2 * y + 1)], uint8_t(y)) << y;
    }
    basic().ReleaseSuite(kPrSDKExporterUtilitySuite, kPrSDKExporterUtilitySuiteVersion);
    basic().ReleaseSuite(kPrSDKPPixSuite, kPrSDKPPixSuiteVersion);
    EXPECT_EQ(host_.outstanding(), "");
}

TEST_F(SimulatedPremiere, AudioRenderersGiveTheSequenceSoundInAnnouncedBlocks)
{
    const auto* audio = acquire<PrSDKSequenceAudioSuite>(kPrSDKSequenceAudioSuite, kPrSDKSequenceAudioSuiteVersion);
    uint32_t renderer = 0;
    // 16-bit samples are unsupported, channel type 4 is an invalid parameter, and 5.1 float is
    // accepted.
    EXPECT_EQ(audio->MakeAudioRenderer(1, 0, prAudioChannelType_Stereo, prAudioSampleType_16Bit, &renderer, 48000.0f),
              prSuiteError_Unsupported);
    EXPECT_EQ(audio->MakeAudioRenderer(1, 0, 4, prAudioSampleType_32BitFloat, &renderer, 48000.0f),
              prSuiteError_InvalidParameter);
    ASSERT_EQ(audio->MakeAudioRenderer(1, 0, prAudioChannelType_51, prAudioSampleType_32BitFloat, &renderer, 48000.0f), 0);

    int32_t largest = 0;
    // At 48000 samples a second, a frame of 1/25 second holds 1920 samples.
    EXPECT_EQ(audio->GetMaxBlip(renderer, kPrTicksPerSecond / 25, &largest), 0);
    EXPECT_EQ(largest, 1920);  // one frame's worth
    // Six buffers for the 5.1 layout, prefilled with 7 so that samples written past the block
    // would show.
    std::vector<std::vector<float>> buffers(6, std::vector<float>(2000, 7.0f));
    std::vector<float*> channels;
    for (auto& buffer : buffers)
        channels.push_back(buffer.data());
    // A block larger than the max blip is refused.
    EXPECT_EQ(audio->GetAudio(renderer, 1921, channels.data(), 0), prSuiteError_InvalidParameter);
    EXPECT_EQ(audio->GetAudio(renderer, 1920, channels.data(), 0), 0);
    EXPECT_EQ(buffers[0][0], 0.0f);                // the tones start at 0
    EXPECT_NE(buffers[5][1], buffers[0][1]);       // each channel its own pitch
    EXPECT_EQ(buffers[0][1920], 7.0f);             // nothing past the block

    // setMaxBlip overrides the value that GetMaxBlip reports.
    host_.sequenceAudio().setMaxBlip(0);
    EXPECT_EQ(audio->GetMaxBlip(renderer, kPrTicksPerSecond / 25, &largest), 0);
    EXPECT_EQ(largest, 0);
    // The live renderer counts as outstanding alongside the held suite.
    EXPECT_EQ(host_.outstanding(), "suite \"MediaCore Sequence Audio Suite\" version 1 held 1 times\n1 audio renderers\n");
    EXPECT_EQ(audio->ReleaseAudioRenderer(1, renderer), 0);
    EXPECT_EQ(audio->ReleaseAudioRenderer(1, renderer), prSuiteError_NoSuchItem);
    basic().ReleaseSuite(kPrSDKSequenceAudioSuite, kPrSDKSequenceAudioSuiteVersion);
    // The second release of the same renderer is what is left reported.
    EXPECT_EQ(host_.outstanding(), "1 releases of unknown audio renderers\n");
}

// Text that is not what it claims has no form on the other side: it is refused, never changed
// (to U+FFFD), for a name changed on the way opens another file.
TEST(SimulatedPremiereText, ConvertsBetweenUtf8AndUtf16OrRefuses)
{
    using host_support::NotUnicodeText;
    using premiere_host::utf16FromUtf8;
    using premiere_host::utf8FromUtf16;
    // One ASCII byte, a 2-byte é and a 4-byte character become 1 + 1 + 2 UTF-16 units.
    EXPECT_EQ(utf16FromUtf8("a\xC3\xA9\xF0\x9F\x8E\xAC"), u"a\u00e9\U0001F3AC");
    const struct {
        std::string bytes;
        const char* what;
    } notUtf8[] = {
        {"\xFF.mov", "a byte that begins no character"},
        {"a\xC3", "cut short"},
        {"\xC0\xAF", "overlong"},
        {"\xED\xA0\x80", "a surrogate"},
        {"\xF4\x90\x80\x80", "past U+10FFFF"},
        {"\xFF\x80\x80", "a byte that begins no character, before two that continue one"},
    };
    for (const auto& c : notUtf8)
        EXPECT_THROW(utf16FromUtf8(c.bytes), NotUnicodeText) << c.what;
    // A surrogate pair becomes one 4-byte UTF-8 character.
    const prUTF16Char pair[] = {'x', 0xD83C, 0xDFAC, 0};
    EXPECT_EQ(utf8FromUtf16(pair), "x\xF0\x9F\x8E\xAC");
    const prUTF16Char lone[] = {'x', 0xD800, 'y', 0};
    const prUTF16Char loneLow[] = {0xDC00, 0};
    const prUTF16Char cutPair[] = {'x', 0xD83C, 0xDFAC, 0};  // its second half beyond the units read
    EXPECT_THROW(utf8FromUtf16(lone), NotUnicodeText);
    EXPECT_THROW(utf8FromUtf16(loneLow), NotUnicodeText);
    // The second argument caps the units read: 2 takes 'x' and the high surrogate, leaving the
    // pair cut.
    EXPECT_THROW(utf8FromUtf16(cutPair, 2), NotUnicodeText);
    const prUTF16Char unterminated[] = {'a', 'b', 'c'};
    // With the cap, the text need not be terminated: the first 2 of the 3 units convert.
    EXPECT_EQ(utf8FromUtf16(unterminated, 2), "ab");
    EXPECT_EQ(utf8FromUtf16(nullptr), "");
    // printableText keeps valid UTF-8 and writes each byte that belongs to no character as a
    // backslash, x and two hex digits.
    EXPECT_EQ(host_support::printableText("caf\xC3\xA9 \xFF\xC3.mov"), "caf\xC3\xA9 \\xFF\\xC3.mov");
}

// A plug-in's text the host would have to change is refused as an invalid parameter, and nothing
// of it is kept; a path the host cannot hand a plug-in in UTF-16 is not taken as an output.
TEST_F(SimulatedPremiere, TextsThatAreNotUnicodeAreRefused)
{
    const prUTF16Char lone[] = {'W', 0xD800, 0};
    const auto* utility =
        acquire<PrSDKExporterUtilitySuite>(kPrSDKExporterUtilitySuite, kPrSDKExporterUtilitySuiteVersion);
    const std::u16string title = u"Title";
    // The text's lone high surrogate makes the call an invalid parameter, and no event is kept.
    EXPECT_EQ(utility->ReportEvent(1, prEventType_Error, reinterpret_cast<const prUTF16Char*>(title.c_str()), lone),
              prSuiteError_InvalidParameter);
    EXPECT_TRUE(host_.events().events().empty());
    basic().ReleaseSuite(kPrSDKExporterUtilitySuite, kPrSDKExporterUtilitySuiteVersion);

    const auto* params = acquire<PrSDKExportParamSuite>(kPrSDKExportParamSuite, kPrSDKExportParamSuiteVersion);
    int32_t multiGroup = -1;
    ASSERT_EQ(params->AddMultiGroup(1, &multiGroup), prSuiteError_None);
    // The same name on a group refuses the group, which is then not in the tree.
    EXPECT_EQ(params->AddParamGroup(1, 0, kPrTopParamGroup, kPrVideoTabGroup, lone, 0, 0, 0),
              prSuiteError_InvalidParameter);
    EXPECT_FALSE(host_.params().group(kPrVideoTabGroup));
    basic().ReleaseSuite(kPrSDKExportParamSuite, kPrSDKExportParamSuiteVersion);

    // Registering a path that is not UTF-8 throws rather than adding it.
    EXPECT_THROW(host_.files().add("/tmp/\xFF.mov"), host_support::NotUnicodeText);
}

TEST(SimulatedPremiereHosts, OneAtATime)
{
    PremiereHost first;
    // A second host while the first lives throws logic_error, and current() still answers the
    // first.
    EXPECT_THROW(PremiereHost second, std::logic_error);
    EXPECT_EQ(&PremiereHost::current(), &first);
}

} // namespace
