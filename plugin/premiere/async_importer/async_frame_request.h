#pragma once

#include "platform/premiere_sdk/pr_types.h"
#include "session/import_job.h"

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <utility>

// One frame the host asked for ahead of time: the frame buffer made for it, and the result the
// import session gives it from a worker. The result is true when the picture was decoded into the
// frame buffer, false when reading or decoding it failed, or when the session let the request go
// without serving it (it was closed first): the callbacks alone hold the promise, so dropping them
// unrun answers the request failed, and no one who waits for it waits for ever.
class AsyncFrameRequest {
public:
    AsyncFrameRequest(int32_t frameNumber, PPixHand frameBuffer);
    AsyncFrameRequest(const AsyncFrameRequest&) = delete;
    AsyncFrameRequest& operator=(const AsyncFrameRequest&) = delete;

    // The session's two callbacks for this frame, once: onDecoded copies the picture to `pixels`,
    // rows `rowBytes` apart, then answers; onFailed answers at once. Neither throws, and neither
    // refers to the request, which may go before them.
    std::pair<FrameCallback, FrameCallback> takeCallbacks(uint8_t* pixels, size_t rowBytes);

    // Waits for the result, once.
    bool waitDecoded();

    int32_t frameNumber() const { return frameNumber_; }
    PPixHand frameBuffer() const { return frameBuffer_; }

private:
    int32_t frameNumber_;
    PPixHand frameBuffer_;
    std::shared_ptr<std::promise<bool>> decoded_;  // until the callbacks take it
    std::future<bool> result_;
};
