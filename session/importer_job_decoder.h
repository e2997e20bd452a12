#pragma once

#include "codec_registration/codec_interfaces.h"
#include "session/import_job.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// The requests read and waiting to be decoded, and the decoder jobs that decode them. The lock is
// held only to pick one; decoding runs on every worker at once.
class ImporterJobDecoder {
public:
    // The decoder makes the decoder jobs; it must outlive the queue.
    explicit ImporterJobDecoder(Decoder& decoder);

    // Makes one more decoder job, idle until a decode needs it. One is made for each worker before
    // the worker starts, so that a decode never waits for a job or makes one on a worker; the jobs
    // handed out last are handed out first, so only as many hold a frame's resources as decodes
    // ever ran at once. Throws what making a decoder job throws.
    void addDecoderJob();
    // Lends the request an idle decoder job, which it holds until it is released. A worker that
    // holds none finds one idle without one being made.
    void lendDecoderJob(ImportJobImpl& job);
    // Queues a request. On failure the request is left with the caller.
    void push(ImportJobPtr&& job);
    // The waiting request with the lowest frame (the earliest of equals), lent a decoder job and
    // decoded by it unless its read failed; marked failed when decoding threw. The request keeps the
    // job until it is released after its delivery. Empty when none waits.
    ImportJobPtr decode();
    // Drops the waiting requests, releasing their callbacks.
    void dropWaiting();
    // Requests waiting; read without the lock.
    uint64_t nDecodeJobs() const { return count_; }

private:
    FreeList<DecoderJob> decoderJobs_;
    std::mutex mutex_;
    std::vector<ImportJobPtr> jobs_;
    std::atomic<uint64_t> count_{0};
};
