#pragma once

#include "session/export_jobs.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>

// The jobs waiting for a worker, first in first out. The job count can be read without the lock,
// by the dispatching thread while it throttles.
class ExporterJobEncoder {
public:
    explicit ExporterJobEncoder(std::atomic<bool>& error);
    ExporterJobEncoder(const ExporterJobEncoder&) = delete;
    ExporterJobEncoder& operator=(const ExporterJobEncoder&) = delete;

    // Leaves the job with the caller when it throws.
    void push(ExportJobPtr&& job);
    uint64_t nEncodeJobs() const;
    // Takes the oldest job and encodes it on the calling thread; empty when none is queued. When
    // encoding throws, the job's future carries the failure and the exception goes on to the caller.
    ExportJobPtr encode();
    // Returns once no job is waiting for a worker, or the session has failed. Polls every 2 ms.
    void flush() const;

private:
    ExportJobPtr take();

    std::mutex mutex_;
    std::deque<ExportJobPtr> jobs_;
    std::atomic<uint64_t> count_{0};
    std::atomic<bool>& error_;
};
