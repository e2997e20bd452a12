// A frame request of the asynchronous importer: its result comes from whichever of its callbacks
// the import session runs, and is failed when the session lets both go unrun, so that no get waits
// for ever.

#include "plugin/premiere/async_importer/async_frame_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

// Writes one byte of "picture", or throws while copying it out.
class OneByteJob : public DecoderJob {
public:
    explicit OneByteJob(bool copyThrows) : copyThrows_(copyThrows) {}

private:
    void doDecode(std::vector<uint8_t>&) override {}
    void doCopyLocalToExternal(uint8_t* hostPixels, size_t) const override
    {
        if (copyThrows_)
            throw std::runtime_error("copy failed");
        *hostPixels = 0x5A;
    }
    bool copyThrows_;
};

TEST(AsyncFrameRequest, ResultFollowsWhatTheSessionDidWithTheCallbacks)
{
    enum class Session { Decoded, DecodedButTheCopyThrew, Failed, DroppedBoth };
    const struct {
        const char* name;
        Session session;
        bool decoded;
        uint8_t pixel;
    } cases[] = {
        {"decoded", Session::Decoded, true, 0x5A},
        {"copy threw", Session::DecodedButTheCopyThrew, false, 0},
        {"failed", Session::Failed, false, 0},
        {"dropped unrun", Session::DroppedBoth, false, 0},
    };
    for (const auto& c : cases) {
        uint8_t pixel = 0;
        auto request = std::make_unique<AsyncFrameRequest>(7, reinterpret_cast<PPixHand>(&pixel));
        EXPECT_EQ(request->frameNumber(), 7);
        {
            auto [onDecoded, onFailed] = request->takeCallbacks(&pixel, 8);
            const OneByteJob job(c.session == Session::DecodedButTheCopyThrew);
            if (c.session == Session::Decoded || c.session == Session::DecodedButTheCopyThrew)
                onDecoded(job);
            if (c.session == Session::Failed)
                onFailed(job);
        }
        EXPECT_EQ(request->waitDecoded(), c.decoded) << c.name;
        EXPECT_EQ(pixel, c.pixel) << c.name;
    }
}

// The callbacks hold nothing of the request: a request that goes first leaves them safe to run.
TEST(AsyncFrameRequest, CallbacksOutliveTheRequest)
{
    uint8_t pixel = 0;
    auto request = std::make_unique<AsyncFrameRequest>(1, nullptr);
    auto [onDecoded, onFailed] = request->takeCallbacks(&pixel, 8);
    request.reset();
    onDecoded(OneByteJob(false));
    EXPECT_EQ(pixel, 0x5A);
}

} // namespace
