#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

// The frames a player has asked for and not yet collected, between the thread that asks (at most
// `ahead` outstanding) and the thread that collects them in order. Either side can stop the other:
// a failed request ends the collection at that frame, and a collector that gives up releases the
// asking thread.
class RequestWindow {
public:
    explicit RequestWindow(int64_t ahead);

    // Asking side: waits for room to ask for request `index`; false once the collector stopped.
    bool waitForRoom(int64_t index);
    void asked();
    // Request `index` could not be made; the collector learns of it when it gets there.
    void failed(int64_t index, std::string why);

    // Collecting side: waits until request `index` was asked for. Throws std::runtime_error with
    // the reason when it could not be made.
    void waitAsked(int64_t index);
    void collected();
    // Releases the asking side for good.
    void stop();

private:
    const int64_t ahead_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t asked_ = 0;
    int64_t collected_ = 0;
    bool stopped_ = false;
    std::optional<std::pair<int64_t, std::string>> failure_;
};
