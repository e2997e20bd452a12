#pragma once

#include <atomic>
#include <chrono>

// How much of the wall time one stage (the movie writer, the movie reader) is busy, smoothed over
// its recent stretches: each finished stretch weighs 0.9 against the history's 0.1. Reads 1.0
// until the first stretch has finished, so that a pool does not grow before the stage has run.
// Starts and finishes come from one thread at a time; the value may be read from any.
class UtilisationMeter {
public:
    using Clock = std::chrono::steady_clock;

    void start()
    {
        if (lastEnd_ == Clock::time_point{})
            lastEnd_ = Clock::now();
        start_ = Clock::now();
    }

    // Ends the stretch that start() began; answers how long it was busy.
    Clock::duration finish()
    {
        const Clock::time_point now = Clock::now();
        const Clock::duration busy = now - start_;
        if (now != lastEnd_) {
            const Clock::duration span = now - lastEnd_;
            utilisation_ = utilisation_ * (1 - kNewestWeight) +
                           kNewestWeight * double(busy.count()) / double(span.count());
        }
        lastEnd_ = now;
        return busy;
    }

    double value() const { return utilisation_; }

private:
    static constexpr double kNewestWeight = 0.9;

    Clock::time_point lastEnd_{};
    Clock::time_point start_{};
    std::atomic<double> utilisation_{1.0};
};
