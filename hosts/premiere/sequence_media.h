#pragma once

#include <cstdint>
#include <memory>

namespace premiere_host {

// The pictures of the sequence being exported. The render loop asks for frames in increasing
// order, skipping those a repeated frame stands for; a second loop starts again from its first.
class SequencePictures {
public:
    virtual ~SequencePictures() = default;
    // Rows firstRow to firstRow + rows - 1 of picture `frame` at width x height: 8-bit R G B A,
    // rows packed. The render loop asks for a picture's rows top to bottom, a band at a time, so
    // that it never holds a whole picture beside the frame buffer it lays them out in. False when
    // the sequence's media cannot give them (they went missing or were cut short): the export fails.
    virtual bool renderRows(int64_t frame, int width, int height, int firstRow, int rows, uint8_t* rgba) = 0;
    // The whole picture, top row first.
    bool render(int64_t frame, int width, int height, uint8_t* rgba)
    {
        return renderRows(frame, width, height, 0, height, rgba);
    }
};

// The sound of the sequence, as the host's audio renderers mix it down.
class SequenceSound {
public:
    virtual ~SequenceSound() = default;
    // `count` sample frames from sample frame `first` on at `sampleRate`, one buffer per channel,
    // full scale -1 to 1. False, with the buffers in any state, when the sequence's media cannot
    // give them (they went missing or were cut short): the export fails.
    virtual bool render(int64_t first, uint32_t count, float sampleRate, float* const* channels,
                        int channelCount) = 0;
};

// What a new host exports until told otherwise: a test card whose every frame differs, with an
// alpha ramp, and a tone of its own pitch in each channel.
std::unique_ptr<SequencePictures> makeTestCard();
std::unique_ptr<SequenceSound> makeTones();

} // namespace premiere_host
