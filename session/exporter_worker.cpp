#include "session/exporter_worker.h"

#include "session/quiet_log.h"

#include "codec_registration/logging.h"

#include <chrono>
#include <utility>

namespace {

constexpr auto kIdleSleep = std::chrono::milliseconds(2);
constexpr auto kRetrySleep = std::chrono::milliseconds(1);

} // namespace

ExporterWorker::ExporterWorker(std::atomic<bool>& error, ExporterJobEncoder& queue, ExporterJobWriter& writer,
                               const std::string& name)
    : error_(error), queue_(queue), writer_(writer), name_(name), thread_([this] { run(); })
{
}

ExporterWorker::~ExporterWorker()
{
    stop_ = true;
    thread_.join();
}

void ExporterWorker::run()
{
    logQuietly([&] {
        kst::nameThread(name_);
        KST_DEBUG("starting worker");
    });
    while (!stop_) {
        if (error_) {
            std::this_thread::sleep_for(kRetrySleep);
            continue;
        }
        try {
            if (!exportOne())
                std::this_thread::sleep_for(kIdleSleep);
        } catch (const std::exception& e) {
            // Raised before the line is logged, which may fail: the session must learn of it.
            error_ = true;
            logQuietly([&] { KST_ERROR("error during export job: ", e.what()); });
        } catch (...) {
            error_ = true;
            logQuietly([] { KST_ERROR("unknown error during export job"); });
        }
    }
}

bool ExporterWorker::exportOne()
{
    ExportJobPtr job = queue_.encode();
    if (!job)
        return false;
    // A line the log cannot take must not keep the job from the writer, which waits for it.
    logQuietly([&] { KST_DEBUG("exporting ", job->name); });
    fulfil(std::move(job));
    // Not looking at `stop_`: every job handed on is matched by one sample written.
    writeOne();
    return true;
}

void ExporterWorker::writeOne()
{
    do {
        if (ExportJobPtr written = writer_.write())
            return;  // its release gives it back to its pool
        std::this_thread::sleep_for(kRetrySleep);
    } while (!error_);
}
