#include "session/importer_job_reader.h"

#include "session/importer_queue_order.h"

#include <stdexcept>

ImporterJobReader::ImporterJobReader(std::unique_ptr<MovieReader> movieReader) : movieReader_(std::move(movieReader)) {}

void ImporterJobReader::push(ImportJobPtr&& job)
{
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
}

ImportJobPtr ImporterJobReader::read()
{
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock())
        return nullptr;
    ImportJobPtr job;
    try {
        job = takeLowestFrame(jobs_);
    } catch (...) {
        failed_ = true;
        throw;
    }
    if (!job)
        return nullptr;

    if (lastEnd_ == Clock::time_point{})
        lastEnd_ = Clock::now();
    start_ = Clock::now();
    try {
        if (!movieReader_)
            throw std::runtime_error("movie closed");
        movieReader_->readVideoFrame(job->frame, job->input.bytes);
    } catch (...) {
        job->failed = true;
        return job;
    }
    const Clock::time_point now = Clock::now();
    if (now != lastEnd_) {
        const double busy = double((now - start_).count());
        const double span = double((now - lastEnd_).count());
        utilisation_ = utilisation_ * (1 - 0.9) + 0.9 * busy / span;
    }
    lastEnd_ = now;
    return job;
}

void ImporterJobReader::close()
{
    std::lock_guard lock(mutex_);
    movieReader_.reset();
}
