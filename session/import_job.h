#pragma once

#include "codec_registration/codec_interfaces.h"
#include "session/free_list.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One packed frame exactly as stored in the movie. Its buffer circulates between the request and
// its decoder job, which takes it by swapping.
struct DecodeInput {
    std::vector<uint8_t> bytes;
};

// A frame request's callbacks: exactly one runs per accepted request, on an import worker, with
// the request's decoder job. onDecoded must copy the picture out before it returns; neither may
// throw.
using FrameCallback = std::function<void(const DecoderJob&)>;

// A decoder job lent from the decode stage's pool; going out of scope gives it back.
using DecoderJobPtr = FreeList<DecoderJob>::Pointer;

// One frame request. Recycled through a free list together with its sample buffer; only frame,
// callbacks and failed are set anew for each request. A decoder job, with the picture and GPU
// resources of a frame, is lent to it only from the start of its decoding to the end of its
// delivery: requests waiting to be read or decoded hold none, so the session's memory follows the
// decodes in progress, not how far ahead its owner asks.
struct ImportJobImpl {
    int frame = -1;
    FrameCallback onDecoded;
    FrameCallback onFailed;
    bool failed = false;  // reading or decoding threw
    DecoderJobPtr decoderJob;
    DecodeInput input;
};

using ImportJobPtr = FreeList<ImportJobImpl>::Pointer;

// Lets go of a request's callbacks, and of whatever they hold, and of its decoder job, once it has
// been served or dropped: a request back in the pool keeps nothing of its last owner.
inline void releaseCallbacks(ImportJobImpl& job)
{
    job.onDecoded = nullptr;
    job.onFailed = nullptr;
    job.decoderJob = nullptr;
}

// Releases the callbacks of every request given, and gives the requests back to their pool.
inline void dropRequests(std::vector<ImportJobPtr>&& jobs)
{
    for (ImportJobPtr& job : jobs)
        releaseCallbacks(*job);
    jobs.clear();
}
