#pragma once

#include "hosts/premiere/sequence_media.h"

#include "platform/premiere_sdk/pr_export_suites.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace premiere_host {

class PremiereHost;

// The host's multi-pass export loop: renders every frame of an export's range from the sequence's
// pictures into a frame buffer of the pixel format the exporter asks for, at the size and frame
// duration of the exporter's parameters, and hands each to the exporter's callback in frame
// order. Like a real host it may hand over one frame standing for several (a repeat count), and
// it stops at the first non-zero answer of the callback and answers that. A frame the sequence's
// media cannot give stops it too, answering prSuiteError_Failed.
class RenderLoop {
public:
    // One call of the exporter's callback.
    struct Delivery {
        uint32_t pass;
        uint32_t frame;
        uint32_t repeatCount;
    };

    RenderLoop();
    ~RenderLoop();

    void setPictures(std::unique_ptr<SequencePictures> pictures);
    // Frame `frame` is rendered once and handed over standing for `count` frames (at least 1); the
    // loop goes on after them. A count may reach past the end of the range.
    void repeat(uint32_t frame, uint32_t count);
    // A lenient host: a callback's non-zero answer neither stops the loop nor becomes its answer.
    void keepGoingAfterFrameErrors(bool keepGoing);

    // DoMultiPassExportLoop.
    prSuiteError run(PremiereHost& host, const exRenderLoopParams* params, uint32_t passCount,
                     exFrameCompleteFunc onFrameComplete, void* callbackData);

    int loops() const;
    // The callbacks of the last loop, in order.
    std::vector<Delivery> deliveries() const;
    // Frames the last loop handed over, repetitions included.
    int64_t framesDelivered() const;
    // Why the host refused the last loop it was asked for, or stopped it short of its frames, as it
    // would tell its user; empty when it rendered every frame.
    std::string refusal() const;

private:
    struct Plan;
    // What the loop renders, from the request and the exporter's parameters; why not, when that
    // makes no export (empty when it does).
    std::string plan(PremiereHost& host, const exRenderLoopParams& params, Plan& plan) const;
    prSuiteError refuse(prSuiteError answer, const std::string& why);
    void record(const Delivery& delivery);

    mutable std::mutex mutex_;
    std::unique_ptr<SequencePictures> pictures_;
    std::map<uint32_t, uint32_t> repeats_;
    bool keepGoing_ = false;
    int loops_ = 0;
    std::vector<Delivery> deliveries_;
    std::string refusal_;
};

} // namespace premiere_host
