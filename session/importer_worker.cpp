#include "session/importer_worker.h"

#include <chrono>

namespace {

void sleepFor(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

ImporterWorker::ImporterWorker(std::atomic<bool>& error, ImporterJobReader& reader, ImporterJobDecoder& decodeQueue)
    : error_(error), decodeQueue_(decodeQueue), reader_(reader)
{
    thread_ = std::thread([this] { run(); });
}

ImporterWorker::~ImporterWorker()
{
    stop_ = true;
    thread_.join();
}

void ImporterWorker::run()
{
    while (!stop_) {
        ImportJobPtr job;
        try {
            job = reader_.read();
        } catch (...) {
            error_ = true;
        }
        if (!job) {
            sleepFor(2);
            continue;
        }
        handOn(std::move(job));
    }
}

void ImporterWorker::handOn(ImportJobPtr&& job)
{
    try {
        decodeQueue_.push(std::move(job));
    } catch (...) {
        // The request is still here: it gets its one callback all the same.
        error_ = true;
        job->failed = true;
        decodeQueue_.lendDecoderJob(*job);
        deliver(*job);
        return;
    }
    // Every worker takes one request for each it queued, so one is always waiting here; the
    // repetition only guards against a queue that failed to hand one out.
    do {
        ImportJobPtr done;
        try {
            done = decodeQueue_.decode();
        } catch (...) {
            error_ = true;
        }
        if (done) {
            deliver(*done);
            return;  // the request goes back to its pool
        }
        sleepFor(1);
    } while (!stop_);
}

void ImporterWorker::deliver(ImportJobImpl& job)
{
    try {
        if (job.failed)
            job.onFailed(*job.decoderJob);
        else
            job.onDecoded(*job.decoderJob);
    } catch (...) {
        error_ = true;
    }
    releaseCallbacks(job);
}
