#pragma once

#include "session/importer_job_decoder.h"
#include "session/importer_job_reader.h"

#include <atomic>
#include <thread>

// One thread of the import session: reads the lowest waiting request, queues it for decoding,
// then decodes and delivers the lowest request waiting there, so that it delivers exactly one
// result for each request it read. A callback that throws sets the session's error flag; the
// worker goes on serving, so that no accepted request is left without its callback.
class ImporterWorker {
public:
    // Starts the thread at once.
    ImporterWorker(std::atomic<bool>& error, ImporterJobReader& reader, ImporterJobDecoder& decodeQueue);
    // Stops after the delivery in progress and joins.
    ~ImporterWorker();
    ImporterWorker(const ImporterWorker&) = delete;
    ImporterWorker& operator=(const ImporterWorker&) = delete;

private:
    void run();
    void handOn(ImportJobPtr&& job);
    void deliver(ImportJobImpl& job);

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool>& error_;
    ImporterJobDecoder& decodeQueue_;
    ImporterJobReader& reader_;
};
