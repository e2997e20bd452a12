#include "session/exporter_job_writer.h"

#include "codec_registration/logging.h"

#include <utility>

namespace {

constexpr double kNewestWeight = 0.9;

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
    return utilisation_;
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
    KST_DEBUG(job->name, " writing");

    if (lastEnd_ == Clock::time_point{})
        lastEnd_ = Clock::now();
    start_ = Clock::now();
    const EncodeOutput& output = job->output;
    if (job->type() == kVideoJobType)
        movieWriter_->writeVideoFrame(output.bytes.data(), output.bytes.size());
    else
        movieWriter_->writeAudioFrame(output.bytes.data(), output.bytes.size(), job->time);

    const Clock::time_point now = Clock::now();
    const Clock::duration busy = now - start_;
    const Clock::duration span = now - lastEnd_;
    if (now != lastEnd_) {
        utilisation_ = utilisation_ * (1 - kNewestWeight) +
                       kNewestWeight * double(busy.count()) / double(span.count());
    }
    lastEnd_ = now;
    const std::chrono::duration<double, std::milli> took = busy;
    KST_DEBUG(job->name, " writing took ", took.count(), "ms  utilisation=", utilisation_.load());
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
