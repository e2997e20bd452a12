#pragma once

#include "hosts/after_effects/output_module.h"
#include "hosts/output_files/failed_output.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ae_host {

// Where a render's pictures and sound come from.
struct RenderSources {
    // Paints frame `index` into `world`, which has the output's size and the pixel format the
    // output's depth renders in; false when the composition's media cannot give it (they went
    // missing or were cut short): the render fails there.
    std::function<bool(int64_t index, PF_EffectWorld& world, PF_PixelFormat format)> picture;
    // Fills `bytes` with `count` sample frames from sample frame `first` on, in the output's sound
    // format; false when the composition's media cannot give them (they went missing or were cut
    // short): the render fails there. Null: no sound chunks are handed over.
    std::function<bool(int64_t first, int64_t count, std::vector<uint8_t>& bytes)> sound;
};

// How the render queue hands a render over.
struct RenderPlan {
    std::vector<A_long> runs{1};             // frames per AddFrame call (one world each), in turn
    std::vector<A_u_long> chunkFrames{1600};  // sample frames per sound chunk, in turn
    A_long rowPadding = 0;                   // bytes after each row of the world
    bool end = true;                         // false: the render stops without EndAdding
};

struct RenderOutcome {
    A_Err result = A_Err_NONE;  // of the first callback that failed; A_Err_GENERIC for media not rendered
    std::string failed;         // its name, or the frame or sound not rendered; empty when all went well
    int64_t frames = 0;         // frames the module took
    int64_t soundFrames = 0;    // sample frames the module took
    // After a render that failed once started: what became of the movie the module began.
    host_support::DiscardedOutput discarded;
};

// Frames of an output: a composition lasts whole frames of its own rate, which the 16.16 rate
// rounds, so its frames are the whole number nearest its duration at the 16.16 rate (the module,
// which truncates, may expect one fewer); 0 for a duration scale of 0 or no duration.
int64_t frameCountOf(const OutputSpecSettings& settings);
// Sample frames of sound that play before `frame` starts.
int64_t soundFramesBefore(int64_t frame, const OutputSpecSettings& settings);

// The render queue rendering one item into one output module: StartAdding; then, for each run of
// frames, the sound up to the run's end in chunks (each at its first sample frame) followed by the
// run's world; the rest of the output's sound; EndAdding. A callback that fails, or a frame or
// sound the sources cannot give, stops the render, which still ends unless StartAdding failed. A
// render that failed after its start removes the output file the module made, as a host does, or
// empties it when it cannot be removed (host_support::discardFailedOutput; the regular file found
// at the path once the module started, only). The world is the host's, disposed of when the render
// is over.
class RenderQueue {
public:
    RenderQueue(AfterEffectsHost& host, OutputModule& module) : host_(host), module_(module) {}

    RenderOutcome render(AEIO_OutSpecH spec, const RenderSources& sources, const RenderPlan& plan = {});

private:
    class SoundCursor;

    AfterEffectsHost& host_;
    OutputModule& module_;
};

} // namespace ae_host
