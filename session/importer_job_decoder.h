#pragma once

#include "codec_registration/codec_interfaces.h"
#include "session/import_job.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// The requests read and waiting to be decoded. The lock is held only to pick one; decoding runs
// on every worker at once.
class ImporterJobDecoder {
public:
    explicit ImporterJobDecoder(Decoder& decoder);

    // Queues a request. On failure the request is left with the caller.
    void push(ImportJobPtr&& job);
    // The waiting request with the lowest frame (the earliest of equals), decoded by its own
    // decoder job unless its read failed; marked failed when decoding threw. Empty when none waits.
    ImportJobPtr decode();
    // Drops the waiting requests, releasing their callbacks.
    void dropWaiting();
    // Requests waiting; read without the lock.
    uint64_t nDecodeJobs() const { return count_; }

private:
    std::mutex mutex_;
    std::vector<ImportJobPtr> jobs_;
    std::atomic<uint64_t> count_{0};
};
