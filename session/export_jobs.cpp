#include "session/export_jobs.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

std::string textOf(const std::exception_ptr& failure)
{
    if (!failure)
        return "unknown error";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace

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

FailedExportJob::FailedExportJob(std::string why)
{
    name = std::move(why);
}

int FailedExportJob::type() const
{
    return kFailedJobType;
}

void fail(ExportJobBase& job, std::exception_ptr failure) noexcept
{
    std::promise<ExportJobPtr> promise = std::move(job.promise);
    try {
        ExportJobPtr failed(new FailedExportJob(textOf(failure)), std::default_delete<ExportJobBase>());
        promise.set_value(std::move(failed));
    } catch (...) {
        // Already settled or never given a future: there is no waiter to tell. Without memory for
        // the text, the promise goes unkept, which the waiter learns as a broken promise.
    }
}
