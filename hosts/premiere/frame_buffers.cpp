#include "hosts/premiere/frame_buffers.h"

#include "platform/memory/huge_pages.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <vector>

// The host's side of the opaque frame buffer record.
struct PPix {
    prPixelFormat format;
    prRect bounds;
    int32_t rowBytes;
    std::vector<char> pixels;
    PPix* self;  // the handle points here
};

namespace premiere_host {

namespace {

constexpr int32_t kRowPadding = 64;

// Memory of a disposed frame is kept for later frames; under AddressSanitizer it is out of bounds
// meanwhile, so that a plug-in writing into a frame after it was disposed is caught, not silently
// painting over a later frame.
void setAside(std::vector<char>& pixels)
{
    ASAN_POISON_MEMORY_REGION(pixels.data(), pixels.capacity());
}

void takeUp(std::vector<char>& pixels)
{
    ASAN_UNPOISON_MEMORY_REGION(pixels.data(), pixels.capacity());
}

} // namespace

FrameBuffers::FrameBuffers() = default;

FrameBuffers::~FrameBuffers()
{
    for (std::vector<char>& pixels : spare_)
        takeUp(pixels);
}

size_t FrameBuffers::bytesPerPixel(prPixelFormat format)
{
    switch (format) {
    case kPrPixelFormat_BGRA_4444_8u:
        return 4;
    case kPrPixelFormat_BGRA_4444_16u:
        return 8;
    default:
        return 0;
    }
}

PPixHand FrameBuffers::create(prPixelFormat format, const prRect& bounds)
{
    const int32_t width = int32_t(bounds.right) - bounds.left;
    const int32_t height = int32_t(bounds.bottom) - bounds.top;
    const size_t pixelBytes = bytesPerPixel(format);
    if (width <= 0 || height <= 0 || pixelBytes == 0)
        return nullptr;
    auto frame = std::make_unique<PPix>();
    frame->format = format;
    frame->bounds = bounds;
    frame->rowBytes = int32_t(size_t(width) * pixelBytes) + kRowPadding;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!spare_.empty()) {
        frame->pixels = std::move(spare_.back());
        spare_.pop_back();
        takeUp(frame->pixels);
    }
    // Frame-sized memory on huge pages: touched for the first time a small page at a time, it
    // costs many times more on some systems.
    const size_t bytes = size_t(frame->rowBytes) * size_t(height);
    if (frame->pixels.capacity() < bytes) {
        frame->pixels.reserve(bytes);
        memory::adviseHugePages(frame->pixels.data(), bytes);
    }
    frame->pixels.assign(bytes, 0);
    frame->self = frame.get();
    PPixHand handle = &frame->self;
    frames_.emplace(handle, std::move(frame));
    mostLive_ = std::max(mostLive_, frames_.size());
    return handle;
}

prSuiteError FrameBuffers::dispose(PPixHand frame)
{
    std::unique_ptr<PPix> owned;
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = frames_.find(frame);
    if (found == frames_.end()) {
        ++strayDisposals_;
        return prSuiteError_NoSuchItem;
    }
    owned = std::move(found->second);
    frames_.erase(found);
    // Memory a frame held is kept for the next, as a host's frame cache does: fresh memory costs
    // far more than clearing memory already in use. As much is kept as was ever live at once, so
    // a plug-in that holds several frames at a time (an asynchronous importer reading ahead) finds
    // them all again, and the host holds no more than its busiest moment needed.
    if (spare_.size() < mostLive_) {
        spare_.push_back(std::move(owned->pixels));
        setAside(spare_.back());
    }
    return prSuiteError_None;
}

template <typename Answer, typename Read>
prSuiteError FrameBuffers::answer(PPixHand frame, Answer* answer, Read&& read) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!frames_.count(frame) || !answer)
        return prSuiteError_InvalidParameter;
    *answer = read(**frame);
    return prSuiteError_None;
}

prSuiteError FrameBuffers::pixels(PPixHand frame, char** pixels) const
{
    return answer(frame, pixels, [](PPix& f) { return f.pixels.data(); });
}

prSuiteError FrameBuffers::bounds(PPixHand frame, prRect* bounds) const
{
    return answer(frame, bounds, [](const PPix& f) { return f.bounds; });
}

prSuiteError FrameBuffers::rowBytes(PPixHand frame, int32_t* rowBytes) const
{
    return answer(frame, rowBytes, [this](const PPix& f) { return reportedRowBytes_.value_or(f.rowBytes); });
}

bool FrameBuffers::storage(PPixHand frame, char*& pixels, int32_t& rowBytes) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!frames_.count(frame))
        return false;
    pixels = (*frame)->pixels.data();
    rowBytes = (*frame)->rowBytes;
    return true;
}

void FrameBuffers::reportRowBytes(std::optional<int32_t> rowBytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    reportedRowBytes_ = rowBytes;
}

prSuiteError FrameBuffers::format(PPixHand frame, prPixelFormat* format) const
{
    return answer(frame, format, [](const PPix& f) { return f.format; });
}

size_t FrameBuffers::live() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return frames_.size();
}

size_t FrameBuffers::strayDisposals() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return strayDisposals_;
}

} // namespace premiere_host
