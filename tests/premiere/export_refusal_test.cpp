// What a host hands the exporter is checked before it sizes a buffer or opens a file: an export
// that cannot be made answers an error with its reason in the host's event list.

#include "tests/premiere/export_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using premiere_host::HostOperation;
using premiere_host::PremiereHost;
using premiere_test::PluginExport;
using premiere_test::Sequence;

struct Refusal {
    const char* name;
    std::function<void(PremiereHost&, exDoExportRec&)> arrange;
    const char* text;     // among the error events
    bool fileOpened;      // the check can only come once frames or sound arrive
};

std::string refusalName(const ::testing::TestParamInfo<Refusal>& info)
{
    return info.param.name;
}

void PrintTo(const Refusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

const Refusal kRefusals[] = {
    {"NoFrameDuration", [](PremiereHost& host, exDoExportRec&) { host.params().setTicks("ADBEVideoFPS", 0); },
     "invalid frame rate from host", false},
    {"NegativeFrameDuration",
     [](PremiereHost& host, exDoExportRec&) { host.params().setTicks("ADBEVideoFPS", -kPrTicksPerSecond / 25); },
     "invalid frame rate from host", false},
    {"NoTicksPerSecond",
     [](PremiereHost& host, exDoExportRec&) {
         host.faults().inject(HostOperation::GetTicksPerSecond, prSuiteError_Failed, 0, premiere_host::HostFaults::kForever);
     },
     "invalid frame rate from host", false},
    {"RangeEndsBeforeItStarts", [](PremiereHost&, exDoExportRec& rec) { rec.startTime = rec.endTime + 1; },
     "invalid export range from host", false},
    {"MoreFramesThanAnInt",
     [](PremiereHost& host, exDoExportRec& rec) {
         host.params().setTicks("ADBEVideoFPS", 1);
         rec.endTime = int64_t(1) << 40;
     },
     "invalid export range from host", false},
    // 254016000000 frames a second: no rate with 32-bit terms lies within half a tick of it.
    {"FasterThanAMovieStates",
     [](PremiereHost& host, exDoExportRec& rec) {
         host.params().setTicks("ADBEVideoFPS", 1);
         rec.endTime = rec.startTime + 10;
     },
     "invalid frame rate from host", false},
    // A frame of a million seconds: longer than a movie's video sample lasts. Without sound, so
    // that an export that goes ahead fails at its first frame instead of writing days of sound.
    {"SlowerThanAMovieHolds",
     [](PremiereHost& host, exDoExportRec& rec) {
         host.params().setTicks("ADBEVideoFPS", kPrTicksPerSecond * 1000000);
         rec.endTime = rec.startTime + kPrTicksPerSecond * 1000000;
         rec.exportAudio = 0;
     },
     "invalid frame rate {1/1000000}", false},
    {"ChannelTypeOutsideTheList", [](PremiereHost& host, exDoExportRec&) { host.params().setInt("ADBEAudioNumChannels", 4); },
     "invalid audio channel type from host", false},
    {"NoSampleRate", [](PremiereHost& host, exDoExportRec&) { host.params().setFloat("ADBEAudioRatePerSecond", 0.0); },
     "invalid audio sample rate from host", false},
    {"NoTicksPerSample",
     [](PremiereHost& host, exDoExportRec&) { host.faults().inject(HostOperation::GetTicksPerAudioSample, prSuiteError_Failed); },
     "invalid audio sample rate from host", false},
    {"NoAudioRenderer",
     [](PremiereHost& host, exDoExportRec&) { host.faults().inject(HostOperation::MakeAudioRenderer, prSuiteError_Failed); },
     "could not create audio renderer", false},
    {"NoAudioBlock", [](PremiereHost& host, exDoExportRec&) { host.sequenceAudio().setMaxBlip(0); },
     "invalid audio block size from host", false},
    {"NegativeAudioBlock", [](PremiereHost& host, exDoExportRec&) { host.sequenceAudio().setMaxBlip(-1024); },
     "invalid audio block size from host", false},
    {"WiderThanTheCodecTakes", [](PremiereHost& host, exDoExportRec&) { host.params().setInt("ADBEVideoWidth", 16385); },
     "frame size not supported by the Tessaro codec", false},
    {"HigherThanTheCodecTakes", [](PremiereHost& host, exDoExportRec&) { host.params().setInt("ADBEVideoHeight", 16385); },
     "frame size not supported by the Tessaro codec", false},
    {"NoSequenceAudioSuite",
     [](PremiereHost& host, exDoExportRec&) { host.suites().refuse("MediaCore Sequence Audio Suite"); },
     "host suite missing: MediaCore Sequence Audio Suite", false},
    // The sound's blocks (one per channel, then the interleaved one) are asked for with the rest:
    // a host short of memory leaves an older movie at the output whole.
    {"NoMemoryForTheFirstChannel",
     [](PremiereHost& host, exDoExportRec&) { host.faults().inject(HostOperation::NewPtr, 0, 0); },
     "could not allocate audio buffers", false},
    {"NoMemoryForTheSecondChannel",
     [](PremiereHost& host, exDoExportRec&) { host.faults().inject(HostOperation::NewPtr, 0, 1); },
     "could not allocate audio buffers", false},
    {"NoMemoryForTheInterleavedBlock",
     [](PremiereHost& host, exDoExportRec&) { host.faults().inject(HostOperation::NewPtr, 0, 2); },
     "could not allocate audio buffers", false},
    // From here on the file is open already.
    {"AudioBlockFailsMidway",
     [](PremiereHost& host, exDoExportRec&) { host.faults().inject(HostOperation::GetMaxBlip, prSuiteError_Failed, 3); },
     "invalid audio block size from host", true},
    {"RowBytesNarrowerThanTheFrame",
     [](PremiereHost& host, exDoExportRec&) { host.frames().reportRowBytes(32 * 8 - 8); },
     "invalid row bytes on completed frame", true},
    {"NegativeRowBytes", [](PremiereHost& host, exDoExportRec&) { host.frames().reportRowBytes(-32 * 8); },
     "invalid row bytes on completed frame", true},
};

class RefusedExport : public PluginExport, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedExport, AnswersAnErrorWithItsReasonAndGivesEverythingBack)
{
    // The suites are refused before the instance takes them.
    exDoExportRec rec{};
    if (std::string(GetParam().name) == "NoSequenceAudioSuite")
        GetParam().arrange(host_, rec);
    ASSERT_NO_FATAL_FAILURE(openInstance(Sequence{32, 16}));
    rec = record("refused.mov", 5);
    GetParam().arrange(host_, rec);
    EXPECT_EQ(exportInto(rec), 99);
    const std::vector<std::string> errors = errorTexts();
    EXPECT_NE(std::find(errors.begin(), errors.end(), GetParam().text), errors.end())
        << ::testing::PrintToString(errors);
    EXPECT_EQ(host_.files().opens(rec.fileObject), GetParam().fileOpened ? 1 : 0);
    if (!GetParam().fileOpened) {
        EXPECT_FALSE(std::filesystem::exists(fileOf(rec)));
    }
    EXPECT_EQ(host_.sequenceAudio().liveRenderers(), 0u);
    EXPECT_EQ(host_.memory().blocksInUse(), 1u);  // the instance's own record
    closeInstance();
}

INSTANTIATE_TEST_SUITE_P(Hosts, RefusedExport, ::testing::ValuesIn(kRefusals), refusalName);

} // namespace
