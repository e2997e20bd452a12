/*
 * Supplies the 8-bit RGBA pictures an export renders, either drawn or read from a raw frame file.
 * Each source fills a band of rows on request, and render asks for one whole picture as a single
 * band. sequencePictures picks the source and the frame count, refusing a file whose size does not
 * fit the request. missingPictureReason words the message for a picture that later cannot be had.
 */
#include "picture_source.h"

#include "command_line.h"
#include "file_kinds.h"

#include "platform/memory/huge_pages.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

class GeneratedPictures : public PictureSource {
public:
    GeneratedPictures(int width, int height) : PictureSource(width, height) {}

    bool renderRows(int64_t index, int firstRow, int rows, uint8_t* rgba) override
    {
        const int w = width();
        const int h = height();
        // With 640x480 the square is 120 pixels a side. At picture 100 it sits at x = 700 % 521 =
        // 179 and y = 300 % 361 = 300, so it always stays inside the picture.
        const int side = std::max(1, std::min(w, h) / 4);
        const int squareX = int((index * 7) % std::max(1, w - side + 1));
        const int squareY = int((index * 3) % std::max(1, h - side + 1));
        // The wave depends on x + y alone: one sine per diagonal, not per pixel, keeps the
        // host's thread from being what an export waits for.
        if (wavesOf_ != index) {
            waves_.resize(size_t(w) + size_t(h));
            for (size_t diagonal = 0; diagonal < waves_.size(); ++diagonal)
                waves_[diagonal] = uint8_t(128 + 100 * std::sin((int64_t(diagonal) + index * 4) * 0.05));
            wavesOf_ = index;
        }
        uint8_t* out = rgba;
        for (int y = firstRow; y < firstRow + rows; ++y) {
            for (int x = 0; x < w; ++x, out += 4) {
                const bool inSquare = x >= squareX && x < squareX + side && y >= squareY && y < squareY + side;
                out[0] = inSquare ? 240 : uint8_t(x * 255 / std::max(1, w - 1));
                out[1] = inSquare ? 40 : uint8_t(y * 255 / std::max(1, h - 1));
                // x + y runs up to w + h - 2, within the w + h entries.
                out[2] = waves_[size_t(x + y)];
                // Alpha climbs from 0 at the left column to 255 at the right. With a width of 1
                // the divisor is kept at 1, so it stays 0.
                out[3] = uint8_t(x * 255 / std::max(1, w - 1));
            }
        }
        // A drawn picture never runs out.
        return true;
    }

private:
    std::vector<uint8_t> waves_;
    int64_t wavesOf_ = -1;  // the picture the waves are of
};

class RawVideoPictures : public PictureSource {
public:
    RawVideoPictures(const std::string& path, int width, int height)
        : PictureSource(width, height), file_(path, std::ios::binary), rowBytes_(size_t(width) * 4),
          frameBytes_(rowBytes_ * size_t(height))
    {
        if (!file_)
            throw std::runtime_error("cannot read " + path);
    }

    bool renderRows(int64_t index, int firstRow, int rows, uint8_t* rgba) override
    {
        // Frames usually come in order, and their rows too: the file is only moved for rows
        // elsewhere.
        const auto at = std::streamoff(index) * std::streamoff(frameBytes_) +
                        std::streamoff(firstRow) * std::streamoff(rowBytes_);
        // A stream left failed by a short read is cleared and sought even when the offset matches.
        // With 640x480, rows are 2560 bytes and frames 1228800, so frame 2 from row 10 starts at
        // 2457600 + 25600 = 2483200.
        if (!file_ || at != next_) {
            file_.clear();
            file_.seekg(at);
        }
        const auto bytes = std::streamsize(size_t(rows) * rowBytes_);
        file_.read(reinterpret_cast<char*>(rgba), bytes);
        // Only the bytes actually read advance the expected position, so the next call after a
        // short read seeks again.
        next_ = at + file_.gcount();
        // A band cut short by the end of the file is reported as no picture.
        return file_.gcount() == bytes;
    }

private:
    std::ifstream file_;
    size_t rowBytes_;
    size_t frameBytes_;
    std::streamoff next_ = 0;
};

} // namespace

bool PictureSource::render(int64_t index, std::vector<uint8_t>& rgba)
{
    // The buffer is sized to exactly one picture before rows are written into it.
    memory::resizeOnHugePages(rgba, size_t(width_) * size_t(height_) * 4);
    // The whole picture is one band, from row 0 through all height rows.
    return renderRows(index, 0, height_, rgba.data());
}

std::unique_ptr<PictureSource> makeGeneratedPictures(int width, int height)
{
    return std::make_unique<GeneratedPictures>(width, height);
}

std::unique_ptr<PictureSource> makeRawVideoPictures(const std::string& path, int width, int height)
{
    return std::make_unique<RawVideoPictures>(path, width, height);
}

SequencePictures sequencePictures(const std::string& video, int width, int height, int64_t frames)
{
    // Used only when there is no file and no count was given.
    constexpr int64_t kGeneratedFrames = 90;
    if (video.empty())
        return {makeGeneratedPictures(width, height), frames < 0 ? kGeneratedFrames : frames};
    std::error_code error;
    const uint64_t bytes = std::filesystem::file_size(video, error);
    if (error)
        throw std::runtime_error("cannot read " + video);
    // A sequence shorter than asked, or cut inside a frame, would be a movie short of what the user
    // meant, with nothing to tell them.
    const uint64_t frameBytes = uint64_t(width) * uint64_t(height) * 4;
    const auto available = int64_t(bytes / frameBytes);
    const std::string holds = video + " holds " + std::to_string(available) + " frames of " + std::to_string(width) +
                              "x" + std::to_string(height) + " RGBA";
    // Trailing bytes are refused only when all frames are asked for. A count of whole frames
    // within the file is accepted even if a partial frame follows.
    if (frames < 0 && bytes % frameBytes != 0)
        throw CommandRefused(holds + " and " + std::to_string(bytes % frameBytes) +
                             " bytes more: not a whole number of frames (is --size right?)");
    if (available == 0)
        throw CommandRefused(holds + ": nothing to export");
    // A count equal to what the file holds is allowed.
    if (frames > available)
        throw CommandRefused(holds + ", fewer than the " + std::to_string(frames) + " asked for");
    return {makeRawVideoPictures(video, width, height), frames < 0 ? available : frames};
}

std::string missingPictureReason(const std::string& video, int width, int height, int64_t frame)
{
    const std::string asked = "picture " + std::to_string(frame) + " of ";
    if (video.empty())
        return asked + "the generated ones could not be made";
    // The frame size is passed so the message can describe what the file holds now in frames.
    return asked + video + " could not be read: " +
           whatTheInputHoldsNow(video, uint64_t(width) * uint64_t(height) * 4, "frames");
}
