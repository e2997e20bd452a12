#pragma once

#include "hosts/premiere/frame_pictures.h"
#include "hosts/premiere/importer_driver.h"
#include "hosts/premiere/premiere_host.h"

#include <cstdint>
#include <string>
#include <vector>

// One movie opened through an importer plug-in, the way Premiere Pro reads a file: its
// description, frames asked for at their times and handed back as 16-bit RGBA, its sound as
// interleaved 16-bit samples. Quieted and closed when it goes.
class ImportedMovie {
public:
    // Registers the importer and opens the file; throws CommandRefused when the importer refuses
    // the file, std::runtime_error when anything else fails.
    ImportedMovie(premiere_host::PremiereHost& host, premiere_host::ImporterDriver& importer, const std::string& path);
    ~ImportedMovie();
    ImportedMovie(const ImportedMovie&) = delete;
    ImportedMovie& operator=(const ImportedMovie&) = delete;

    const imFileInfoRec8& info() const { return info_; }
    int64_t frames() const;

    // The first tick at which the frame is shown.
    prTime timeOf(int64_t frame) const;
    // The frame a request asks for: the movie's size in the importer's pixel format.
    imFrameFormat frameFormat() const;

    // Frame `frame` as 16-bit RGBA, top row first, asked for on this thread and handed to `rows` a
    // band at a time. Throws "could not import frame N" before `rows` is called.
    void readFrame(int64_t frame, const premiere_host::Rgba16Rows& rows);
    // The frame buffer an importer answered for `frame` with `answer`, as 16-bit RGBA handed to
    // `rows`; the buffer goes back to the host whatever happens. Throws "could not import frame N"
    // unless the answer is 0 with a frame.
    void takeFrame(int64_t frame, int32_t answer, PPixHand buffer, const premiere_host::Rgba16Rows& rows);
    // `count` sample frames from `start`, interleaved signed 16-bit.
    void readSound(int64_t start, uint32_t count, std::vector<int16_t>& interleaved);

    // Quiets and closes the file; throws when the importer refuses either. Later calls do nothing.
    void close();

private:
    premiere_host::PremiereHost& host_;
    premiere_host::ImporterDriver& importer_;
    std::string path_;
    prPixelFormat pixelFormat_ = 0;
    imFileInfoRec8 info_{};
    std::vector<std::vector<float>> channels_;
    bool open_ = false;
};
