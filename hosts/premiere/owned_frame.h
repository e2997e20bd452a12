#pragma once

#include "hosts/premiere/frame_buffers.h"

namespace premiere_host {

// A frame buffer a plug-in handed the host, given back on every way out.
class OwnedFrame {
public:
    OwnedFrame(FrameBuffers& frames, PPixHand frame) : frames_(frames), frame_(frame) {}
    ~OwnedFrame()
    {
        if (frame_)
            frames_.dispose(frame_);
    }
    OwnedFrame(const OwnedFrame&) = delete;
    OwnedFrame& operator=(const OwnedFrame&) = delete;

private:
    FrameBuffers& frames_;
    PPixHand frame_;
};

} // namespace premiere_host
