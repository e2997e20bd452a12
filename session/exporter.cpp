#include "session/exporter.h"

#include "codec_registration/configuration.h"
#include "codec_registration/logging.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr auto kPollSleep = std::chrono::milliseconds(2);
constexpr double kSaturatedWriter = 0.99;

// Each video job holds a whole frame, and the encoder's working memory for it, from its dispatch
// until its sample is written. A few frames of 1080p in flight keep every core busy, since each
// frame's encode is spread over them; more would take memory and give no speed. So the session
// makes no more video jobs than hold this many pixels, and at least two.
constexpr uint64_t kPixelsInFlight = 3 * 1920 * 1080;

size_t videoJobLimit(const Encoder& encoder)
{
    const FrameDef& frame = encoder.parameters().frameDef;
    const uint64_t pixels = uint64_t(std::max(frame.width, 1)) * uint64_t(std::max(frame.height, 1));
    return size_t(std::max<uint64_t>(2, kPixelsInFlight / pixels));
}

ExporterConfiguration configuredWorkers()
{
    return exporterConfigurationFrom(kst::config());
}

} // namespace

Exporter::Exporter(EncoderPtr encoder, std::unique_ptr<MovieWriter> movieWriter)
    : Exporter(std::move(encoder), std::move(movieWriter), configuredWorkers())
{
}

Exporter::Exporter(EncoderPtr encoder, std::unique_ptr<MovieWriter> movieWriter, const ExporterConfiguration& workers)
    : encoder_(std::move(encoder)),
      maxVideoJobs_(videoJobLimit(*encoder_)),
      videoJobs_([this] { return std::make_unique<VideoExportJob>(encoder_->create()); }),
      audioJobs_([] { return std::make_unique<AudioExportJob>(); }),
      encodeQueue_(error_),
      writer_(std::move(movieWriter))
{
    // Built here, not by the first worker, so that the host's thread is the one named "main". The
    // logger says once what of the settings was changed below; every session changes it alike.
    kst::Logger::theLogger();
    const ExporterConfiguration usable = usableWorkers(workers);
    maxWorkers_ = usable.maxWorkers;
    for (int i = 0; i < usable.initialWorkers; ++i)
        startWorker();
    KST_INFO("worker threads");
    KST_INFO("  initial: ", workers_.size());
    KST_INFO("  maximum: ", maxWorkers_);
}

Exporter::~Exporter()
{
    try {
        close();
    } catch (...) {
    }
}

void Exporter::startWorker() const
{
    const std::string name = "worker" + std::to_string(workers_.size());
    workers_.push_back(std::make_unique<ExporterWorker>(error_, encodeQueue_, writer_, name));
}

size_t Exporter::workerCount() const
{
    return workers_.size();
}

int Exporter::maxWorkers() const
{
    return maxWorkers_;
}

bool Exporter::expandWorkerPoolToCapacity() const
{
    if (int64_t(workers_.size()) >= maxWorkers_ || writer_.utilisation() >= kSaturatedWriter)
        return false;
    startWorker();
    KST_INFO("expanded worker pool to ", workers_.size());
    return true;
}

void Exporter::throttle() const
{
    for (;;) {
        const int64_t limit = std::max<int64_t>(1, int64_t(workers_.size()) - 1);
        if (int64_t(encodeQueue_.nEncodeJobs()) < limit || expandWorkerPoolToCapacity() || error_)
            break;
        std::this_thread::sleep_for(kPollSleep);
    }
    if (error_)
        throw std::runtime_error("error while exporting");
}

void Exporter::waitForVideoJob() const
{
    while (!videoJobs_.canAllocateWithin(maxVideoJobs_) && !error_)
        std::this_thread::sleep_for(kPollSleep);
    if (error_)
        throw std::runtime_error("error while exporting");
}

void Exporter::queue(ExportJobPtr job) const
{
    job->promise = std::promise<ExportJobPtr>();
    writer_.enqueueWrite(job->promise.get_future());
    try {
        encodeQueue_.push(std::move(job));
    } catch (...) {
        // The future is queued already; the writer must not wait for it for ever.
        fail(*job, std::current_exception());
        throw;
    }
}

void Exporter::dispatchVideo(int64_t time, const uint8_t* pixels, size_t rowBytes, uint32_t hostFormat) const
{
    if (closed_)
        throw std::runtime_error("error while exporting");
    if (!lastVideoTime_) {
        lastVideoTime_ = time;
    } else if (*lastVideoTime_ >= time) {
        throw std::runtime_error("plugin fault: frames delivered out of order");
    } else {
        ++*lastVideoTime_;
    }

    const Clock::time_point throttleStart = Clock::now();
    throttle();
    waitForVideoJob();
    ExportJobPtr job = videoJobs_.allocate();
    job->name = "video@" + std::to_string(time);
    KST_DEBUG(job->name, " throttling took ", Milliseconds(Clock::now() - throttleStart).count(), "ms");
    job->time = time;

    // The pixels are copied before the job's future is queued: a copy that fails then leaves
    // nothing behind for the writer to wait for.
    const Clock::time_point copyStart = Clock::now();
    static_cast<VideoExportJob&>(*job).encoderJob->copyExternalToLocal(pixels, rowBytes, hostFormat);
    KST_DEBUG(job->name, " queuing took ", Milliseconds(Clock::now() - copyStart).count(), "ms");
    queue(std::move(job));
}

void Exporter::dispatchAudio(int64_t time, const uint8_t* data, size_t bytes) const
{
    if (closed_)
        throw std::runtime_error("error while exporting");
    throttle();
    ExportJobPtr job = audioJobs_.allocate();
    job->name = "audio@" + std::to_string(time);
    job->time = time;
    job->output.bytes.assign(data, data + bytes);
    queue(std::move(job));
}

void Exporter::close()
{
    if (closed_)
        return;
    KST_INFO("closing export session - final worker pool size ", workers_.size());
    closed_ = true;
    encodeQueue_.flush();
    // Each worker, in the order of creation, finishes the job in hand (writing one sample) and is
    // joined.
    std::list<std::unique_ptr<ExporterWorker>> stopping = std::move(workers_);
    workers_.clear();
    while (!stopping.empty())
        stopping.pop_front();
    writer_.close();
    if (error_)
        throw std::runtime_error("error writing");
}
