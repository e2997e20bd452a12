// Rendering a movie: After Effects starts, hands over frames (one world for a run of frames) and
// chunks of sound in time order, and ends. The session of a render lives in the output spec's
// options record between the calls.

#include "plugin/after_effects/callback_barrier.h"
#include "plugin/after_effects/frame_delivery.h"
#include "plugin/after_effects/module_callbacks.h"
#include "plugin/after_effects/output_options.h"
#include "plugin/after_effects/output_path.h"
#include "plugin/after_effects/render_session.h"
#include "plugin/after_effects/sound_delivery.h"
#include "plugin/after_effects/suite_access.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/logging.h"
#include "platform/after_effects_sdk/aefx_suite_scoper.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

namespace {

// A refusal answered with an error code: After Effects hears only the code, so the log says why.
void logRefusal(const char* callback, const std::string& why) noexcept
{
    try {
        KST_ERROR(callback, " refused: ", why);
    } catch (...) {
    }
}

// The same, answered A_Err_PARAMETER.
A_Err refused(const char* callback, const std::string& why) noexcept
{
    logRefusal(callback, why);
    return A_Err_PARAMETER;
}

// Why a callback that needs the render's session cannot have it; null when it can.
const char* noSession(const OutputOptions* options)
{
    if (!options)
        return "no output options";
    return options->exporter ? nullptr : "no render started";
}

// Makes the render's session and keeps it in the record; false, with nothing on disk and the
// reason in the log, when the host's settings cannot make a movie or the movie cannot be started.
bool startRender(const std::string& path, const RenderSettings& settings, OutputOptions& options)
{
    return guardHostCall(
        false,
        [&] {
            const MovieSettings movie = movieSettingsFrom(settings, options, CodecRegistry::details());
            options.exporter = startMovie(path, movie);
            options.render = RenderFormat{movie.frame, movie.sound};
            return true;
        },
        [&path](const char* what) {
            logRefusal("AEIO_StartAdding", path + " - " + (what ? what : "the movie could not be started"));
        });
}

// The world suite is an effect-side suite: it is acquired through an effect context that carries
// nothing but the basic suite and the host's formatted print.
A_Err worldPixelFormat(const AEGP_SuiteHandler& suites, const PF_EffectWorld& world, PF_PixelFormat& format)
{
    PF_UtilCallbacks utilities{};
    utilities.ansi.sprintf = suites.ANSICallbacksSuite1()->sprintf;
    PF_InData effectContext{&utilities, const_cast<SPBasicSuite*>(suites.basicSuite())};
    const AEFX_SuiteScoper<PF_WorldSuite2> worldSuite(&effectContext, kPFWorldSuite, kPFWorldSuiteVersion2);
    return worldSuite->PF_GetPixelFormat(&world, &format);
}

// The same pixels for every frame of the run; each dispatch copies them before it returns.
A_Err dispatchRun(const Exporter& session, A_long frameIndex, A_long frameCount, const PF_EffectWorld& world,
                  HostFrameFormat format)
{
    const int64_t end = int64_t(frameIndex) + int64_t(frameCount);
    int64_t frame = frameIndex;
    return guardHostCall(
        A_Err(A_Err_PARAMETER),
        [&] {
            for (; frame < end; ++frame)
                session.dispatchVideo(frame, static_cast<const uint8_t*>(world.data), size_t(world.rowbytes), format);
            return A_Err(A_Err_NONE);
        },
        [&frame](const char* what) {
            const std::string which = "frame " + std::to_string(frame);
            logRefusal("AEIO_AddFrame", what ? which + " - " + what : which + " not taken");
        });
}

A_Err readHostSound(const AEGP_SuiteHandler& suites, AEIO_OutSpecH outSpec, HostSound& sound)
{
    const AEGP_IOOutSuite7& io = *suites.IOOutSuite4();
    A_Err err = io.AEGP_GetOutSpecSoundRate(outSpec, &sound.rate);
    if (!err)
        err = io.AEGP_GetOutSpecSoundChannels(outSpec, &sound.channels);
    if (!err)
        err = io.AEGP_GetOutSpecSoundSampleSize(outSpec, &sound.sampleSize);
    return err;
}

} // namespace

A_Err AEIO_StartAdding(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_long)
{
    return runInsideBarrier("AEIO_StartAdding", [&] {
        AEGP_SuiteHandler suites(basicSuiteOf(inData));
        RenderSettings settings;
        A_Err err = readRenderSettings(suites, outSpec, settings);
        if (err)
            return err;
        // A path that cannot be read stays empty, and opening it fails below.
        const std::string path = outputFilePath(suites, outSpec, err);
        const OutputOptionsPtr options = OutputOptionsHandleWrapper::wrap(suites, outSpec);
        if (!options)
            return refused("AEIO_StartAdding", "no output options");
        // A render that was never ended is finished first: it may be writing the very file that
        // this one is about to replace.
        options->exporter.reset();
        if (!startRender(path, settings, *options))
            return A_Err(A_Err_PARAMETER);
        return err;
    });
}

A_Err AEIO_AddFrame(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_long frameIndex, A_long frameCount,
                    const PF_EffectWorld* world, const A_LPoint*, A_Boolean, AEIO_InterruptFuncs*)
{
    return runInsideBarrier("AEIO_AddFrame", [&] {
        AEGP_SuiteHandler suites(basicSuiteOf(inData));
        const OutputOptionsPtr options = OutputOptionsHandleWrapper::wrap(suites, outSpec);
        if (const char* why = noSession(options.get()))
            return refused("AEIO_AddFrame", why);
        if (!world)
            return refused("AEIO_AddFrame", "no world");
        PF_PixelFormat pixelFormat = PF_PixelFormat_INVALID;
        if (const A_Err err = worldPixelFormat(suites, *world, pixelFormat))
            return err;
        const HostFrameFormat format = hostFormatOfWorld(pixelFormat);
        if (!worldHoldsFrame(*world, format, options->render.frame))
            return refused("AEIO_AddFrame", "the world does not hold a frame of the render's size");
        return dispatchRun(*options->exporter, frameIndex, frameCount, *world, format);
    });
}

A_Err AEIO_AddSoundChunk(AEIO_InData* inData, AEIO_OutSpecH outSpec, const A_Time* start, A_u_long sampleCount,
                         const void* data)
{
    return runInsideBarrier("AEIO_AddSoundChunk", [&] {
        AEGP_SuiteHandler suites(basicSuiteOf(inData));
        const OutputOptionsPtr options = OutputOptionsHandleWrapper::wrap(suites, outSpec);
        if (const char* why = noSession(options.get()))
            return refused("AEIO_AddSoundChunk", why);
        if (!options->render.sound || !start)
            return refused("AEIO_AddSoundChunk", options->render.sound ? "no start time" : "the render has no sound");
        HostSound sound;
        if (const A_Err err = readHostSound(suites, outSpec, sound))
            return err;
        const std::optional<SoundChunk> chunk = soundChunkOf(*start, sampleCount, sound, *options->render.sound);
        if (!chunk)
            return refused("AEIO_AddSoundChunk", "the chunk is not in the sound the render declared");
        if (chunk->bytes > 0 && !data)
            return refused("AEIO_AddSoundChunk", "no samples");
        options->exporter->dispatchAudio(chunk->firstSample, static_cast<const uint8_t*>(data), chunk->bytes);
        return A_Err(A_Err_NONE);
    });
}

A_Err AEIO_EndAdding(AEIO_InData* inData, AEIO_OutSpecH outSpec, A_long)
{
    return runInsideBarrier("AEIO_EndAdding", [&] {
        AEGP_SuiteHandler suites(basicSuiteOf(inData));
        const OutputOptionsPtr options = OutputOptionsHandleWrapper::wrap(suites, outSpec);
        if (const char* why = noSession(options.get()))
            return refused("AEIO_EndAdding", why);
        // The session goes whether or not its movie could be finished: ending it again cannot
        // finish it, so a second end finds no session and answers the failure again, and the
        // file is closed now rather than at the next render.
        const std::unique_ptr<Exporter> session = std::move(options->exporter);
        return guardHostCall(
            A_Err(A_Err_PARAMETER),
            [&session] {
                session->close();
                return A_Err(A_Err_NONE);
            },
            [](const char* what) {
                const std::string why = "the movie could not be finished";
                logRefusal("AEIO_EndAdding", what ? why + " - " + what : why);
            });
    });
}
