#pragma once

#include "platform/premiere_sdk/pr_types.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace premiere_host {

// The host's frame buffers (PPix): made by the host's renderer or by a plug-in through the PPix
// Creator suite, disposed through the PPix suite, each tracked until disposed. Rows lie in memory
// from the address GetPixels gives, rowBytes apart, with padding at the end of each row so that
// a plug-in that ignores the row stride shows. Any thread may call.
class FrameBuffers {
public:
    FrameBuffers();
    // Frees what was not disposed.
    ~FrameBuffers();
    FrameBuffers(const FrameBuffers&) = delete;
    FrameBuffers& operator=(const FrameBuffers&) = delete;

    // Null for an unknown pixel format or bounds that hold no pixel.
    PPixHand create(prPixelFormat format, const prRect& bounds);
    prSuiteError dispose(PPixHand frame);
    prSuiteError pixels(PPixHand frame, char** pixels) const;
    prSuiteError bounds(PPixHand frame, prRect* bounds) const;
    prSuiteError rowBytes(PPixHand frame, int32_t* rowBytes) const;
    prSuiteError format(PPixHand frame, prPixelFormat* format) const;
    // The host's own view of a frame it renders into: its first row in memory and the true stride.
    // False for an unknown frame.
    bool storage(PPixHand frame, char*& pixels, int32_t& rowBytes) const;

    // A faulty host: from now on GetRowBytes answers `rowBytes` for every frame, whatever the real
    // stride (nullopt: the truth again).
    void reportRowBytes(std::optional<int32_t> rowBytes);

    size_t live() const;
    // Disposals of frames the host does not know (or took back already).
    size_t strayDisposals() const;

    // Bytes per pixel of a host pixel format, 0 for an unknown one.
    static size_t bytesPerPixel(prPixelFormat format);

private:
    // Writes what `read` takes from a known frame into *answer.
    template <typename Answer, typename Read>
    prSuiteError answer(PPixHand frame, Answer* answer, Read&& read) const;

    mutable std::mutex mutex_;
    std::map<PPixHand, std::unique_ptr<PPix>> frames_;
    std::vector<std::vector<char>> spare_;  // pixel memory of disposed frames, for the next ones
    size_t mostLive_ = 0;                   // frames live at once, at most
    size_t strayDisposals_ = 0;
    std::optional<int32_t> reportedRowBytes_;
};

} // namespace premiere_host
