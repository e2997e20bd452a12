// Movies rendered through the real library by the host's render queue, read back by ffprobe and
// ffmpeg and decoded by the codec.

#include "tests/after_effects/movie_frames.h"
#include "tests/after_effects/render_sources.h"
#include "tests/after_effects/rendering_plugin.h"
#include "tests/movie/movie_probe.h"

#include "hosts/after_effects/world_pixels.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using ae_host::OutputSpecSettings;
using ae_host::RenderPlan;
using ae_test::RenderingPlugin;

// Returns the first stream that ffprobe lists with a matching codec_type. If there is none it
// throws, so a missing stream fails the test at the lookup instead of handing back a reference to
// nothing.
const nlohmann::json& streamOfType(const nlohmann::json& probe, const std::string& type)
{
    for (const auto& stream : probe.at("streams"))
        if (stream.at("codec_type") == type)
            return stream;
    throw std::runtime_error("no " + type + " stream");
}

// Does the same scan as streamOfType, but here absence is an answer: it is used where a render
// with a sound rate of 0 must leave no audio stream at all.
bool hasStreamOfType(const nlohmann::json& probe, const std::string& type)
{
    for (const auto& stream : probe.at("streams"))
        if (stream.at("codec_type") == type)
            return true;
    return false;
}

// Lists the movie's top-level atoms in file order. The tests expect ftyp, wide, mdat, moov, so the
// media data comes first and the movie header is written once, after it, at the end.
std::vector<std::string> topLevelTypes(const std::filesystem::path& movie)
{
    std::vector<std::string> types;
    for (const movie_test::Atom& atom : movie_test::topLevelAtoms(test_support::readFile(movie)))
        types.push_back(atom.type);
    return types;
}

// True when the given track's box has an edts child. Only the track's direct children are
// searched.
bool hasEditList(const std::filesystem::path& movie, int track)
{
    const std::string bytes = test_support::readFile(movie);
    for (const movie_test::Atom& atom : movie_test::childAtoms(bytes, movie_test::trackBox(bytes, track, {})))
        if (atom.type == "edts")
            return true;
    return false;
}

// The first frame of the run each frame belongs to: the picture it shows.
std::vector<int64_t> shownPictures(const RenderPlan& plan, int64_t frames)
{
    std::vector<int64_t> shown;
    // Runs cycle through plan.runs until `frames` entries exist, and the last run is cut short at
    // that count. With runs {1, 3, 2} the result is 0, then 1 1 1, then 4 4, then the cycle
    // restarts: 6, 7 7 7, 10 10, and so on.
    for (size_t run = 0; int64_t(shown.size()) < frames; ++run) {
        const int64_t first = int64_t(shown.size());
        for (A_long i = 0; i < plan.runs[run % plan.runs.size()] && int64_t(shown.size()) < frames; ++i)
            shown.push_back(first);
    }
    return shown;
}

// Every decoded frame equals the picture it shows, encoded by the codec directly.
void expectFramesAsEncodedDirectly(const std::filesystem::path& movie, const OutputSpecSettings& settings,
                                   const std::vector<int64_t>& shown, HostFrameFormat format)
{
    const std::vector<ae_test::DecodedPicture> decoded = ae_test::decodedFrames(movie);
    // The movie must hold exactly one decoded picture per expected frame, so a dropped or extra
    // frame fails here before any pixel is compared.
    ASSERT_EQ(decoded.size(), shown.size());
    ae_host::Worlds worlds;
    // One world at the output's depth is repainted for every frame. paintTestPicture draws picture
    // `shown[frame]`, so a frame inside a repeated run is compared against its run's first
    // picture.
    PF_EffectWorld& world = *worlds.make(settings.width, settings.height, ae_host::pixelFormatOfDepth(settings.depth));
    for (size_t frame = 0; frame < shown.size(); ++frame) {
        ae_test::paintTestPicture(shown[frame], world, ae_host::pixelFormatOfDepth(settings.depth));
        // The check is equality with the codec's own encoding of the same world, not closeness to
        // the source, so the render path may add no conversion of its own.
        EXPECT_EQ(decoded[frame], ae_test::encodedDirectly(world, format, kCodecAlphaPresent, 4)) << "frame " << frame;
    }
}

using RenderedMovie = RenderingPlugin;

TEST_F(RenderedMovie, ReadsInFfprobeAsTheRenderMadeIt)
{
    // The first list gives the frame runs that shownPictures cycles through. The counts checked
    // below, 50 frames at 25 fps and 96000 sound frames at 48000 Hz, both come to two seconds.
    const RenderPlan plan{{1, 3, 2}, {1000, 1, 4096, 333}};
    // One odd size and one even size, each rendered into its own file.
    for (const auto& [width, height] : {std::pair{33, 17}, std::pair{64, 48}}) {
        OutputSpecSettings settings;
        settings.width = width;
        settings.height = height;
        const std::string name = std::to_string(width) + "x" + std::to_string(height) + ".mov";
        const AEIO_OutSpecH spec = addOutput(settings, name);
        std::string sent;
        const ae_host::RenderOutcome outcome = render(spec, ae_test::testSources(settingsOf(spec), sent), plan);
        ASSERT_EQ(outcome.result, A_Err_NONE) << outcome.failed;
        EXPECT_EQ(outcome.frames, 50);
        EXPECT_EQ(outcome.soundFrames, 96000);

        const auto movie = pathOf(name);
        const auto probe = movie_test::probe(movie, {"-show_streams"});
        const auto& video = streamOfType(probe, "video");
        // The video track must carry the codec's four-character tag and the encoder name the
        // module writes.
        EXPECT_EQ(video.at("codec_tag_string"), "qvxc");
        EXPECT_EQ(video.at("width"), width);
        EXPECT_EQ(video.at("height"), height);
        EXPECT_EQ(video.at("r_frame_rate"), "25/1");
        EXPECT_EQ(video.at("nb_frames"), "50");
        EXPECT_EQ(video.at("tags").at("encoder"), "Tessaro");
        const auto& audio = streamOfType(probe, "audio");
        EXPECT_EQ(audio.at("codec_name"), "pcm_s16le");
        EXPECT_EQ(audio.at("sample_rate"), "48000");
        EXPECT_EQ(audio.at("channels"), 2);
        EXPECT_EQ(audio.at("duration_ts"), 96000);
        // The PCM read back must equal, byte for byte, what the sources sent, so no sample is
        // lost, doubled or reordered at chunk boundaries.
        EXPECT_EQ(movie_test::decodeAudio(movie, "s16le"), sent);

        // Each of the 50 video packets must be flagged as a key frame ('K' leads ffprobe's flags),
        // so every frame decodes on its own, the repeats of a run included.
        const auto packets = movie_test::probe(movie, {"-select_streams", "v", "-show_entries", "packet=flags"});
        ASSERT_EQ(packets.at("packets").size(), 50u);
        for (const auto& packet : packets.at("packets"))
            EXPECT_EQ(packet.at("flags").get<std::string>().front(), 'K');
        // Track 0, the video, has no edit list, so presentation starts at its first sample with no
        // offset.
        EXPECT_FALSE(hasEditList(movie, 0));
        EXPECT_EQ(topLevelTypes(movie), (std::vector<std::string>{"ftyp", "wide", "mdat", "moov"}));
        // Frames are compared with what each one shows under the plan's runs, with the world in
        // 8-bit After Effects pixels.
        expectFramesAsEncodedDirectly(movie, settingsOf(spec), shownPictures(plan, 50), kHostFormatAfterEffects8);
    }
}

TEST_F(RenderedMovie, At16BitsSnapsTheHostsRateAndSaysSo)
{
    OutputSpecSettings settings;
    // Depth 64 is four 16-bit channels, so the module is handed 16-bit worlds here.
    settings.depth = 64;
    settings.framesPerSecond = 1964113;  // 29.97 in 16.16
    // One second long, with a sound rate of 0 so the movie gets no audio stream (checked below).
    settings.duration = {1, 1};
    settings.soundRate = 0;
    const AEIO_OutSpecH spec = addOutput(settings);
    // Runs of two and one frames: the pictures shown are 0 0 2 3 3 5 and so on, each run's first
    // frame held for the whole run.
    const RenderPlan plan{{2, 1}};
    // No sound source is given, to match the zero sound rate.
    const ae_host::RenderOutcome outcome = render(spec, {ae_test::paintTestPicture, nullptr}, plan);
    ASSERT_EQ(outcome.result, A_Err_NONE) << outcome.failed;
    // A second at 29.97 fps: the module expects 29 frames (it truncates), the host renders the 30
    // that start in it.
    EXPECT_EQ(outcome.frames, 30);
    // The host's rate, 1964113/65536, must be replaced by the exact rational 30000/1001 and
    // logged. The probe then confirms the movie carries that rate.
    log_.waitFor("snapped frame rate from {1964113/65536} to {30000/1001}");

    const auto probe = movie_test::probe(pathOf("out.mov"), {"-show_streams"});
    EXPECT_EQ(streamOfType(probe, "video").at("r_frame_rate"), "30000/1001");
    EXPECT_FALSE(hasStreamOfType(probe, "audio"));
    expectFramesAsEncodedDirectly(pathOf("out.mov"), settingsOf(spec), shownPictures(plan, 30),
                                  kHostFormatAfterEffects16);
}

// Float channels as a render may leave them: above 1 and below 0.
bool paintOutOfRange(int64_t frame, PF_EffectWorld& world, PF_PixelFormat)
{
    // Writes floats straight into the world, so this is only meaningful for 128-bit float worlds.
    // The format argument is ignored.
    for (int y = 0; y < world.height; ++y) {
        for (int x = 0; x < world.width; ++x) {
            // Channels are in ARGB order: alpha 1, red 1.75 on the left half and -0.5 on the
            // right, green rising with y and by 0.1 per frame, blue -3 on the top half and 0.25 on
            // the bottom. At frame 5, green reaches 15/16 + 0.5, so it goes above 1 as well.
            float* argb = ae_host::worldPixel<float>(world, x, y);
            argb[0] = 1.0f;
            argb[1] = x < world.width / 2 ? 1.75f : -0.5f;
            argb[2] = float(y) / float(world.height) + 0.1f * float(frame);
            argb[3] = y < world.height / 2 ? -3.0f : 0.25f;
        }
    }
    return true;
}

TEST_F(RenderedMovie, OfFloatsOutsideTheUnitRangeHoldsThemClamped)
{
    OutputSpecSettings settings;
    // Depth 128 is four float channels. The output is six frames at 25 fps, with no sound.
    settings.depth = 128;
    settings.width = 24;
    settings.height = 16;
    settings.duration = {6, 25};
    settings.soundRate = 0;
    const AEIO_OutSpecH spec = addOutput(settings);
    ASSERT_EQ(render(spec, {paintOutOfRange, nullptr}).result, A_Err_NONE);

    const std::vector<ae_test::DecodedPicture> decoded = ae_test::decodedFrames(pathOf("out.mov"));
    ASSERT_EQ(decoded.size(), 6u);
    ae_host::Worlds worlds;
    PF_EffectWorld& world = *worlds.make(24, 16, PF_PixelFormat_ARGB128);
    for (size_t frame = 0; frame < decoded.size(); ++frame) {
        // The same out-of-range world is painted again, so equality shows the render clamps
        // exactly as the codec does when handed those floats.
        paintOutOfRange(int64_t(frame), world, PF_PixelFormat_ARGB128);
        EXPECT_EQ(decoded[frame], ae_test::encodedDirectly(world, kHostFormatAfterEffectsFloat, kCodecAlphaPresent, 4));
    }
    // Red above 1 is full, below 0 nothing; blue below 0 nothing.
    EXPECT_GE(ae_test::decodedPixel(decoded[0], 24, 16, 2, 2)[0], 32000);
    // Pixel (21, 13) lies in the right half, where red is -0.5, and (21, 2) lies in the top half,
    // where blue is -3. Both must decode near 0 on the 0 to 32768 scale.
    EXPECT_LE(ae_test::decodedPixel(decoded[0], 24, 16, 21, 13)[0], 700);
    EXPECT_LE(ae_test::decodedPixel(decoded[0], 24, 16, 21, 2)[2], 700);
}

// After Effects may hand a world of another depth than the output's for some frames (a
// composition rendered at its own depth): each frame is read in its world's own format by the
// render's encoder, exactly as the codec encodes that world handed over in that format.
TEST_F(RenderedMovie, TakesEachWorldAtItsOwnDepth)
{
    OutputSpecSettings settings;
    settings.depth = 32;
    settings.width = 24;
    settings.height = 16;
    settings.soundRate = 0;
    const AEIO_OutSpecH spec = addOutput(settings);
    // The test drives start, one addFrame per run, and end itself instead of calling render(), so
    // it can choose each world's format.
    ASSERT_EQ(module_->startAdding(spec), A_Err_NONE);
    // Four worlds in turn (8-bit, float, 16-bit, then 8-bit again) with runs 1, 1, 2, 1. That
    // makes five frames in all, starting at 0, 1, 2 and 4.
    const struct {
        PF_PixelFormat format;
        HostFrameFormat hostFormat;
        A_long run;
    } worldsInTurn[] = {
        {PF_PixelFormat_ARGB32, kHostFormatAfterEffects8, 1},
        {PF_PixelFormat_ARGB128, kHostFormatAfterEffectsFloat, 1},
        {PF_PixelFormat_ARGB64, kHostFormatAfterEffects16, 2},
        {PF_PixelFormat_ARGB32, kHostFormatAfterEffects8, 1},
    };
    ae_host::Worlds& worlds = host_.worlds();
    std::vector<ae_test::DecodedPicture> expected;
    A_long next = 0;
    for (const auto& turn : worldsInTurn) {
        PF_EffectWorld* world = worlds.make(settings.width, settings.height, turn.format);
        ASSERT_TRUE(ae_test::paintTestPicture(next, *world, turn.format));
        ASSERT_EQ(module_->addFrame(spec, next, turn.run, world), A_Err_NONE) << "frame " << next;
        // Each expectation is the codec's encoding of that very world in its own host format. It
        // is inserted `run` times, because a run shows one picture.
        const ae_test::DecodedPicture direct =
            ae_test::encodedDirectly(*world, kHostFormatAfterEffects8, kCodecAlphaPresent, 4, turn.hostFormat);
        expected.insert(expected.end(), size_t(turn.run), direct);
        next += turn.run;
        // The world is disposed as soon as addFrame returns, so the movie's frames cannot depend
        // on the world living past the call.
        worlds.dispose(world);
    }
    ASSERT_EQ(module_->endAdding(spec), A_Err_NONE);

    const std::vector<ae_test::DecodedPicture> decoded = ae_test::decodedFrames(pathOf("out.mov"));
    ASSERT_EQ(decoded.size(), expected.size());
    for (size_t frame = 0; frame < decoded.size(); ++frame)
        EXPECT_EQ(decoded[frame], expected[frame]) << "frame " << frame;
}

// One sound layout to render: bytes per sample, signed or unsigned, channel count, and the names
// ffprobe and ffmpeg give it.
struct SoundFormat {
    const char* what;
    AEIO_SndSampleSize bytes;
    AEIO_SndEncoding encoding;
    AEIO_SndChannels channels;
    const char* codec;   // as ffprobe names it
    const char* raw;     // ffmpeg's raw format of the same samples
};

TEST_F(RenderedMovie, HoldsTheSoundInEveryFormatAMovieTakes)
{
    // Covers 8-bit unsigned and signed, 32-bit signed, 16-bit mono and 16-bit in six channels,
    // each rendered into a file named by `what`.
    const SoundFormat formats[] = {
        {"u8", 1, AEIO_E_UNSIGNED_PCM, 2, "pcm_u8", "u8"},
        {"s8", 1, AEIO_E_SIGNED_PCM, 2, "pcm_s8", "s8"},
        {"s32", 4, AEIO_E_SIGNED_PCM, 2, "pcm_s32le", "s32le"},
        {"mono", 2, AEIO_E_SIGNED_PCM, 1, "pcm_s16le", "s16le"},
        {"six channels", 2, AEIO_E_SIGNED_PCM, 6, "pcm_s16le", "s16le"},
    };
    for (const SoundFormat& format : formats) {
        OutputSpecSettings settings;
        settings.width = 16;
        settings.height = 8;
        // 0.3 s at 44100 Hz is 13230 sound frames, the count checked both on the outcome and as
        // the stream's duration_ts.
        settings.duration = {3, 10};
        settings.soundRate = 44100;
        settings.soundSampleSize = format.bytes;
        settings.soundEncoding = format.encoding;
        settings.soundChannels = format.channels;
        const std::string name = std::string(format.what) + ".mov";
        const AEIO_OutSpecH spec = addOutput(settings, name);
        std::string sent;
        const ae_host::RenderOutcome outcome =
            render(spec, ae_test::testSources(settingsOf(spec), sent), RenderPlan{{1}, {500, 2205, 7}});
        ASSERT_EQ(outcome.result, A_Err_NONE) << format.what << ": " << outcome.failed;
        EXPECT_EQ(outcome.soundFrames, 13230) << format.what;

        const auto movie = pathOf(name);
        const auto probe = movie_test::probe(movie, {"-show_streams"});
        const auto& audio = streamOfType(probe, "audio");
        EXPECT_EQ(audio.at("codec_name"), format.codec) << format.what;
        EXPECT_EQ(audio.at("channels"), format.channels) << format.what;
        EXPECT_EQ(audio.at("sample_rate"), "44100") << format.what;
        EXPECT_EQ(audio.at("duration_ts"), 13230) << format.what;
        // Decoding in the matching raw format must give back the bytes that were sent. This checks
        // signedness and channel interleaving, not only the length.
        EXPECT_EQ(movie_test::decodeAudio(movie, format.raw), sent) << format.what;
    }
}

TEST_F(RenderedMovie, ReplacesAnExistingFileAndTakesAPathBeyondTheBasicPlane)
{
    // One MiB of junk sits under the first name. The new movie is far smaller, so its smaller size
    // proves no old bytes were left past the movie's end.
    const std::string junk(1 << 20, 'j');
    test_support::writeFile(pathOf("old.mov"), junk);
    // A UTF-8 name with a character outside the basic plane, rendered second into a new file.
    const std::string clapper = "Bl\xC3\xA4tter \xF0\x9F\x8E\xAC.mov";
    for (const std::string& name : {std::string("old.mov"), clapper}) {
        OutputSpecSettings settings;
        settings.duration = {4, 25};
        const AEIO_OutSpecH spec = addOutput(settings, name);
        // Only for that name: the host's UTF-16 path must still hold the character.
        if (name == clapper) {
            EXPECT_NE(settingsOf(spec).path.find(u"\U0001F3AC"), std::u16string::npos);  // a surrogate pair
        }
        std::string sent;
        ASSERT_EQ(render(spec, ae_test::testSources(settingsOf(spec), sent)).result, A_Err_NONE) << name;
        const auto probe = movie_test::probe(pathOf(name), {"-show_streams"});
        EXPECT_EQ(streamOfType(probe, "video").at("nb_frames"), "4") << name;
        EXPECT_LT(std::filesystem::file_size(pathOf(name)), junk.size()) << name;
    }
}

// With plan.end false the render skips its end. Removing the output module must then finish the
// movie, so that all seven frames and the sound play back.
TEST_F(RenderedMovie, NeverEndedIsFinishedWhenTheOptionsGo)
{
    OutputSpecSettings settings;
    settings.duration = {7, 25};
    const AEIO_OutSpecH spec = addOutput(settings);
    std::string sent;
    RenderPlan plan;
    plan.end = false;
    ASSERT_EQ(render(spec, ae_test::testSources(settingsOf(spec), sent), plan).result, A_Err_NONE);
    ASSERT_EQ(project_->removeOutputModule(spec), A_Err_NONE);

    const auto probe = movie_test::probe(pathOf("out.mov"), {"-show_streams"});
    EXPECT_EQ(streamOfType(probe, "video").at("nb_frames"), "7");
    EXPECT_EQ(movie_test::decodeAudio(pathOf("out.mov"), "s16le"), sent);
}

// A render that was never ended, then the next render of the same output into the same file: the
// first movie is finished before the file is opened again, so it cannot write into the second.
TEST_F(RenderedMovie, NeverEndedIsFinishedBeforeTheNextRenderOpensItsFile)
{
    OutputSpecSettings settings;
    settings.duration = {30, 25};
    const AEIO_OutSpecH spec = addOutput(settings);
    std::string first;
    RenderPlan unended;
    unended.end = false;
    ASSERT_EQ(render(spec, ae_test::testSources(settingsOf(spec), first), unended).result, A_Err_NONE);
    // The host now declares five frames, so the probe can tell which render's movie the file
    // holds: the second's five frames, not the first's thirty.
    host_.outputSpecs().at(spec).settings.duration = {5, 25};
    std::string second;
    ASSERT_EQ(render(spec, ae_test::testSources(settingsOf(spec), second)).result, A_Err_NONE);

    const auto probe = movie_test::probe(pathOf("out.mov"), {"-show_streams"});
    EXPECT_EQ(streamOfType(probe, "video").at("nb_frames"), "5");
    EXPECT_EQ(movie_test::decodeAudio(pathOf("out.mov"), "s16le"), second);
    // There must be exactly one mdat and one moov, so nothing of the first movie was written after
    // the second.
    EXPECT_EQ(topLevelTypes(pathOf("out.mov")), (std::vector<std::string>{"ftyp", "wide", "mdat", "moov"}));
}

} // namespace
