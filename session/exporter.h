#pragma once

#include "codec_registration/codec_registry.h"
#include "codec_registration/exporter_configuration.h"
#include "movie/movie_writer.h"
#include "session/export_jobs.h"
#include "session/exporter_job_encoder.h"
#include "session/exporter_job_writer.h"
#include "session/exporter_worker.h"
#include "session/free_list.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>

// The export session of one movie: frames and audio chunks come in from the host's thread in
// presentation order, are encoded on a pool of worker threads and reach the movie in the order
// they were dispatched, whatever order the workers finish in. The dispatching thread is throttled
// while enough work is queued, and the pool grows while the movie writer has time to spare.
//
// The frames in flight are bounded: at most a few frames of 1080p (at least two frames) are held
// between their dispatch and the writing of their samples; the host waits for the next one.
//
// All calls come from one host thread at a time. Dispatching after `close` is refused.
class Exporter {
public:
    // Takes an encoder and a movie writer whose header is written; the worker pool follows the
    // "exporter" settings of the configuration file.
    Exporter(EncoderPtr encoder, std::unique_ptr<MovieWriter> movieWriter);
    // The same with the worker pool given, made usable by usableWorkers(): at least one worker,
    // a negative maximum standing for the hardware threads plus one, both within workerCeiling(),
    // and no more workers to start with than the maximum. What the settings file's values lose so
    // is said once per process when the logger starts, not here.
    Exporter(EncoderPtr encoder, std::unique_ptr<MovieWriter> movieWriter, const ExporterConfiguration& workers);
    // Closes, dropping any failure.
    ~Exporter();
    Exporter(const Exporter&) = delete;
    Exporter& operator=(const Exporter&) = delete;

    // One rendered frame; `time` counts frames and must grow from call to call. hostFormat 0 means
    // the encoder's own format. Returns once the pixels have been copied. Throws "plugin fault:
    // frames delivered out of order", "error while exporting" once a worker has failed, or the
    // encoder job's own failure to copy the pixels (the frame is then left out).
    void dispatchVideo(int64_t time, const uint8_t* pixels, size_t rowBytes, uint32_t hostFormat) const;
    // One chunk of interleaved PCM whose first sample frame is `time`. Throws "error while
    // exporting" once a worker has failed.
    void dispatchAudio(int64_t time, const uint8_t* data, size_t bytes) const;
    // Adds one worker when the pool is below its limit and the writer is not saturated.
    bool expandWorkerPoolToCapacity() const;
    // Drains the pipeline and finishes the movie; later calls do nothing. Throws what finishing
    // the movie threw, or "error writing" when a worker failed during the session.
    void close();

    size_t workerCount() const;
    int maxWorkers() const;

private:
    // Waits while the encode queue is full, growing the pool when it may; then refuses when a
    // worker has failed.
    void throttle() const;
    // Waits while every video job the session may make is in flight; then refuses when a worker
    // has failed.
    void waitForVideoJob() const;
    // Queues the job's future at the writer, then the job itself for a worker.
    void queue(ExportJobPtr job) const;
    void startWorker() const;

    bool closed_ = false;
    mutable std::optional<int64_t> lastVideoTime_;
    int maxWorkers_ = 0;
    mutable std::atomic<bool> error_{false};
    EncoderPtr encoder_;
    size_t maxVideoJobs_;  // frames in flight: enough to keep the machine busy, bounded in memory
    mutable FreeList<ExportJobBase> videoJobs_;
    mutable FreeList<ExportJobBase> audioJobs_;
    mutable ExporterJobEncoder encodeQueue_;
    mutable ExporterJobWriter writer_;
    mutable std::list<std::unique_ptr<ExporterWorker>> workers_;
};
