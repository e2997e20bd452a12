/*
 * Queues jobs for the workers in a mutex-guarded deque, with an atomic count beside it for readers
 * that skip the lock. encode takes the oldest job and runs it on the worker's own thread; flush
 * polls the count until it is zero or the shared error flag is set.
 */
#include "session/exporter_job_encoder.h"

#include "codec_registration/logging.h"

#include <chrono>
#include <exception>
#include <thread>
#include <utility>

ExporterJobEncoder::ExporterJobEncoder(std::atomic<bool>& error) : error_(error) {}

void ExporterJobEncoder::push(ExportJobPtr&& job)
{
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    ++count_;
}

uint64_t ExporterJobEncoder::nEncodeJobs() const
{
    return count_;
}

ExportJobPtr ExporterJobEncoder::take()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (jobs_.empty())
        return nullptr;
    ExportJobPtr job = std::move(jobs_.front());
    jobs_.pop_front();
    // The count drops when a job is taken, not when its encoding ends, so nEncodeJobs and flush
    // see only jobs that no worker has begun.
    --count_;
    return job;
}

ExportJobPtr ExporterJobEncoder::encode()
{
    ExportJobPtr job = take();
    if (!job)
        return job;
    try {
        KST_DEBUG(job->name, " encoding");
        const auto start = std::chrono::steady_clock::now();
        job->encode();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        KST_DEBUG(job->name, " encoding took ", took.count(), "ms");
    } catch (...) {
        // The job's future is already queued at the writer, which writes in dispatch order and
        // would otherwise wait for it for ever.
        fail(*job, std::current_exception());
        throw;
    }
    return job;
}

void ExporterJobEncoder::flush() const
{
    while (count_ != 0 && !error_)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}
