#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Where the simulated host's rendered pictures come from: 8-bit RGBA, top row first, of the size
// the source was made for.
class PictureSource {
public:
    PictureSource(int width, int height) : width_(width), height_(height) {}
    virtual ~PictureSource() = default;

    int width() const { return width_; }
    int height() const { return height_; }

    // Rows firstRow to firstRow + rows - 1 of picture `index` into rgba, rows packed; false, with
    // the bytes in any state, when there is no such picture. Pictures in any order; within one,
    // rows come cheapest top to bottom. A host can thus render a picture a band at a time.
    virtual bool renderRows(int64_t index, int firstRow, int rows, uint8_t* rgba) = 0;
    // The whole picture into `rgba`.
    bool render(int64_t index, std::vector<uint8_t>& rgba);

private:
    int width_;
    int height_;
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
