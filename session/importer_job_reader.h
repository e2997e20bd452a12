#pragma once

#include "movie/movie_reader.h"
#include "session/import_job.h"
#include "session/utilisation_meter.h"

#include <memory>
#include <mutex>
#include <vector>

// The requests waiting to be read, and the movie reader they are read from. One thread reads at a
// time; the others pass by instead of waiting.
class ImporterJobReader {
public:
    explicit ImporterJobReader(std::unique_ptr<MovieReader> movieReader);

    // Queues a request. On failure the request is left with the caller.
    void push(ImportJobPtr&& job);
    // The waiting request with the lowest frame (the earliest of equals), its sample read into its
    // input, or marked failed when the read threw. Empty when nothing waits or another thread is
    // reading.
    ImportJobPtr read();
    // Smoothed share of the time spent reading, 1.0 before the first read.
    double utilisation() const { return meter_.value(); }
    // Drops the waiting requests, releasing their callbacks, and closes the movie. Requests read
    // afterwards fail.
    void close();

private:
    std::mutex mutex_;
    bool failed_ = false;  // taking a request threw
    std::vector<ImportJobPtr> jobs_;
    std::unique_ptr<MovieReader> movieReader_;
    UtilisationMeter meter_;  // a failed read leaves it as it was
};
