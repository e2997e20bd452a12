#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Where the simulated host's rendered pictures come from: 8-bit RGBA, top row first.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    // Fills `rgba` with picture `index`, in any order; false when there is none.
    virtual bool render(int64_t index, std::vector<uint8_t>& rgba) = 0;
    // The same into `bytes` bytes at `rgba`; false, with the bytes in any state, when there is no
    // such picture or it has another size. A source that can, writes there directly.
    virtual bool renderInto(int64_t index, uint8_t* rgba, size_t bytes);

private:
    std::vector<uint8_t> picture_;  // renderInto's picture when the source has no direct way
};

// A moving test picture: gradients, a moving square and an alpha ramp from left to right.
std::unique_ptr<PictureSource> makeGeneratedPictures(int width, int height);

// Raw frames as `ffmpeg -pix_fmt rgba -f rawvideo` writes them. Throws when the file cannot be
// read.
std::unique_ptr<PictureSource> makeRawVideoPictures(const std::string& path, int width, int height);

// The pictures an export renders, and how many: the raw frames of `video` (all of them, or the first
// `frames` when it is 1 or more) or, without a file, `frames` generated ones (90 when it is below 0).
// Throws CommandRefused, naming the file and the counts, when the file holds no frame, fewer than
// `frames`, or (all of them asked for) ends inside a frame; std::runtime_error when it cannot be read.
struct SequencePictures {
    std::unique_ptr<PictureSource> source;
    int64_t frames = 0;
};
SequencePictures sequencePictures(const std::string& video, int width, int height, int64_t frames);

// Why picture `frame` of the export's `video` (empty: generated pictures) could not be had, for
// the user: the file as it is now, cut short during the export or gone.
std::string missingPictureReason(const std::string& video, int width, int height, int64_t frame);
