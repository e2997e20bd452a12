#pragma once

#include "hosts/premiere/sequence_media.h"

#include "platform/premiere_sdk/pr_types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace premiere_host {

// The host's audio renderers (the Sequence Audio suite): each renders the sequence's sound in 32-bit
// float from an export's start time on, in the channel layout and at the rate it was made for,
// moving on by every block it hands out. A renderer refuses a block larger than the largest it last
// announced, and answers prSuiteError_Failed, moving on by nothing, for a block the sequence's
// sound cannot give. Every renderer is tracked until released. Any thread may call.
class SequenceAudio {
public:
    SequenceAudio();
    ~SequenceAudio();

    void setSound(std::unique_ptr<SequenceSound> sound);
    // The largest block GetMaxBlip announces, any value at all for a faulty host; nullopt (the
    // default): one video frame's worth of sample frames, rounded up.
    void setMaxBlip(std::optional<int32_t> frames);

    prSuiteError make(prTime startTime, int32_t channelType, int32_t sampleType, float sampleRate,
                      uint32_t* rendererID);
    prSuiteError release(uint32_t rendererID);
    prSuiteError getAudio(uint32_t rendererID, uint32_t frameCount, float** channelBuffers);
    prSuiteError maxBlip(uint32_t rendererID, prTime ticksPerFrame, int32_t* maxBlipFrames);

    size_t liveRenderers() const;
    int renderersMade() const;
    // Releases of renderers that were never made, or released already.
    int strayReleases() const;

    // Channels of a channel layout (prAudioChannelType_*); 0 for an unknown one.
    static int channelsOf(int32_t channelType);

private:
    struct Renderer {
        int channels;
        float sampleRate;
        prTime ticksPerSample;
        int64_t position;  // the next sample frame, from the start of the sequence
        std::optional<int32_t> largestBlock;
    };

    mutable std::mutex mutex_;
    std::unique_ptr<SequenceSound> sound_;
    std::optional<int32_t> maxBlip_;
    std::map<uint32_t, Renderer> renderers_;
    uint32_t nextID_ = 1;
    int made_ = 0;
    int strayReleases_ = 0;
};

} // namespace premiere_host
