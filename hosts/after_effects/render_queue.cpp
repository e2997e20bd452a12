#include "hosts/after_effects/render_queue.h"

#include "hosts/after_effects/world_pixels.h"
#include "hosts/unicode_text/unicode_text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

namespace ae_host {

namespace {

// The world a render paints into, given back when the render is over.
class RenderWorld {
public:
    RenderWorld(Worlds& worlds, const OutputSpecSettings& settings, A_long rowPadding)
        : worlds_(worlds), format_(pixelFormatOfDepth(settings.depth))
    {
        world_ = worlds.make(settings.width, settings.height, format_, rowPadding);
        if (!world_)
            throw std::logic_error("the host renders no world of depth " + std::to_string(settings.depth));
    }
    ~RenderWorld() { worlds_.dispose(world_); }
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    PF_EffectWorld& world() { return *world_; }
    PF_PixelFormat format() const { return format_; }

private:
    Worlds& worlds_;
    PF_PixelFormat format_;
    PF_EffectWorld* world_;
};

bool succeeded(RenderOutcome& outcome, const char* callback, A_Err result)
{
    if (result != A_Err_NONE && outcome.result == A_Err_NONE) {
        outcome.result = result;
        outcome.failed = callback;
    }
    return result == A_Err_NONE;
}

// Fails the render at `what`, media the sources could not give, unless it failed before.
void notRendered(RenderOutcome& outcome, const std::string& what)
{
    if (outcome.result == A_Err_NONE) {
        outcome.result = A_Err_GENERIC;
        outcome.failed = what + " could not be rendered";
    }
}

bool rendered(RenderOutcome& outcome, int64_t frame, int64_t frames, bool painted)
{
    if (!painted)
        notRendered(outcome, "frame " + std::to_string(frame) + " of " + std::to_string(frames));
    return painted;
}

bool soundRendered(RenderOutcome& outcome, int64_t first, int64_t count, bool given)
{
    if (!given)
        notRendered(outcome, "sample frames " + std::to_string(first) + " to " + std::to_string(first + count - 1));
    return given;
}

int64_t soundFramesIn(const A_Time& time, A_FpLong rate)
{
    return time.scale == 0 ? 0 : int64_t(std::floor(double(time.value) * rate / double(time.scale)));
}

} // namespace

int64_t frameCountOf(const OutputSpecSettings& settings)
{
    if (settings.duration.scale == 0 || settings.duration.value <= 0 || settings.framesPerSecond <= 0)
        return 0;
    // duration × rate = units / perFrame frames, rounded to the nearest (halves up).
    const __int128 units = __int128(settings.duration.value) * settings.framesPerSecond;
    const __int128 perFrame = __int128(65536) * settings.duration.scale;
    return int64_t((2 * units + perFrame) / (2 * perFrame));
}

int64_t soundFramesBefore(int64_t frame, const OutputSpecSettings& settings)
{
    if (settings.framesPerSecond <= 0)
        return 0;
    return int64_t(std::floor(double(frame) * 65536.0 * settings.soundRate / double(settings.framesPerSecond)));
}

// Hands the output's sound over in chunks of the plan's sizes, each at its first sample frame.
class RenderQueue::SoundCursor {
public:
    SoundCursor(OutputModule& module, AEIO_OutSpecH spec, const RenderSources& sources, const RenderPlan& plan,
                const OutputSpecSettings& settings)
        : module_(module), spec_(spec), sources_(sources), plan_(plan), rate_(settings.soundRate)
    {
    }

    // Up to sample frame `end`; false once a chunk failed.
    bool deliverUpTo(int64_t end, RenderOutcome& outcome)
    {
        if (!sources_.sound || !(rate_ > 0))
            return true;
        while (next_ < end) {
            const A_u_long planned = std::max<A_u_long>(1, plan_.chunkFrames[chunk_++ % plan_.chunkFrames.size()]);
            const int64_t count = std::min<int64_t>(planned, end - next_);
            const A_Time start{A_long(next_), A_u_long(rate_)};
            if (!soundRendered(outcome, next_, count, sources_.sound(next_, count, bytes_)) ||
                !succeeded(outcome, "AEIO_AddSoundChunk",
                            module_.addSoundChunk(spec_, start, A_u_long(count), bytes_.data())))
                return false;
            next_ += count;
            outcome.soundFrames += count;
        }
        return true;
    }

private:
    OutputModule& module_;
    AEIO_OutSpecH spec_;
    const RenderSources& sources_;
    const RenderPlan& plan_;
    A_FpLong rate_;
    int64_t next_ = 0;
    size_t chunk_ = 0;
    std::vector<uint8_t> bytes_;
};

RenderOutcome RenderQueue::render(AEIO_OutSpecH spec, const RenderSources& sources, const RenderPlan& plan)
{
    const OutputSpecSettings settings = host_.outputSpecs().at(spec).settings;
    RenderOutcome outcome;
    if (!succeeded(outcome, "AEIO_StartAdding", module_.startAdding(spec)))
        return outcome;
    // The module made or emptied the output as it started; should the render fail, that file goes.
    // A path that is not UTF-16 (a surrogate without its other half) names no file it could have made.
    const std::optional<std::string> path = host_support::utf8FromUtf16(settings.path);
    const std::optional<host_support::OutputIdentity> begun = path ? host_support::regularFileAt(*path) : std::nullopt;
    {
        RenderWorld world(host_.worlds(), settings, plan.rowPadding);
        SoundCursor sound(module_, spec, sources, plan, settings);
        const int64_t frames = frameCountOf(settings);
        // The composition's sound lasts as long as it does, whatever its last frame lasts at the
        // 16.16 rate.
        const int64_t soundEnd = soundFramesIn(settings.duration, settings.soundRate);
        bool going = true;
        for (size_t run = 0; going && outcome.frames < frames; ++run) {
            const int64_t first = outcome.frames;
            const int64_t count = std::min<int64_t>(std::max<A_long>(1, plan.runs[run % plan.runs.size()]), frames - first);
            going = rendered(outcome, first, frames, sources.picture(first, world.world(), world.format())) &&
                    sound.deliverUpTo(std::min(soundFramesBefore(first + count, settings), soundEnd), outcome) &&
                    succeeded(outcome, "AEIO_AddFrame",
                              module_.addFrame(spec, A_long(first), A_long(count), &world.world()));
            if (going)
                outcome.frames += count;
        }
        if (going)
            sound.deliverUpTo(soundEnd, outcome);
    }
    if (plan.end)
        succeeded(outcome, "AEIO_EndAdding", module_.endAdding(spec));
    if (outcome.result != A_Err_NONE && begun)
        outcome.discarded = host_support::discardFailedOutput(*path, *begun);
    return outcome;
}

} // namespace ae_host
