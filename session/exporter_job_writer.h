#pragma once

#include "movie/movie_writer.h"
#include "session/export_jobs.h"
#include "session/utilisation_meter.h"

#include <deque>
#include <future>
#include <memory>
#include <mutex>

// Hands finished jobs to the movie writer strictly in dispatch order: the dispatching thread
// queues each job's future before the job can be encoded, and every `write` takes the oldest
// future and waits for it. Also measures how much of the time the movie writer is busy.
class ExporterJobWriter {
public:
    explicit ExporterJobWriter(std::unique_ptr<MovieWriter> movieWriter);
    ExporterJobWriter(const ExporterJobWriter&) = delete;
    ExporterJobWriter& operator=(const ExporterJobWriter&) = delete;

    void enqueueWrite(std::future<ExportJobPtr> future);
    // Waits for the oldest queued job and writes its sample; returns the job, whose release gives
    // it back to its pool. Empty when no future is queued, or once a write has failed: the movie
    // writer is not used for samples after that. An exception carried by the future, or thrown
    // by the movie writer, marks the writer failed and goes on to the caller.
    ExportJobPtr write();
    // Smoothed share of wall time spent writing, 1.0 before the first write.
    double utilisation() const;
    // Unless a write failed, flushes the muxer and writes the trailer; then closes the file.
    void close();

private:
    ExportJobPtr writeOldest();

    bool failed_ = false;
    std::mutex writeMutex_;
    std::unique_ptr<MovieWriter> movieWriter_;
    UtilisationMeter meter_;
    std::mutex queueMutex_;
    std::deque<std::future<ExportJobPtr>> futures_;
};
