#pragma once

#include <cstdint>
#include <memory>

namespace premiere_host {

// The pictures of the sequence being exported. The render loop asks for frames in increasing
// order, skipping those a repeated frame stands for; a second loop starts again from its first.
class SequencePictures {
public:
    virtual ~SequencePictures() = default;
    // Picture `frame` at width x height: 8-bit R G B A, top row first, rows packed. False when the
    // sequence's media cannot give it (they went missing or were cut short): the export fails.
    virtual bool render(int64_t frame, int width, int height, uint8_t* rgba) = 0;
};

// The sound of the sequence, as the host's audio renderers mix it down.
class SequenceSound {
public:
    virtual ~SequenceSound() = default;
    // `count` sample frames from sample frame `first` on at `sampleRate`, one buffer per channel,
    // full scale -1 to 1.
    virtual void render(int64_t first, uint32_t count, float sampleRate, float* const* channels,
                        int channelCount) = 0;
};

// What a new host exports until told otherwise: a test card whose every frame differs, with an
// alpha ramp, and a tone of its own pitch in each channel.
std::unique_ptr<SequencePictures> makeTestCard();
std::unique_ptr<SequenceSound> makeTones();

} // namespace premiere_host
