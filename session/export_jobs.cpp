#include "session/export_jobs.h"

#include <stdexcept>
#include <utility>

int ExportJobBase::type() const
{
    throw std::runtime_error("no type");
}

void ExportJobBase::encode() {}

VideoExportJob::VideoExportJob(std::unique_ptr<EncoderJob> encoderJob) : encoderJob(std::move(encoderJob)) {}

int VideoExportJob::type() const
{
    return kVideoJobType;
}

void VideoExportJob::encode()
{
    encoderJob->encode(output);
}

int AudioExportJob::type() const
{
    return kAudioJobType;
}

void fulfil(ExportJobPtr job)
{
    std::promise<ExportJobPtr> promise = std::move(job->promise);
    promise.set_value(std::move(job));
}

void fail(ExportJobBase& job, std::exception_ptr failure) noexcept
{
    std::promise<ExportJobPtr> promise = std::move(job.promise);
    try {
        promise.set_exception(std::move(failure));
    } catch (...) {
        // Already settled or never given a future: there is no waiter to tell.
    }
}
