/*
 * Keeps the futures of dispatched jobs in dispatch order and writes their samples one at a time.
 * enqueueWrite and writeOldest share only queueMutex_, so the dispatching thread can queue a
 * future while a worker holds writeMutex_ and waits on an older one. The meter times each
 * movie-writer call, giving the utilisation that decides whether the worker pool may grow.
 */
#include "session/exporter_job_writer.h"

#include "codec_registration/logging.h"

#include <stdexcept>
#include <utility>

namespace {


} // namespace

ExporterJobWriter::ExporterJobWriter(std::unique_ptr<MovieWriter> movieWriter) : movieWriter_(std::move(movieWriter))
{
}

void ExporterJobWriter::enqueueWrite(std::future<ExportJobPtr> future)
{
    std::lock_guard<std::mutex> lock(queueMutex_);
    futures_.push_back(std::move(future));
}

double ExporterJobWriter::utilisation() const
{
    return meter_.value();
}

ExportJobPtr ExporterJobWriter::write()
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (failed_)
        return nullptr;
    try {
        return writeOldest();
    } catch (...) {
        failed_ = true;
        throw;
    }
}

ExportJobPtr ExporterJobWriter::writeOldest()
{
    std::future<ExportJobPtr> oldest;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (futures_.empty())
            return nullptr;
        oldest = std::move(futures_.front());
        futures_.pop_front();
    }
    // Waits with the write lock held: a later job's worker queues behind this one.
    ExportJobPtr job = oldest.get();
    // A job passed to fail() arrives with the failed type; its name becomes the error's message,
    // and write then marks the writer failed, so no later sample is written.
    if (job->type() == kFailedJobType)
        throw std::runtime_error(job->name);
    KST_DEBUG(job->name, " writing");

    meter_.start();
    const EncodeOutput& output = job->output;
    if (job->type() == kVideoJobType)
        movieWriter_->writeVideoFrame(output.bytes.data(), output.bytes.size());
    else
        movieWriter_->writeAudioFrame(output.bytes.data(), output.bytes.size(), job->time);
    const std::chrono::duration<double, std::milli> took = meter_.finish();
    KST_DEBUG(job->name, " writing took ", took.count(), "ms  utilisation=", meter_.value());
    return job;
}

void ExporterJobWriter::close()
{
    std::lock_guard<std::mutex> lock(writeMutex_);
    if (!failed_) {
        movieWriter_->flush();
        movieWriter_->writeTrailer();
    }
    movieWriter_->close();
}
