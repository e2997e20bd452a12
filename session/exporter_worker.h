#pragma once

#include "session/exporter_job_encoder.h"
#include "session/exporter_job_writer.h"

#include <atomic>
#include <string>
#include <thread>

// One thread of the export pool: takes a job from the encode queue, encodes it, hands it on
// through its future and then writes one sample (the oldest pending, not necessarily its own).
// A failure is logged and raises the session's error flag; the thread then idles until stopped.
class ExporterWorker {
public:
    // Starts the thread at once; `name` names it in the log.
    ExporterWorker(std::atomic<bool>& error, ExporterJobEncoder& queue, ExporterJobWriter& writer,
                   const std::string& name);
    // Stops and joins. A worker in the middle of a job still hands it on and writes one sample.
    ~ExporterWorker();
    ExporterWorker(const ExporterWorker&) = delete;
    ExporterWorker& operator=(const ExporterWorker&) = delete;

private:
    void run();
    // One pass: false when there was nothing to do.
    bool exportOne();
    void writeOne();

    std::atomic<bool> stop_{false};
    std::atomic<bool>& error_;
    ExporterJobEncoder& queue_;
    ExporterJobWriter& writer_;
    std::string name_;
    std::thread thread_;  // last: started once everything it uses exists
};
