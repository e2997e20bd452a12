#include "session/importer_job_reader.h"

#include "session/importer_queue_order.h"
#include "session/quiet_log.h"

#include "codec_registration/logging.h"

#include <exception>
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

    meter_.start();
    try {
        if (!movieReader_)
            throw std::runtime_error("movie closed");
        movieReader_->readVideoFrame(job->frame, job->input.bytes);
    } catch (const std::exception& error) {
        // The request only learns that its frame failed; the log says why, when it can. Marked
        // first: a line the log cannot take must not cost the request its answer.
        job->failed = true;
        logQuietly([&] { KST_ERROR("frame ", job->frame, " not read - ", error.what()); });
        return job;
    } catch (...) {
        job->failed = true;
        logQuietly([&] { KST_ERROR("frame ", job->frame, " not read"); });
        return job;
    }
    meter_.finish();
    return job;
}

void ImporterJobReader::close()
{
    std::vector<ImportJobPtr> waiting;
    {
        std::lock_guard lock(mutex_);
        waiting.swap(jobs_);
        movieReader_.reset();
    }
    // Outside the lock: a callback's captures may do anything when they go.
    dropRequests(std::move(waiting));
}
