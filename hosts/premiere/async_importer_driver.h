#pragma once

#include "hosts/premiere/importer_driver.h"

#include "platform/premiere_sdk/pr_importer.h"

#include <atomic>
#include <cstdint>

namespace premiere_host {

// An asynchronous importer as a player drives it: created for the driver's open file, asked for
// frames ahead of time from one thread, its frames collected from another, flushed, closed.
// Initiates, gets and flushes may come from different threads; close must not overlap them.
class AsyncImporterDriver {
public:
    // Creates the asynchronous importer for the driver's open file; `created` receives the entry's
    // answer. Without an importer (an answer other than 0) every call answers what it would for a
    // null importer.
    AsyncImporterDriver(ImporterDriver& importer, int32_t& created);
    // Closes the importer unless closed.
    ~AsyncImporterDriver();
    AsyncImporterDriver(const AsyncImporterDriver&) = delete;
    AsyncImporterDriver& operator=(const AsyncImporterDriver&) = delete;

    // Any selector with any parameter.
    int32_t call(int32_t selector, void* param);

    // Asks for the frame shown at `time`; `format` is the frame wanted, and receives what the
    // plug-in writes into it. The plug-in is not to hand over a frame here: `leftInOutput` is what
    // it left in the record's output.
    int32_t initiate(prTime time, imFrameFormat& format, PPixHand* leftInOutput = nullptr);
    // The frame asked for at `time`; the frame, when there is one, is the caller's to dispose.
    int32_t getFrame(prTime time, PPixHand& frame);
    int32_t flush();
    int32_t cancel();
    // aiClose, once.
    int32_t close();

    void* importer() const { return importer_; }

private:
    aiAsyncImporterEntry entry_ = nullptr;
    void* importer_ = nullptr;
    std::atomic<bool> closed_{false};
};

} // namespace premiere_host
