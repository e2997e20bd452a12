// What the module refuses of a render, through the real library: settings no movie can hold,
// worlds and sound chunks the render did not declare, calls without a render, and a movie that
// cannot be finished.

#include "tests/after_effects/render_sources.h"
#include "tests/after_effects/rendering_plugin.h"
#include "tests/movie/movie_probe.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using ae_host::OutputSpecSettings;
using ae_test::RenderingPlugin;

// The code the fake host answers when a call is made to fail. Tests check that the module hands it
// back unchanged.
constexpr A_Err kHostFailure = 0x4242;

// Reads one field of the first stream of the given type as an integer, whether ffprobe writes it
// as a string (nb_frames) or as a number (duration_ts). It returns -1 when the movie has no such
// stream.
int64_t streamCount(const std::filesystem::path& movie, const std::string& type, const std::string& field)
{
    const nlohmann::json probe = movie_test::probe(movie, {"-show_streams"});
    for (const auto& stream : probe.at("streams"))
        if (stream.at("codec_type") == type) {
            const auto& value = stream.at(field);
            return value.is_string() ? std::stoll(value.get<std::string>()) : value.get<int64_t>();
        }
    return -1;
}

using RenderRefusal = RenderingPlugin;

TEST_F(RenderRefusal, StartLeavesNoFileForSettingsNoMovieCanHold)
{
    // Each case changes one default setting. -(25 << 16) is -25 fps in 16.16, and height 32769 is
    // refused with the module's own "unsupported " reason before any codec limit is reached, while
    // 16385 gets the codec's message.
    const struct {
        const char* what;
        std::function<void(OutputSpecSettings&)> change;
        // Cases that give no third value expect their logged reason to begin with this text.
        const char* reason = "unsupported ";  // how the logged reason begins
    } cases[] = {
        {"depth 16", [](OutputSpecSettings& s) { s.depth = 16; }},
        {"duration scale 0", [](OutputSpecSettings& s) { s.duration = {2, 0}; }},
        {"frame rate 0", [](OutputSpecSettings& s) { s.framesPerSecond = 0; }},
        {"negative frame rate", [](OutputSpecSettings& s) { s.framesPerSecond = -(25 << 16); }},
        {"sound rate below 1", [](OutputSpecSettings& s) { s.soundRate = 0.5; }},
        {"sound rate beyond an int", [](OutputSpecSettings& s) { s.soundRate = 1e10; }},
        {"unsigned 16-bit", [](OutputSpecSettings& s) { s.soundEncoding = AEIO_E_UNSIGNED_PCM; }},
        {"unsigned 32-bit",
         [](OutputSpecSettings& s) { s.soundEncoding = AEIO_E_UNSIGNED_PCM, s.soundSampleSize = 4; }},
        {"float samples", [](OutputSpecSettings& s) { s.soundEncoding = AEIO_E_SIGNED_FLOAT, s.soundSampleSize = 4; }},
        {"no channels", [](OutputSpecSettings& s) { s.soundChannels = 0; }},
        {"negative channels", [](OutputSpecSettings& s) { s.soundChannels = -2; }},
        {"3-byte samples", [](OutputSpecSettings& s) { s.soundSampleSize = 3; }},
        {"negative sample size", [](OutputSpecSettings& s) { s.soundSampleSize = -2; }},
        {"no width", [](OutputSpecSettings& s) { s.width = 0; }},
        {"higher than the module takes", [](OutputSpecSettings& s) { s.height = 32769; }},
        {"wider than the codec takes", [](OutputSpecSettings& s) { s.width = 16385; },
         "frame size not supported by the Tessaro codec"},
        {"higher than the codec takes", [](OutputSpecSettings& s) { s.height = 16385; },
         "frame size not supported by the Tessaro codec"},
    };
    for (const auto& refused : cases) {
        OutputSpecSettings settings;
        refused.change(settings);
        const std::string name = std::string(refused.what) + ".mov";
        const AEIO_OutSpecH spec = addOutput(settings, name);
        EXPECT_EQ(module_->startAdding(spec), A_Err_PARAMETER) << refused.what;
        EXPECT_FALSE(std::filesystem::exists(pathOf(name))) << refused.what;
        // With the start refused there is no render to end. The log line for this is waited for
        // once, after the loop.
        EXPECT_EQ(module_->endAdding(spec), A_Err_PARAMETER) << refused.what;
        // The host hears only the code: the log says why.
        log_.waitFor("AEIO_StartAdding refused: " + pathOf(name).string() + " - " + refused.reason);
    }
    log_.waitFor("AEIO_EndAdding refused: no render started");
}

// A host query of the start failing: its code and no file. The path's own failures leave it empty,
// and an empty path cannot be opened; one that fails after the path was read leaves the render
// started.
TEST_F(RenderRefusal, StartAnswersTheHostsFailures)
{
    const struct {
        const char* function;
        A_Err answer;
        bool started;
    } cases[] = {
        {"AEGP_GetOutSpecDuration", kHostFailure, false},
        {"AEGP_GetOutSpecDimensions", kHostFailure, false},
        {"AEGP_GetOutSpecDepth", kHostFailure, false},
        {"AEGP_GetOutSpecSoundRate", kHostFailure, false},
        {"AEGP_GetOutSpecFPS", kHostFailure, false},
        {"AEGP_GetOutSpecSoundChannels", kHostFailure, false},
        {"AEGP_GetOutSpecSoundSampleSize", kHostFailure, false},
        {"AEGP_GetOutSpecSoundEncoding", kHostFailure, false},
        {"AEGP_GetOutSpecFilePath", A_Err_PARAMETER, false},
        {"AEGP_GetMemHandleSize", A_Err_PARAMETER, false},
        {"AEGP_LockMemHandle", A_Err_PARAMETER, false},
        {"AEGP_UnlockMemHandle", kHostFailure, true},
        {"AEGP_FreeMemHandle", kHostFailure, true},
    };
    // Each pass makes one host function fail and clears the failure before checking the file. The
    // end then runs against a working host and succeeds exactly where the start left a render.
    for (const auto& failing : cases) {
        const std::string name = std::string(failing.function) + ".mov";
        const AEIO_OutSpecH spec = addOutput({}, name);
        host_.record().failCall(failing.function, kHostFailure);
        EXPECT_EQ(module_->startAdding(spec), failing.answer) << failing.function;
        host_.record().clearFailures();
        EXPECT_EQ(std::filesystem::exists(pathOf(name)), failing.started) << failing.function;
        EXPECT_EQ(module_->endAdding(spec), failing.started ? A_Err_NONE : A_Err_PARAMETER) << failing.function;
    }
    // The one the host failed to free.
    for (const AEGP_MemHandle handle : host_.memory().handles())
        if (host_.memory().name(handle) == "output path")
            host_.memory().free(handle);
}

TEST_F(RenderRefusal, StartInAFolderThatIsNotThereSaysWhatItOpened)
{
    const AEIO_OutSpecH spec = addOutput({}, "missing/out.mov");
    EXPECT_EQ(module_->startAdding(spec), A_Err_PARAMETER);
    // The start fails on the missing folder, and the log must name the path it tried to open for
    // writing.
    log_.waitFor("opening " + pathOf("missing/out.mov").string() + " for writing");
}

// Worlds that are not frames of the render are refused before a byte of them is read; the movie
// holds exactly the frames that were taken.
TEST_F(RenderRefusal, FramesOnlyOfTheRendersSizeInAKnownFormat)
{
    OutputSpecSettings settings;
    settings.width = 16;
    settings.height = 8;
    settings.soundRate = 0;
    const AEIO_OutSpecH spec = addOutput(settings);
    ae_host::Worlds& worlds = host_.worlds();
    std::vector<const PF_EffectWorld*> made;
    const auto make = [&](A_long width, A_long height, PF_PixelFormat format, A_long padding = 0) {
        made.push_back(worlds.make(width, height, format, padding));
        return made.back();
    };
    // `right` is a copy of a correctly sized world's struct. The copies made from it below share
    // its pixels and each change one field.
    const PF_EffectWorld right = *make(16, 8, PF_PixelFormat_ARGB32);
    EXPECT_EQ(module_->addFrame(spec, 0, 1, &right), A_Err_PARAMETER) << "before the start";
    ASSERT_EQ(module_->startAdding(spec), A_Err_NONE);

    PF_EffectWorld shortRows = right;
    // One byte short of 16 pixels of 4 bytes.
    shortRows.rowbytes = 16 * 4 - 1;
    PF_EffectWorld backwards = right;
    backwards.rowbytes = -16 * 4;
    PF_EffectWorld noPixels = right;
    noPixels.data = nullptr;
    // Long enough for 8-bit pixels, not for the world's own 16-bit ones.
    PF_EffectWorld shortDeepRows = *make(16, 8, PF_PixelFormat_ARGB64);
    // 127 bytes would be enough for 16 pixels at 4 bytes (64), but not for 16 pixels at 8 bytes
    // (128).
    shortDeepRows.rowbytes = 16 * 8 - 1;
    const PF_EffectWorld unknown = *make(16, 8, PF_PixelFormat_ARGB32);
    // Relabelled to an invalid format. This world fails inside the module as an exception (logged
    // as unsupported depth) and answers A_Err_GENERIC, not a refusal.
    worlds.relabel(&unknown, PF_PixelFormat_INVALID);
    const struct {
        const char* what;
        const PF_EffectWorld* world;
        A_long count;
        A_Err answer;
    } cases[] = {
        {"no world", nullptr, 1, A_Err_PARAMETER},
        {"narrower", make(15, 8, PF_PixelFormat_ARGB32), 1, A_Err_PARAMETER},
        {"lower", make(16, 7, PF_PixelFormat_ARGB32), 1, A_Err_PARAMETER},
        {"rows shorter than the width", &shortRows, 1, A_Err_PARAMETER},
        {"rows going backwards", &backwards, 1, A_Err_PARAMETER},
        {"no pixels", &noPixels, 1, A_Err_PARAMETER},
        {"16-bit rows shorter than its own width", &shortDeepRows, 1, A_Err_PARAMETER},
        {"a format the module does not know", &unknown, 1, A_Err_GENERIC},
        {"no frames", &right, 0, A_Err_NONE},
        {"larger world", make(20, 10, PF_PixelFormat_ARGB32, 12), 1, A_Err_NONE},
        {"a run", &right, 2, A_Err_NONE},
    };
    // `next` advances only for accepted calls. The zero-count call keeps it at 0, the larger world
    // takes frame 0 and the run takes frames 1 and 2, so the movie holds 3 frames.
    A_long next = 0;
    for (const auto& frame : cases) {
        EXPECT_EQ(module_->addFrame(spec, next, frame.count, frame.world), frame.answer) << frame.what;
        if (frame.answer == A_Err_NONE)
            next += frame.count;
    }
    log_.waitFor("exception in AEIO_AddFrame: unsupported depth");
    for (const char* why : {"no render started", "no world", "the world does not hold a frame of the render's size"})
        log_.waitFor(std::string("AEIO_AddFrame refused: ") + why);
    EXPECT_EQ(module_->endAdding(spec), A_Err_NONE);
    EXPECT_EQ(streamCount(pathOf("out.mov"), "video", "nb_frames"), 3);
    // After the end, a frame is refused just as before the start.
    EXPECT_EQ(module_->addFrame(spec, next, 1, &right), A_Err_PARAMETER) << "after the end";
    // Only worlds from `make` are disposed. The edited copies share their pixels and are not
    // disposed separately.
    for (const PF_EffectWorld* world : made)
        worlds.dispose(world);
}

// Chunks are read as the start declared the sound: one the host describes otherwise now, or whose
// size or place cannot be counted, is refused without a byte of it read.
TEST_F(RenderRefusal, SoundOnlyInTheFormatTheStartDeclared)
{
    OutputSpecSettings settings;
    settings.width = 16;
    settings.height = 8;
    const AEIO_OutSpecH spec = addOutput(settings);
    // 400 sound frames of 16-bit stereo, four bytes each, all set to 0x11.
    const std::vector<uint8_t> pcm(400 * 4, 0x11);
    const A_Time zero{0, 48000};
    EXPECT_EQ(module_->addSoundChunk(spec, zero, 100, pcm.data()), A_Err_PARAMETER) << "before the start";
    ASSERT_EQ(module_->startAdding(spec), A_Err_NONE);

    OutputSpecSettings& host = host_.outputSpecs().at(spec).settings;
    // Builds a case's change: it sets one field of the host's live settings and returns a function
    // that restores the earlier value, so the next case again sees the settings the start
    // declared.
    const auto changed = [&](auto OutputSpecSettings::*field, auto value) {
        return [&host, field, value] {
            const auto before = host.*field;
            host.*field = value;
            return [&host, field, before] { host.*field = before; };
        };
    };
    // A case that leaves the host alone has nothing to undo.
    const auto unchanged = [] { return [] {}; };
    const struct {
        const char* what;
        std::function<std::function<void()>()> change;  // answers the undoing
        A_Time start;
        A_u_long count;
        const void* data;
        A_Err answer;
    } cases[] = {
        {"six channels now", changed(&OutputSpecSettings::soundChannels, AEIO_SndChannels(6)), zero, 100, pcm.data(),
         A_Err_PARAMETER},
        {"a sample size negative in 16 bits", changed(&OutputSpecSettings::soundSampleSize, AEIO_SndSampleSize(-2)),
         zero, 100, pcm.data(), A_Err_PARAMETER},
        {"another rate", changed(&OutputSpecSettings::soundRate, 44100.0), zero, 100, pcm.data(), A_Err_PARAMETER},
        {"a start scale of 0", unchanged, A_Time{0, 0}, 100, pcm.data(), A_Err_PARAMETER},
        {"more bytes than a movie sample holds", unchanged, zero, 0xFFFFFFFF, pcm.data(), A_Err_PARAMETER},
        {"no samples", unchanged, zero, 100, nullptr, A_Err_PARAMETER},
        {"the first", unchanged, zero, 100, pcm.data(), A_Err_NONE},
        {"the next", unchanged, A_Time{100, 48000}, 300, pcm.data(), A_Err_NONE},
    };
    // Only the last two chunks are taken: 100 frames at 0 and 300 more at 100/48000, 400 frames in
    // all. A count of 0xFFFFFFFF cannot be sized in bytes, and a start scale of 0 gives the chunk
    // no place.
    for (const auto& chunk : cases) {
        const std::function<void()> undo = chunk.change();
        EXPECT_EQ(module_->addSoundChunk(spec, chunk.start, chunk.count, chunk.data), chunk.answer) << chunk.what;
        undo();
    }
    // Called through the function table so that a null start time reaches the module; it is
    // refused as no start time.
    EXPECT_EQ(module_->functions().AEIO_AddSoundChunk(host_.inData(), spec, nullptr, 100, pcm.data()),
              A_Err_PARAMETER);
    // A failing sample-size query during a chunk answers the host's code, and that chunk is not
    // added to the movie.
    host_.record().failCall("AEGP_GetOutSpecSoundSampleSize", kHostFailure);
    EXPECT_EQ(module_->addSoundChunk(spec, A_Time{400, 48000}, 100, pcm.data()), kHostFailure);

    for (const char* why : {"no render started", "the chunk is not in the sound the render declared", "no samples",
                            "no start time"})
        log_.waitFor(std::string("AEIO_AddSoundChunk refused: ") + why);
    EXPECT_EQ(module_->endAdding(spec), A_Err_NONE);
    // 400 frames of four 0x11 bytes each make 1600 bytes, all from the two accepted chunks.
    EXPECT_EQ(streamCount(pathOf("out.mov"), "audio", "duration_ts"), 400);
    EXPECT_EQ(movie_test::decodeAudio(pathOf("out.mov"), "s16le"), std::string(1600, '\x11'));
}

TEST_F(RenderRefusal, SoundWithoutAnAudioStream)
{
    // A sound rate of 0 declares no sound, so any chunk is refused. The movie ends without an
    // audio stream, which streamCount reports as -1.
    OutputSpecSettings settings;
    settings.soundRate = 0;
    const AEIO_OutSpecH spec = addOutput(settings);
    ASSERT_EQ(module_->startAdding(spec), A_Err_NONE);
    const std::vector<uint8_t> pcm(400, 0);
    EXPECT_EQ(module_->addSoundChunk(spec, A_Time{0, 48000}, 100, pcm.data()), A_Err_PARAMETER);
    log_.waitFor("AEIO_AddSoundChunk refused: the render has no sound");
    EXPECT_EQ(module_->endAdding(spec), A_Err_NONE);
    EXPECT_EQ(streamCount(pathOf("out.mov"), "audio", "duration_ts"), -1);
}

// A full device fails the end; ending again cannot finish the movie, so it answers the failure
// again rather than success. The device itself is left alone.
TEST_F(RenderRefusal, EndOnAFullDeviceAnswersTheFailureEachTime)
{
    OutputSpecSettings settings;
    settings.duration = {10, 25};
    const AEIO_OutSpecH spec = addOutput(settings);
    // /dev/full can be opened for writing, but writes to it fail for lack of space. The unended
    // render still answers success, and the failure shows up only when the movie is finished.
    host_.outputSpecs().at(spec).settings.path = u"/dev/full";
    std::string sent;
    ae_host::RenderPlan unended;
    unended.end = false;
    ASSERT_EQ(render(spec, ae_test::testSources(settingsOf(spec), sent), unended).result, A_Err_NONE);
    EXPECT_EQ(module_->endAdding(spec), A_Err_PARAMETER);
    log_.waitFor("AEIO_EndAdding refused: the movie could not be finished - ");
    EXPECT_EQ(module_->endAdding(spec), A_Err_PARAMETER);
    struct stat device {};
    ASSERT_EQ(stat("/dev/full", &device), 0);
    EXPECT_TRUE(S_ISCHR(device.st_mode));

    // The next render starts afresh.
    host_.outputSpecs().at(spec).settings.path = pathOf("out.mov").u16string();
    // The output points at a real file again, and all ten frames of the 10/25 duration must land
    // in it.
    EXPECT_EQ(render(spec, ae_test::testSources(settingsOf(spec), sent)).result, A_Err_NONE);
    EXPECT_EQ(streamCount(pathOf("out.mov"), "video", "nb_frames"), 10);
}

} // namespace
