/*
 * Collects frames from the importer's asynchronous importer with two threads sharing a
 * RequestWindow: an Asker thread initiates a request for each frame in turn while the window has
 * room, and the calling thread waits until frame i is asked, fetches it, hands it on and marks it
 * collected, which frees room for the asker. The Asker is destroyed, stopping the window and
 * joining its thread, before the asynchronous importer is closed.
 */
#include "frames_ahead.h"

#include "request_window.h"

#include "hosts/premiere/async_importer_driver.h"

#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Asks for every frame in turn while there is room; stops at the first refusal.
void askAhead(premiere_host::AsyncImporterDriver& async, const ImportedMovie& movie, RequestWindow& window,
              int64_t first, int64_t count)
{
    for (int64_t i = 0; i < count; ++i) {
        // A false answer ends the asking without a request for this frame.
        if (!window.waitForRoom(i))
            return;
        imFrameFormat wanted = movie.frameFormat();
        const int32_t answer = async.initiate(movie.timeOf(first + i), wanted);
        if (answer != aiResult_None) {
            // The refusal goes to the window with the frame's number, and no later frame is asked
            // for.
            window.failed(i, "could not ask for frame " + std::to_string(first + i) + " (importer answer " +
                                 std::to_string(answer) + ")");
            return;
        }
        window.asked();
    }
}

// The asking thread, stopped and joined on every way out of the collection.
class Asker {
public:
    Asker(premiere_host::AsyncImporterDriver& async, const ImportedMovie& movie, RequestWindow& window,
          int64_t first, int64_t count)
        : window_(window), thread_([&async, &movie, &window, first, count] {
              askAhead(async, movie, window, first, count);
          })
    {
    }
    ~Asker()
    {
        // Stopping first lets an asker waiting for room end, so the join returns even when
        // collection left early through an exception.
        window_.stop();
        thread_.join();
    }
    Asker(const Asker&) = delete;
    Asker& operator=(const Asker&) = delete;

private:
    RequestWindow& window_;
    std::thread thread_;
};

} // namespace

void readFramesAhead(ImportedMovie& movie, premiere_host::ImporterDriver& importer, int64_t first, int64_t count,
                     int64_t ahead, const premiere_host::Rgba16Rows& rows, const std::function<void()>& collected)
{
    // An out-parameter the constructor fills with the importer's answer; it stays -1 unless set.
    int32_t created = -1;
    // Closed after the asking thread has been joined: the two are made in this order.
    premiere_host::AsyncImporterDriver async(importer, created);
    if (created != imResult_None)
        throw std::runtime_error("the importer made no asynchronous importer (importer answer " +
                                 std::to_string(created) + ")");
    RequestWindow window(ahead);
    {
        // The inner scope ends the asking thread before close is called below.
        const Asker asker(async, movie, window, first, count);
        for (int64_t i = 0; i < count; ++i) {
            window.waitAsked(i);
            PPixHand frame = nullptr;
            const int32_t answer = async.getFrame(movie.timeOf(first + i), frame);
            // Per the header, takeFrame throws when the answer carries no frame, which leaves the
            // loop and destroys the Asker.
            movie.takeFrame(first + i, answer, frame, rows);
            window.collected();
            collected();
        }
    }
    // The explicit close lets its answer be checked on the normal way out.
    if (const int32_t closed = async.close(); closed != aiResult_None)
        throw std::runtime_error("the importer did not close its asynchronous importer (importer answer " +
                                 std::to_string(closed) + ")");
}
