#pragma once

#include "plugin/premiere/async_importer/async_frame_request.h"
#include "plugin/premiere/importer/adobe_importer_api.h"

#include "platform/premiere_sdk/pr_importer.h"
#include "session/importer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// The asynchronous importer of one open file, as Premiere Pro plays and scrubs through it: a frame
// is asked for ahead of time (initiate), decoded in the background by an import session over a
// reader of its own, and handed over when the host asks for it (get). Frame buffers are made on
// the initiating thread; a worker writes the picture straight into its buffer.
//
// Initiates may come from one host thread while gets and flushes come from others; destruction
// (aiClose) must not overlap any other call.
class AsyncImporter {
public:
    // The session's reader is the importer's own second stream on the file, its decoder made for
    // frames of width x height. Throws "no Time suite", "no PPix Creator suite" or "no PPix suite"
    // when the host lacks what frames need.
    AsyncImporter(std::unique_ptr<AdobeImporterAPI> suites, std::unique_ptr<Importer> importer, int width,
                  int height, int32_t rateNumerator, int32_t rateDenominator);
    // Stops the session first, so that no worker writes into a frame buffer any more, then disposes
    // the frame buffer of every request still pending, then releases the suites.
    ~AsyncImporter();
    AsyncImporter(const AsyncImporter&) = delete;
    AsyncImporter& operator=(const AsyncImporter&) = delete;

    // Makes a frame buffer for the frame at the record's time and has the session decode into it.
    // Answers 0 once the request is pending, 2 (nothing logged) when it cannot be: the frame
    // buffer is disposed and nothing is filed. The record's output frame is not written.
    int32_t OnInitiateAsyncRead(imSourceVideoRec& video);
    // Takes the pending request for the frame at the record's time and waits for its result: 0 and
    // the frame buffer in the record's output, the host's from then on; 3 after disposing it when
    // reading or decoding failed; 3 and a null output when no such request is pending. Throws for a
    // record it cannot serve.
    int32_t OnGetFrame(imSourceVideoRec& video);
    // Waits for every pending request and disposes its frame buffer, each once. Answers 0.
    int32_t OnFlush();

    // The frame shown at `time`, in a clock of ticksPerSecond.
    int64_t convertTimeToFrame(int64_t time, int64_t ticksPerSecond) const;

private:
    int frameAt(prTime time) const;
    // Throws when the request cannot be made or the session refuses it; then nothing is filed.
    void initiate(imSourceVideoRec& video);
    // Takes the first pending request for the frame out of the list, swapping the last into its
    // place; empty when there is none.
    std::unique_ptr<AsyncFrameRequest> takePending(int32_t frame);

    std::unique_ptr<AdobeImporterAPI> suites_;
    std::unique_ptr<Importer> importer_;
    int width_;
    int height_;
    int32_t rateNumerator_;
    int32_t rateDenominator_;
    // The session takes requests from one thread at a time; this also keeps room in the pending
    // list for the request being initiated.
    std::mutex initiating_;
    std::mutex mutex_;  // the pending list's only
    std::vector<std::unique_ptr<AsyncFrameRequest>> pending_;
};

// The asynchronous importer's entry; the host receives its address from the creation record.
// Answers as each selector's operation does, 1 for cancel and for selectors it does not know, and 2
// for anything thrown, which it logs.
int32_t xAsyncImportEntry(int32_t selector, void* param);
