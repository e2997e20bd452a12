#include "plugin/premiere/async_importer/async_frame_request.h"

namespace {

void answer(std::promise<bool>& promise, bool decoded) noexcept
{
    try {
        promise.set_value(decoded);
    } catch (...) {
        // Answered already: exactly one callback runs, so this cannot happen.
    }
}

} // namespace

AsyncFrameRequest::AsyncFrameRequest(int32_t frameNumber, PPixHand frameBuffer)
    : frameNumber_(frameNumber),
      frameBuffer_(frameBuffer),
      decoded_(std::make_shared<std::promise<bool>>()),
      result_(decoded_->get_future())
{
}

std::pair<FrameCallback, FrameCallback> AsyncFrameRequest::takeCallbacks(uint8_t* pixels, size_t rowBytes)
{
    std::shared_ptr<std::promise<bool>> decoded = std::move(decoded_);
    FrameCallback onDecoded = [decoded, pixels, rowBytes](const DecoderJob& job) {
        // The picture lands in the frame buffer before the result is set: whoever reads the result
        // sees the whole picture.
        bool copied = true;
        try {
            job.copyLocalToExternal(pixels, rowBytes);
        } catch (...) {
            copied = false;
        }
        answer(*decoded, copied);
    };
    FrameCallback onFailed = [decoded](const DecoderJob&) { answer(*decoded, false); };
    return {std::move(onDecoded), std::move(onFailed)};
}

bool AsyncFrameRequest::waitDecoded()
{
    try {
        return result_.get();
    } catch (const std::future_error&) {
        return false;  // the session let the callbacks go unrun
    }
}
