#include "session/importer.h"

#include "codec_registration/exporter_configuration.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

Decoder& required(const DecoderPtr& decoder)
{
    if (!decoder)
        throw std::runtime_error("no decoder");
    return *decoder;
}

} // namespace

int Importer::defaultMaxWorkers()
{
    return automaticMaxWorkers();
}

Importer::Importer(std::unique_ptr<MovieReader> reader, DecoderPtr decoder, int maxWorkers)
    : maxWorkers_(std::max(maxWorkers, 1)),
      decoder_(std::move(decoder)),
      jobs_([] { return std::make_unique<ImportJobImpl>(); }),
      reader_(std::move(reader)),
      decodeQueue_(required(decoder_))
{
    for (int i = 0; i < std::min(5, maxWorkers_); ++i)
        addWorker();
}

void Importer::addWorker()
{
    // The worker's decoder job is made first, on this thread: a failure to make it reaches the
    // caller, and no worker ever finds the pool empty.
    decodeQueue_.addDecoderJob();
    workers_.push_back(std::make_unique<ImporterWorker>(error_, reader_, decodeQueue_));
}

Importer::~Importer()
{
    try {
        close();
    } catch (...) {
        // Nothing leaves a destructor.
    }
}

void Importer::requestFrame(int frame, FrameCallback onDecoded, FrameCallback onFailed)
{
    // Workers are gone after close: a request queued then would never get its callback.
    if (closed_)
        throw std::runtime_error("error while Importing");
    for (;;) {
        // A single worker still lets one request wait for it, or nothing would ever be queued.
        const uint64_t limit = std::max<uint64_t>(workers_.size(), 2) - 1;
        if (decodeQueue_.nDecodeJobs() < limit || error_ || expandWorkerPoolToCapacity())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (error_)
        throw std::runtime_error("error while Importing");

    ImportJobPtr job = jobs_.allocate();
    job->frame = frame;
    job->onDecoded = std::move(onDecoded);
    job->onFailed = std::move(onFailed);
    job->failed = false;
    try {
        reader_.push(std::move(job));
    } catch (...) {
        // Refused: the request goes back to the pool holding nothing of the caller's.
        releaseCallbacks(*job);
        throw;
    }
}

bool Importer::expandWorkerPoolToCapacity()
{
    if (int(workers_.size()) >= maxWorkers_ || reader_.utilisation() >= 0.99)
        return false;
    addWorker();
    return true;
}

void Importer::close()
{
    if (closed_)
        return;
    closed_ = true;
    std::list<std::unique_ptr<ImporterWorker>> stopping = std::move(workers_);
    workers_.clear();
    while (!stopping.empty())
        stopping.pop_front();  // in order of creation, each joined in turn
    // No worker is left: what still waits is dropped, and its callbacks with it.
    reader_.close();
    decodeQueue_.dropWaiting();
    if (error_)
        throw std::runtime_error("error on close");
}
