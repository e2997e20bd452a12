/*
 * Keeps the host's audio renderers in a map from ID to a Renderer holding its channel count, rate,
 * ticks per sample, next sample frame and the largest block it last announced, all behind one
 * mutex. make checks the request and starts a renderer at the sample frame of the start time.
 * maxBlip sets the block limit that getAudio then enforces. getAudio asks the shared SequenceSound
 * for a block at the renderer's position and moves on only when that succeeds. release forgets a
 * renderer and counts releases of IDs it does not hold. Every renderer draws from the one sound,
 * which setSound may swap.
 */
#include "hosts/premiere/sequence_audio.h"

#include "hosts/premiere/host_clock.h"

#include <algorithm>
#include <cstdint>

namespace premiere_host {

// A new instance renders the built-in tones until setSound replaces them.
SequenceAudio::SequenceAudio() : sound_(makeTones()) {}
SequenceAudio::~SequenceAudio() = default;

void SequenceAudio::setSound(std::unique_ptr<SequenceSound> sound)
{
    std::lock_guard<std::mutex> lock(mutex_);
    sound_ = std::move(sound);
}

void SequenceAudio::setMaxBlip(std::optional<int32_t> frames)
{
    std::lock_guard<std::mutex> lock(mutex_);
    maxBlip_ = frames;
}

// Returning 0 for any other layout lets make reject it as an invalid parameter.
int SequenceAudio::channelsOf(int32_t channelType)
{
    switch (channelType) {
    case prAudioChannelType_Mono: return 1;
    case prAudioChannelType_Stereo: return 2;
    case prAudioChannelType_51: return 6;
    default: return 0;
    }
}

prSuiteError SequenceAudio::make(prTime startTime, int32_t channelType, int32_t sampleType, float sampleRate,
                                 uint32_t* rendererID)
{
    // An empty result marks a rate that ticksPerAudioSample cannot use, and make treats it as
    // invalid.
    const std::optional<prTime> ticksPerSample = ticksPerAudioSample(sampleRate);
    const int channels = channelsOf(channelType);
    if (!rendererID || !ticksPerSample || channels == 0 || startTime < 0)
        return prSuiteError_InvalidParameter;
    // A valid request for another sample type answers Unsupported rather than InvalidParameter,
    // because this check runs only after the parameter checks.
    if (sampleType != prAudioSampleType_32BitFloat)
        return prSuiteError_Unsupported;
    std::lock_guard<std::mutex> lock(mutex_);
    *rendererID = nextID_++;
    // The start position is the start time in whole samples, rounded down: with 1000 ticks per
    // sample, a start of 2500 puts the first block at sample frame 2. largestBlock starts empty,
    // so blocks have no limit until maxBlip is called.
    renderers_[*rendererID] = Renderer{channels, sampleRate, *ticksPerSample, startTime / *ticksPerSample, {}};
    ++made_;
    return prSuiteError_None;
}

prSuiteError SequenceAudio::release(uint32_t rendererID)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // erase finds nothing for an ID that was never made or was released already; both count as
    // stray.
    if (!renderers_.erase(rendererID)) {
        ++strayReleases_;
        return prSuiteError_NoSuchItem;
    }
    return prSuiteError_None;
}

prSuiteError SequenceAudio::getAudio(uint32_t rendererID, uint32_t frameCount, float** channelBuffers)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = renderers_.find(rendererID);
    if (found == renderers_.end())
        return prSuiteError_NoSuchItem;
    Renderer& renderer = found->second;
    // The limit applies only once GetMaxBlip has been answered for this renderer. Widening to 64
    // bits keeps a frameCount above INT32_MAX from comparing as negative.
    if (renderer.largestBlock && int64_t(frameCount) > int64_t(*renderer.largestBlock))
        return prSuiteError_InvalidParameter;
    if (!channelBuffers)
        return prSuiteError_InvalidParameter;
    // Each of the renderer's channels needs its own buffer; entries past the channel count are not
    // looked at.
    for (int c = 0; c < renderer.channels; ++c)
        if (!channelBuffers[c])
            return prSuiteError_InvalidParameter;
    // A failed render leaves the position unchanged, so asking again requests the same samples.
    if (!sound_->render(renderer.position, frameCount, renderer.sampleRate, channelBuffers, renderer.channels))
        return prSuiteError_Failed;
    renderer.position += frameCount;
    return prSuiteError_None;
}

prSuiteError SequenceAudio::maxBlip(uint32_t rendererID, prTime ticksPerFrame, int32_t* maxBlipFrames)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = renderers_.find(rendererID);
    if (found == renderers_.end())
        return prSuiteError_NoSuchItem;
    if (!maxBlipFrames || (!maxBlip_ && ticksPerFrame < 1))
        return prSuiteError_InvalidParameter;
    Renderer& renderer = found->second;
    // Sample frames per video frame, rounded up: 10000 ticks per frame at 3000 ticks per sample
    // gives 3 + 1 = 4.
    const int64_t frameWorth =
        ticksPerFrame / renderer.ticksPerSample + (ticksPerFrame % renderer.ticksPerSample != 0 ? 1 : 0);
    // A configured value wins whatever it is; otherwise the frame's worth is capped at INT32_MAX
    // to fit the out value.
    renderer.largestBlock = maxBlip_ ? *maxBlip_ : int32_t(std::min<int64_t>(frameWorth, INT32_MAX));
    *maxBlipFrames = *renderer.largestBlock;
    return prSuiteError_None;
}

size_t SequenceAudio::liveRenderers() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return renderers_.size();
}

int SequenceAudio::renderersMade() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return made_;
}

int SequenceAudio::strayReleases() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return strayReleases_;
}

} // namespace premiere_host
