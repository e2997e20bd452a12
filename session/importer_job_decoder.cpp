/*
 * Keeps the requests that have been read in a mutex-guarded vector, and a FreeList of decoder jobs
 * that the Decoder builds. push appends a request and raises the atomic count. decode takes the
 * lowest-frame request under the lock, then lends it a job and decodes outside the lock, so
 * workers decode in parallel. A thrown decode becomes a failed mark and a quiet log line.
 * dropWaiting swaps the vector out under the lock and releases the requests after the lock is
 * gone.
 */
#include "session/importer_job_decoder.h"

#include "session/importer_queue_order.h"
#include "session/quiet_log.h"

#include "codec_registration/logging.h"

#include <exception>

// The lambda holds the decoder by reference, so every later grow calls back into it.
ImporterJobDecoder::ImporterJobDecoder(Decoder& decoder) : decoderJobs_([&decoder] { return decoder.create(); }) {}

void ImporterJobDecoder::addDecoderJob()
{
    decoderJobs_.grow();
}

void ImporterJobDecoder::lendDecoderJob(ImportJobImpl& job)
{
    job.decoderJob = decoderJobs_.allocate();
}

void ImporterJobDecoder::push(ImportJobPtr&& job)
{
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    ++count_;
}

void ImporterJobDecoder::dropWaiting()
{
    std::vector<ImportJobPtr> waiting;
    {
        std::lock_guard lock(mutex_);
        waiting.swap(jobs_);
        // Reset together with the swap, so nDecodeJobs never counts requests that have already
        // been taken away.
        count_ = 0;
    }
    dropRequests(std::move(waiting));
}

ImportJobPtr ImporterJobDecoder::decode()
{
    ImportJobPtr job;
    {
        std::lock_guard lock(mutex_);
        job = takeLowestFrame(jobs_);
        // Lowered only when a request was actually taken, so an empty queue leaves the count at
        // zero.
        if (job)
            --count_;
    }
    if (!job)
        return nullptr;
    // A job is lent even to a request whose read failed, because delivery hands onFailed the
    // request's decoderJob.
    lendDecoderJob(*job);
    if (!job->failed) {
        try {
            job->decoderJob->decode(job->input.bytes);
        } catch (const std::exception& error) {
            // The request only learns that its frame failed; the log says why, when it can. Marked
            // first: a line the log cannot take must not cost the request its answer.
            job->failed = true;
            logQuietly([&] { KST_ERROR("frame ", job->frame, " not decoded - ", error.what()); });
        } catch (...) {
            job->failed = true;
            logQuietly([&] { KST_ERROR("frame ", job->frame, " not decoded"); });
        }
    }
    return job;
}
