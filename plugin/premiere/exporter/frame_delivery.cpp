#include "plugin/premiere/exporter/frame_delivery.h"

#include "plugin/shared/host_call_barrier.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/logging.h"

#include <cstdint>
#include <stdexcept>

namespace {

// The callback's data for one loop.
struct FrameDelivery {
    ExportSettings& settings;
    size_t minRowBytes;
    bool failed = false;
};

constexpr int32_t kFrameFailed = exResult_ExportFailed;

void dispatchFrame(FrameDelivery& delivery, uint32_t frame, uint32_t repeatCount, PPixHand renderedFrame)
{
    const ExportSettings& settings = delivery.settings;
    char* pixels = nullptr;
    if (settings.ppixSuite->GetPixels(renderedFrame, prPPixAccess_Read, &pixels) != prSuiteError_None)
        throw std::runtime_error("could not GetPixels on completed frame");
    int32_t rowBytes = 0;
    if (settings.ppixSuite->GetRowBytes(renderedFrame, &rowBytes) != prSuiteError_None)
        throw std::runtime_error("could not GetRowBytes on completed frame");
    // A narrower stride, or a negative one, would have the session read past the host's frame.
    if (int64_t(rowBytes) < int64_t(delivery.minRowBytes))
        throw std::runtime_error("invalid row bytes on completed frame");
    // Counted in 64 bits: a repeat that reaches past 2^32 frames must not wrap to nothing.
    const uint64_t end = uint64_t(frame) + repeatCount;
    for (uint64_t i = frame; i < end; ++i)
        settings.exporter->dispatchVideo(int64_t(i), reinterpret_cast<const uint8_t*>(pixels), size_t(rowBytes), 0);
}

// Logs and posts a frame's failure; nothing of it may reach the host's loop.
template <typename Log>
void reportFailedFrame(FrameDelivery& delivery, const Log& log, const char* text) noexcept
{
    delivery.failed = true;
    try {
        log();
        delivery.settings.reportError(text);
    } catch (...) {
    }
}

int32_t wrapped_c_onFrameComplete(uint32_t, uint32_t frame, uint32_t repeatCount, PPixHand renderedFrame,
                                  void* callbackData)
{
    auto& delivery = *static_cast<FrameDelivery*>(callbackData);
    // After a failure the movie can no longer be right: nothing more goes into it.
    if (delivery.failed)
        return kFrameFailed;
    return guardHostCall(
        kFrameFailed,
        [&] {
            dispatchFrame(delivery, frame, repeatCount, renderedFrame);
            return int32_t(exResult_None);
        },
        [&](const char* what) {
            if (what)
                reportFailedFrame(delivery, [&] { KST_ERROR("error exporting frame #", frame, " - ", what); }, what);
            else
                reportFailedFrame(delivery, [&] { KST_ERROR("unknown exception thrown while exporting frame #", frame); },
                                  "unspecified error while processing frame");
        });
}

int32_t c_onFrameComplete(uint32_t pass, uint32_t frame, uint32_t repeatCount, PPixHand renderedFrame,
                          void* callbackData)
{
    return wrapped_c_onFrameComplete(pass, frame, repeatCount, renderedFrame, callbackData);
}

// What the host's loop is asked to render: the export's range in the frames the session takes.
exRenderLoopParams renderParams(const exDoExportRec& record)
{
    exRenderLoopParams params{};
    params.paramsSize = 37;
    params.paramsVersion = 1;
    params.finalPixelFormat = CodecRegistry::details().hostFrames16Bit ? kPrPixelFormat_BGRA_4444_16u
                                                                       : kPrPixelFormat_BGRA_4444_8u;
    params.startTime = record.startTime;
    params.endTime = record.endTime;
    return params;
}

} // namespace

void exportLoop(const exDoExportRec& record, ExportSettings& settings, size_t minRowBytes, int& savedCode)
{
    FrameDelivery delivery{settings, minRowBytes};
    const exRenderLoopParams params = renderParams(record);
    const prSuiteError result =
        settings.utilitySuite->DoMultiPassExportLoop(record.pluginID, &params, 1, &c_onFrameComplete, &delivery);
    if (result != prSuiteError_None) {
        if (savedCode == 0)
            savedCode = result;
        throw std::runtime_error("DoMultiPassExportLoop failed");
    }
    if (delivery.failed)
        throw std::runtime_error("a rendered frame could not be exported");
}
