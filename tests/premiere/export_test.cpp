// Exports through the real plug-in library, driven by the simulated Premiere Pro, read back by
// ffprobe.

#include "tests/premiere/export_fixture.h"

#include "tests/movie/movie_probe.h"

#include "hosts/premiere/export_job.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using premiere_host::HostOperation;
using premiere_test::PluginExport;
using premiere_test::Sequence;
using premiere_test::packetsOf;
using premiere_test::streamOfType;
using premiere_test::streamsOf;

using Export = PluginExport;

// Counts the packets whose ffprobe flags string starts with 'K', which is how ffprobe marks a key
// frame.
int keyFrames(const nlohmann::json& packets)
{
    return int(std::count_if(packets.begin(), packets.end(),
                             [](const nlohmann::json& p) { return p.at("flags").get<std::string>()[0] == 'K'; }));
}

// The default instance here is 320x180 at 25 fps, so 50 frames last two seconds. At 48000 Hz that
// is 96000 sample frames, which is checked as the track's duration_ts. Every frame is expected to
// be a key frame.
TEST_F(Export, TwoSecondsOfPicturesAndStereoSound)
{
    ASSERT_NO_FATAL_FAILURE(openInstance());
    host_.params().setFloat("ADBEAudioRatePerSecond", 48000.0);
    exDoExportRec rec = record("main.mov", 50);
    EXPECT_EQ(exportInto(rec), 0);
    // Only one message event is expected, naming the codec implementation, and there are no error
    // events.
    EXPECT_EQ(messages(), std::vector<std::string>{"codec implementation: Tessaro (Metal)"});
    EXPECT_EQ(errorTexts(), std::vector<std::string>{});

    const auto movie = fileOf(rec);
    const nlohmann::json streams = streamsOf(movie);
    ASSERT_TRUE(streamOfType(streams, "video") && streamOfType(streams, "audio"));
    const nlohmann::json& video = *streamOfType(streams, "video");
    EXPECT_EQ(video.at("codec_tag_string"), "qvxc");
    EXPECT_EQ(video.at("width"), 320);
    EXPECT_EQ(video.at("height"), 180);
    EXPECT_EQ(video.at("r_frame_rate"), "25/1");
    const nlohmann::json videoPackets = packetsOf(movie, "v");
    EXPECT_EQ(videoPackets.size(), 50u);
    EXPECT_EQ(keyFrames(videoPackets), 50);

    const nlohmann::json& audio = *streamOfType(streams, "audio");
    EXPECT_EQ(audio.at("sample_rate"), "48000");
    EXPECT_EQ(audio.at("channels"), 2);
    EXPECT_EQ(audio.at("duration_ts"), 96000);
    const nlohmann::json audioPackets = packetsOf(movie, "a");
    // 96000 = 93 × 1024 + 768. So the packets' pts must step by exactly 1024, with only the last
    // packet shorter.
    ASSERT_EQ(audioPackets.size(), 94u);  // 93 blocks of 1024 and one of 768
    for (size_t i = 0; i < audioPackets.size(); ++i)
        EXPECT_EQ(audioPackets[i].at("pts"), int64_t(i) * 1024) << i;

    // The sound filled the first 6 % of the progress bar, with its text shown only meanwhile.
    EXPECT_EQ(host_.progress().texts(), (std::vector<std::string>{"Preparing Audio...", ""}));
    ASSERT_FALSE(host_.progress().fractions().empty());
    // Only the last fraction is checked, so the steps the sound takes on its way to 0.06 may vary.
    EXPECT_FLOAT_EQ(host_.progress().fractions().back(), 0.06f);
    // The sound is rendered through a single renderer for the whole export.
    EXPECT_EQ(host_.sequenceAudio().renderersMade(), 1);
    closeInstance();
}

TEST_F(Export, WithoutSoundTheMovieHasNoSoundTrackAndNoSoundProgress)
{
    ASSERT_NO_FATAL_FAILURE(openInstance());
    // The false passed to record leaves sound out. The checks below then require that no audio
    // renderer was ever asked for and that no progress text was shown.
    exDoExportRec rec = record("silent.mov", 3, false);
    EXPECT_EQ(exportInto(rec), 0);
    const nlohmann::json streams = streamsOf(fileOf(rec));
    EXPECT_EQ(streams.size(), 1u);
    EXPECT_NE(streamOfType(streams, "video"), nullptr);
    EXPECT_TRUE(host_.progress().texts().empty());
    EXPECT_EQ(host_.faults().calls(HostOperation::MakeAudioRenderer), 0);
    closeInstance();
}

// With video off, the export still answers 0. It must not open, create or report anything, even
// though sound stays on in the record.
TEST_F(Export, WithoutVideoNothingIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(openInstance());
    exDoExportRec rec = record("none.mov", 3);
    rec.exportVideo = 0;
    EXPECT_EQ(exportInto(rec), 0);
    EXPECT_FALSE(std::filesystem::exists(fileOf(rec)));
    EXPECT_EQ(host_.files().opens(rec.fileObject), 0);
    EXPECT_TRUE(host_.events().events().empty());
    closeInstance();
}

TEST_F(Export, NtscRateIsSnappedAndSaysSo)
{
    // The third Sequence term is ticks per frame. 254016000000 / 30000 × 1001 = 8475667200, which
    // is the left side of the snapped-rate log line below.
    ASSERT_NO_FATAL_FAILURE(openInstance(Sequence{64, 32, kPrTicksPerSecond / 30000 * 1001}));
    exDoExportRec rec = record("ntsc.mov", 4, false);
    EXPECT_EQ(exportInto(rec), 0);
    const nlohmann::json streams = streamsOf(fileOf(rec));
    ASSERT_NE(streamOfType(streams, "video"), nullptr);
    EXPECT_EQ(streamOfType(streams, "video")->at("r_frame_rate"), "30000/1001");
    closeInstance();
    // The log is read only after closeInstance, since the lookup runs through the shutdown line.
    const std::vector<std::string> info = logged("INFO", "Premiere plugin shutdown");
    EXPECT_NE(std::find(info.begin(), info.end(), "snapped frame rate from {254016000000/8475667200} to {30000/1001}"),
              info.end());
}

// The host hands over more frames than the header's space was reserved for (its last frame stands
// for thousands past the end of the range): the movie is written once more, sound and all, without
// the reservation.
TEST_F(Export, TooSmallHeaderEstimateExportsAgainWithoutTheReservation)
{
    constexpr uint32_t kRepeats = 3000;
    ASSERT_NO_FATAL_FAILURE(openInstance(Sequence{64, 48}));
    // Frame 1 is delivered kRepeats times. The movie therefore holds 1 + 3000 = 3001 video
    // packets, far more than the two frames the header was sized for.
    host_.renderLoop().repeat(1, kRepeats);
    exDoExportRec rec = record("again.mov", 2);
    EXPECT_EQ(exportInto(rec), 0);
    // Each count is doubled, one per pass: file opens, render loops, audio renderers, and the
    // progress texts shown and cleared.
    EXPECT_EQ(host_.files().opens(rec.fileObject), 2);
    EXPECT_EQ(host_.renderLoop().loops(), 2);
    EXPECT_EQ(host_.sequenceAudio().renderersMade(), 2);
    EXPECT_EQ(host_.progress().texts(),
              (std::vector<std::string>{"Preparing Audio...", "", "Preparing Audio...", ""}));
    EXPECT_EQ(errorTexts(), std::vector<std::string>{});

    const auto movie = fileOf(rec);
    const nlohmann::json videoPackets = packetsOf(movie, "v");
    EXPECT_EQ(videoPackets.size(), kRepeats + 1);
    const nlohmann::json streams = streamsOf(movie);
    ASSERT_NE(streamOfType(streams, "audio"), nullptr);
    // The sound follows the export range, not the repeated frames. 2 frames / 25 fps × 44100 Hz =
    // 3528.
    EXPECT_EQ(streamOfType(streams, "audio")->at("duration_ts"), 3528);  // two frames of 25 at 44100 Hz
    closeInstance();
    const std::vector<std::string> warnings = logged("WARNING", "Premiere plugin shutdown");
    // Exactly one such warning is expected, so the second pass must not trigger a third.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), "incorrect estimate of header size; re-exporting"), 1);
}

TEST_F(Export, FailingFrameAnswers99AndTheLoopFailure)
{
    ASSERT_NO_FATAL_FAILURE(openInstance(Sequence{32, 16}));
    // The fault index counts calls from zero, so the third GetPixels call fails. That call is
    // frame #2, the third delivery, where this host stops.
    host_.faults().inject(HostOperation::GetPixels, prSuiteError_Failed, 2);
    exDoExportRec rec = record("frame.mov", 6, false);
    EXPECT_EQ(exportInto(rec), 99);
    // The frame's own error comes first, then the loop's failure, both in the host's event list.
    EXPECT_EQ(errorTexts(),
              (std::vector<std::string>{"could not GetPixels on completed frame", "DoMultiPassExportLoop failed"}));
    EXPECT_EQ(host_.renderLoop().deliveries().size(), 3u);  // the host stopped at the failed frame
    closeInstance();
    const std::vector<std::string> errors = logged("ERROR", "Premiere plugin shutdown");
    EXPECT_NE(std::find(errors.begin(), errors.end(), "error exporting frame #2 - could not GetPixels on completed frame"),
              errors.end());
}

// A host whose loop renders on after a failed frame and answers 0: without the failure remembered,
// every later frame would have taken its predecessor's place in the movie.
TEST_F(Export, FailedFrameFailsTheExportEvenWhenTheHostGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(openInstance(Sequence{32, 16}));
    // This host delivers all six frames and answers 0. The answer 99 and the second error text
    // must come from the exporter itself.
    host_.renderLoop().keepGoingAfterFrameErrors(true);
    host_.faults().inject(HostOperation::GetPixels, prSuiteError_Failed, 2);
    exDoExportRec rec = record("shifted.mov", 6, false);
    EXPECT_EQ(exportInto(rec), 99);
    EXPECT_EQ(errorTexts(), (std::vector<std::string>{"could not GetPixels on completed frame",
                                                      "a rendered frame could not be exported"}));
    EXPECT_EQ(host_.renderLoop().deliveries().size(), 6u);
    // Frames 0 and 1 plus the failing frame 2 make three calls. The frames after the failure are
    // received but their pixels are never read.
    EXPECT_EQ(host_.faults().calls(HostOperation::GetPixels), 3);  // nothing after the failure was taken
    closeInstance();
}

TEST_F(Export, SoundTheHostStopsGivingLeavesAShorterTrackAndAnswers0)
{
    ASSERT_NO_FATAL_FAILURE(openInstance(Sequence{32, 16}));
    // The third GetAudio call fails. The two 1024-sample blocks before it give the track its 2048
    // sample frames. The video stays whole and the export still answers 0, leaving only a warning.
    host_.faults().inject(HostOperation::GetAudio, prSuiteError_Failed, 2);
    exDoExportRec rec = record("short.mov", 10);
    EXPECT_EQ(exportInto(rec), 0);
    const nlohmann::json streams = streamsOf(fileOf(rec));
    ASSERT_TRUE(streamOfType(streams, "video") && streamOfType(streams, "audio"));
    EXPECT_EQ(streamOfType(streams, "audio")->at("duration_ts"), 2048);
    EXPECT_EQ(packetsOf(fileOf(rec), "v").size(), 10u);
    EXPECT_EQ(errorTexts(), std::vector<std::string>{});
    closeInstance();
    const std::vector<std::string> warnings = logged("WARNING", "Premiere plugin shutdown");
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "sound track ends early at sample frame 2048: the host answered -1 for its audio"),
              warnings.end());
}

// A negative reserve must give a small file. A reserve of two billion bytes must give a file of
// 2.0–2.1 MB, so the request is held to about a megabyte before the header doubles it.
TEST_F(Export, MetadataReserveIsKeptWithinAMegabyte)
{
    ASSERT_NO_FATAL_FAILURE(openInstance(Sequence{16, 16}));
    const struct {
        int32_t reserve;
        uintmax_t atLeast, below;
    } cases[] = {{-5, 0, 100000}, {2000000000, 2000000, 2100000}};  // the header's room is twice the estimate
    for (const auto& c : cases) {
        // Each case writes its own file so that the size and packet checks read that case's movie.
        exDoExportRec rec = record("reserve" + std::to_string(c.reserve) + ".mov", 2, false);
        rec.reserveMetaDataBytes = c.reserve;
        EXPECT_EQ(exportInto(rec), 0) << c.reserve;
        const uintmax_t size = std::filesystem::file_size(fileOf(rec));
        EXPECT_GE(size, c.atLeast) << c.reserve;
        EXPECT_LT(size, c.below) << c.reserve;
        EXPECT_EQ(packetsOf(fileOf(rec), "v").size(), 2u) << c.reserve;
    }
    closeInstance();
}

// The whole job as tessaro-host runs it: the user's choices go through the exporter's parameters,
// and only values the dialog offers are taken.
TEST(ExportJob, ChoicesReachTheMovieThroughTheParameters)
{
    // runExportJob drives the whole job: the parameters, the summaries and the export. The
    // source's 48x32 becomes the summary's frame size.
    premiere_test::PluginEnvironment environment;
    premiere_host::PremiereHost host;
    const premiere_host::PluginLibrary plugin(TESSARO_PREMIERE_PLUGIN_PATH);
    const test_support::TempDir folder;
    host.source().setInt32(exSourceInfo_VideoWidth, 48);
    host.source().setInt32(exSourceInfo_VideoHeight, 32);
    premiere_host::ExportRequest request;
    request.output = (folder / "job.mov").string();
    // Three frames at 25 fps.
    request.endTime = 3 * (kPrTicksPerSecond / 25);
    using premiere_host::ParamChoice;
    request.choices = {ParamChoice::integer("ADBEAudioNumChannels", 1),
                       ParamChoice::number("ADBEAudioRatePerSecond", 48000.0),
                       ParamChoice::integer("TESSAROIncludeAlphaChannel", 1)};

    const premiere_host::ExportOutcome outcome = premiere_host::runExportJob(host, plugin, request);
    // The summaries show each choice taking effect: mono, 48000 Hz, and alpha.
    EXPECT_EQ(outcome.answer, 0);
    EXPECT_EQ(outcome.videoSummary, "48x32, with alpha, 25.00 fps");
    EXPECT_EQ(outcome.audioSummary, "Uncompressed, 48000 Hz, Mono, 16bit");
    EXPECT_EQ(outcome.fileOpens, 1);
    const nlohmann::json streams = streamsOf(request.output);
    ASSERT_TRUE(streamOfType(streams, "video") && streamOfType(streams, "audio"));
    const std::string file = test_support::readFile(request.output);
    const movie_test::Atom stsd = movie_test::trackBox(file, 0, {"mdia", "minf", "stbl", "stsd"});
    EXPECT_EQ(uint8_t(file[stsd.offset + 16 + 83]), 32);  // the sample description's depth: with alpha
    EXPECT_EQ(streamOfType(streams, "audio")->at("channels"), 1);
    // An empty outstanding list means everything the plug-in took from the host was given back.
    EXPECT_EQ(host.outstanding(), "");

    // The request is reused with only the bad choice. An 8000 Hz rate and an unknown parameter id
    // must each throw std::invalid_argument, and neither may leave anything outstanding.
    for (const ParamChoice& bad :
         {ParamChoice::number("ADBEAudioRatePerSecond", 8000.0), ParamChoice::integer("NoSuchParam", 1)}) {
        request.choices = {bad};
        EXPECT_THROW(premiere_host::runExportJob(host, plugin, request), std::invalid_argument) << bad.id;
        EXPECT_EQ(host.outstanding(), "") << bad.id;
    }
}

} // namespace
