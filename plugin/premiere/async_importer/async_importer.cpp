#include "plugin/premiere/async_importer/async_importer.h"

#include "plugin/premiere/importer/frame_request.h"
#include "plugin/premiere/importer/frame_time.h"
#include "plugin/shared/host_call_barrier.h"

#include "codec_registration/logging.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

AsyncImporter::AsyncImporter(std::unique_ptr<AdobeImporterAPI> suites, std::unique_ptr<Importer> importer, int width,
                             int height, int32_t rateNumerator, int32_t rateDenominator)
    : suites_(std::move(suites)),
      importer_(std::move(importer)),
      width_(width),
      height_(height),
      rateNumerator_(rateNumerator),
      rateDenominator_(rateDenominator)
{
    checkFrameSuites(*suites_);
}

AsyncImporter::~AsyncImporter()
{
    // Workers write into the pending frame buffers: they stop before any buffer goes. Closing lets
    // go of the callbacks of what was still queued, which answers those requests failed.
    importer_.reset();
    for (const std::unique_ptr<AsyncFrameRequest>& request : pending_)
        suites_->ppixSuite->Dispose(request->frameBuffer());
    pending_.clear();
}

int64_t AsyncImporter::convertTimeToFrame(int64_t time, int64_t ticksPerSecond) const
{
    return ::convertTimeToFrame(time, ticksPerSecond, rateNumerator_, rateDenominator_);
}

int AsyncImporter::frameAt(prTime time) const
{
    return frameAtTime(*suites_, time, rateNumerator_, rateDenominator_);
}

int32_t AsyncImporter::OnInitiateAsyncRead(imSourceVideoRec& video)
{
    // The host hears only that the request was not taken; the log says why.
    return guardHostCall(
        int32_t(aiResult_Failed),
        [&] {
            initiate(video);
            return int32_t(aiResult_None);
        },
        [](const char* what) {
            if (what)
                KST_ERROR("frame request not accepted - ", what);
            else
                KST_ERROR("frame request not accepted");
        });
}

void AsyncImporter::initiate(imSourceVideoRec& video)
{
    std::lock_guard initiating(initiating_);
    if (!video.frameFormats || video.frameFormatCount < 1)
        throw std::runtime_error("no frame format requested");
    const int frameNumber = frameAt(video.inFrameTime);
    imFrameFormat& format = video.frameFormats[0];
    checkFrameFormat(format, width_, height_);
    // Disposed on every way out until the session has accepted the request.
    MadeFrame frame(*suites_, createFrame(*suites_, format));
    uint8_t* pixels = framePixels(*suites_, frame.get());
    const size_t rowBytes = frameRowBytes(*suites_, frame.get(), width_);
    auto request = std::make_unique<AsyncFrameRequest>(frameNumber, frame.get());
    {
        // Once the session has accepted the request, filing it must not fail: its frame buffer is
        // the session's to write into. Only initiates add to the list, one at a time, and taking
        // requests out never gives room back, so the room made here is still there then.
        std::lock_guard lock(mutex_);
        pending_.reserve(pending_.size() + 1);
    }
    auto [onDecoded, onFailed] = request->takeCallbacks(pixels, rowBytes);
    importer_->requestFrame(frameNumber, std::move(onDecoded), std::move(onFailed));
    frame.release();  // the request's, until it is taken
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(request));
}

std::unique_ptr<AsyncFrameRequest> AsyncImporter::takePending(int32_t frame)
{
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(pending_.begin(), pending_.end(),
                                    [frame](const auto& request) { return request->frameNumber() == frame; });
    if (found == pending_.end())
        return nullptr;
    std::swap(*found, pending_.back());
    std::unique_ptr<AsyncFrameRequest> taken = std::move(pending_.back());
    pending_.pop_back();
    return taken;
}

int32_t AsyncImporter::OnGetFrame(imSourceVideoRec& video)
{
    if (!video.outFrame)
        throw std::runtime_error("no place for the frame");
    const std::unique_ptr<AsyncFrameRequest> request = takePending(frameAt(video.inFrameTime));
    if (!request) {
        *video.outFrame = nullptr;
        return aiResult_FrameNotFound;
    }
    // Not holding the list's lock: other requests are initiated, taken and flushed meanwhile.
    const bool decoded = request->waitDecoded();
    MadeFrame frame(*suites_, request->frameBuffer());
    if (!decoded)
        return aiResult_FrameNotFound;
    *video.outFrame = frame.release();
    return aiResult_None;
}

int32_t AsyncImporter::OnFlush()
{
    std::vector<std::unique_ptr<AsyncFrameRequest>> taken;
    {
        std::lock_guard lock(mutex_);
        // Moved out element by element: the list keeps its room for initiates in progress.
        taken.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
        pending_.clear();
    }
    for (const std::unique_ptr<AsyncFrameRequest>& request : taken) {
        request->waitDecoded();
        MadeFrame frame(*suites_, request->frameBuffer());
    }
    return aiResult_None;
}
