#pragma once

#include "codec_registration/codec_registry.h"
#include "movie/movie_reader.h"
#include "session/import_job.h"
#include "session/importer_job_decoder.h"
#include "session/importer_job_reader.h"
#include "session/importer_worker.h"

#include <atomic>
#include <list>
#include <memory>

// The import session: answers frame requests asynchronously. Workers read each requested frame's
// sample from the movie (one at a time), decode it (all at once) and call exactly one of the
// request's callbacks; pending requests are served lowest frame number first at both stages.
// No read-ahead, no cache of decoded frames, no logging. Each worker brings a decoder job to a pool
// that the decodes borrow from, so the frames' decoding memory is bounded by the decodes that ran
// at once, however many requests wait.
//
// What the session guarantees its owner: once close() has returned or thrown (destruction closes
// first), no callback is running, none will run, and the session holds no callback any more. So the
// owner closes or destroys the session before anything the callbacks use goes away, whatever the
// way out (a failed frame, an exception); a callback never closes or destroys its own session.
//
// requestFrame, close and destruction come from one host thread at a time.
class Importer {
public:
    // Starts min(5, maxWorkers) workers; the pool may grow to maxWorkers. Throws "no decoder", or
    // what making a decoder job throws.
    Importer(std::unique_ptr<MovieReader> reader, DecoderPtr decoder, int maxWorkers = defaultMaxWorkers());
    // Closes, swallowing any failure.
    ~Importer();
    Importer(const Importer&) = delete;
    Importer& operator=(const Importer&) = delete;

    // Queues a request and returns, after waiting while the decode queue is full. Once it returns,
    // exactly one of the callbacks will run on a worker, unless the session is closed first.
    // Throws "error while Importing" once a worker failed, and refuses requests after close; a
    // refused request's callbacks are let go before it throws.
    void requestFrame(int frame, FrameCallback onDecoded, FrameCallback onFailed);
    // Starts one more worker while below the maximum and the reader is not saturated.
    bool expandWorkerPoolToCapacity();
    // Once: stops the workers after their deliveries in progress, drops the requests still queued
    // without a callback (releasing the callbacks), and closes the movie. Throws "error on close"
    // when a worker failed, after all that.
    void close();

    size_t workerCount() const { return workers_.size(); }
    // The number of hardware threads plus one.
    static int defaultMaxWorkers();

private:
    // A worker and the decoder job it brings.
    void addWorker();

    bool closed_ = false;
    int maxWorkers_;
    std::atomic<bool> error_{false};
    DecoderPtr decoder_;
    FreeList<ImportJobImpl> jobs_;
    ImporterJobReader reader_;
    ImporterJobDecoder decodeQueue_;
    std::list<std::unique_ptr<ImporterWorker>> workers_;
};
