/*
 * Runs an exporter's render loop. plan() turns the tree's frame size, the frame duration and the
 * loop's range into a frame count, and copies the repeat and error settings. run() renders each
 * frame of the sequence's pictures as RGBA, lays it out in the exporter's pixel format in one host
 * frame buffer, and calls the exporter's callback. Each delivery is recorded, and each refusal
 * keeps its reason for refusal().
 */
#include "hosts/premiere/render_loop.h"

#include "hosts/premiere/frame_layout.h"
#include "hosts/premiere/premiere_host.h"
#include "platform/memory/huge_pages.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace premiere_host {

namespace {

// The largest frame side the host renders: prRect holds 16-bit coordinates.
constexpr int32_t kLargestSide = 16384;

// Gives the loop's frame buffer back on every way out.
class LoopFrame {
public:
    LoopFrame(FrameBuffers& frames, prPixelFormat format, int width, int height)
        : frames_(frames), frame_(frames.create(format, prRect{0, 0, int16_t(height), int16_t(width)}))
    {
    }
    ~LoopFrame()
    {
        if (frame_)
            frames_.dispose(frame_);
    }
    LoopFrame(const LoopFrame&) = delete;
    LoopFrame& operator=(const LoopFrame&) = delete;

    PPixHand handle() const { return frame_; }

private:
    FrameBuffers& frames_;
    PPixHand frame_;
};

} // namespace

// A snapshot taken before the loop starts, so the loop reads its settings without holding the
// mutex.
struct RenderLoop::Plan {
    int width = 0;
    int height = 0;
    uint32_t frames = 0;
    std::map<uint32_t, uint32_t> repeats;
    bool keepGoing = false;
};

RenderLoop::RenderLoop() : pictures_(makeTestCard()) {}
RenderLoop::~RenderLoop() = default;

void RenderLoop::setPictures(std::unique_ptr<SequencePictures> pictures)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_ = std::move(pictures);
}

void RenderLoop::repeat(uint32_t frame, uint32_t count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A count of 0 is stored as 1, so a repeat entry never stops the loop from advancing.
    repeats_[frame] = std::max(count, 1u);
}

void RenderLoop::keepGoingAfterFrameErrors(bool keepGoing)
{
    std::lock_guard<std::mutex> lock(mutex_);
    keepGoing_ = keepGoing;
}

std::string RenderLoop::plan(PremiereHost& host, const exRenderLoopParams& params, Plan& plan) const
{
    exParamValues width{}, height{}, duration{};
    // values() returns nonzero for a missing parameter, so if any of the three is absent the loop
    // is refused.
    if (host.params().values(0, kPrVideoWidth, width) || host.params().values(0, kPrVideoHeight, height) ||
        host.params().values(0, kPrVideoFPS, duration))
        return "the export has no frame size or frame rate";
    plan.width = width.value.intValue;
    plan.height = height.value.intValue;
    // kPrVideoFPS holds the length of one frame in ticks, not a rate.
    const prTime ticksPerFrame = duration.value.timeValue;
    if (plan.width < 1 || plan.height < 1 || plan.width > kLargestSide || plan.height > kLargestSide)
        return "frames of " + std::to_string(plan.width) + "x" + std::to_string(plan.height) +
               " cannot be rendered: each side is 1 to " + std::to_string(kLargestSide) + " pixels";
    if (ticksPerFrame < 1 || params.endTime < params.startTime)
        return "the export has no frame duration or its range ends before it starts";
    if (FrameBuffers::bytesPerPixel(params.finalPixelFormat) == 0)
        return "the exporter asks for a pixel format the host does not render";
    // Every frame that starts before the end of the range.
    const double frames = std::ceil(double(params.endTime - params.startTime) / double(ticksPerFrame));
    // For example, a range of 2500 ticks at 1000 ticks a frame gives ceil(2.5) = 3 frames. An
    // empty range gives 0, and the loop delivers nothing.
    if (frames > double(UINT32_MAX))
        return "the export's range holds more frames than the host counts";
    plan.frames = uint32_t(frames);
    std::lock_guard<std::mutex> lock(mutex_);
    plan.repeats = repeats_;
    plan.keepGoing = keepGoing_;
    return {};
}

prSuiteError RenderLoop::refuse(prSuiteError answer, const std::string& why)
{
    std::lock_guard<std::mutex> lock(mutex_);
    refusal_ = why;
    return answer;
}

void RenderLoop::record(const Delivery& delivery)
{
    std::lock_guard<std::mutex> lock(mutex_);
    deliveries_.push_back(delivery);
}

prSuiteError RenderLoop::run(PremiereHost& host, const exRenderLoopParams* params, uint32_t passCount,
                             exFrameCompleteFunc onFrameComplete, void* callbackData)
{
    Plan plan;
    if (!params || !onFrameComplete)
        return refuse(prSuiteError_InvalidParameter, "the exporter gave no render parameters or frame callback");
    if (const std::string why = this->plan(host, *params, plan); !why.empty())
        return refuse(prSuiteError_InvalidParameter, why);
    {
        // Only loops that pass the checks above are counted. Each counted loop clears the
        // deliveries and the refusal left by the loop before it.
        std::lock_guard<std::mutex> lock(mutex_);
        ++loops_;
        deliveries_.clear();
        refusal_.clear();
    }
    LoopFrame frame(host.frames(), params->finalPixelFormat, plan.width, plan.height);
    char* pixels = nullptr;
    int32_t rowBytes = 0;
    if (!frame.handle() || !host.frames().storage(frame.handle(), pixels, rowBytes))
        return refuse(prSuiteError_OutOfMemory, "no frame buffer to render into");
    std::vector<uint8_t> rgba;
    // Four bytes a pixel, for the RGBA picture the sequence renders before it is laid out.
    memory::resizeOnHugePages(rgba, size_t(plan.width) * size_t(plan.height) * 4);

    prSuiteError answer = prSuiteError_None;
    for (uint32_t pass = 0; pass < passCount; ++pass) {
        for (uint32_t at = 0; at < plan.frames;) {
            const auto repeat = plan.repeats.find(at);
            const uint32_t count = repeat == plan.repeats.end() ? 1 : repeat->second;
            bool rendered = false;
            {
                // Held under the lock because setPictures may swap the pictures from another
                // thread.
                std::lock_guard<std::mutex> lock(mutex_);
                rendered = pictures_->render(at, plan.width, plan.height, rgba.data());
            }
            // A picture that fails to render ends the loop with prSuiteError_Failed, whatever
            // keepGoing says.
            if (!rendered)
                return refuse(prSuiteError_Failed, "frame " + std::to_string(at) + " of " +
                                                       std::to_string(plan.frames) + " could not be rendered");
            layOutPicture(rgba.data(), plan.width, plan.height, params->finalPixelFormat, pixels, rowBytes);
            record({pass, at, count});
            const int32_t result = onFrameComplete(pass, at, count, frame.handle(), callbackData);
            // The first nonzero callback result is kept as the answer. With keepGoing the loop
            // carries on and still ends with prSuiteError_None.
            if (result != 0 && answer == prSuiteError_None)
                answer = result;
            if (result != 0 && !plan.keepGoing)
                return answer;
            // Compares against the frames left instead of adding, so at + count cannot overflow. A
            // repeat that reaches past the end, say count 5 at frame 8 of 10, ends the pass with
            // all 5 recorded.
            if (count >= plan.frames - at)
                break;
            at += count;
        }
    }
    return plan.keepGoing ? prSuiteError_None : answer;
}

int RenderLoop::loops() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return loops_;
}

std::vector<RenderLoop::Delivery> RenderLoop::deliveries() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return deliveries_;
}

std::string RenderLoop::refusal() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return refusal_;
}

int64_t RenderLoop::framesDelivered() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t frames = 0;
    // Adds up repeat counts across all passes, so a repeat running past the end counts in full.
    for (const Delivery& delivery : deliveries_)
        frames += delivery.repeatCount;
    return frames;
}

} // namespace premiere_host
