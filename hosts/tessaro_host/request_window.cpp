/*
 * Keeps the asker at most `ahead` requests beyond the collector under one mutex; every change
 * notifies all waiters, since both sides wait on the one condition for different things.
 */
#include "request_window.h"

#include <algorithm>
#include <stdexcept>

// At least one outstanding request, so an `ahead` of zero or less cannot block the asker for good.
RequestWindow::RequestWindow(int64_t ahead) : ahead_(std::max<int64_t>(ahead, 1)) {}

bool RequestWindow::waitForRoom(int64_t index)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || index - collected_ < ahead_; });
    return !stopped_;
}

void RequestWindow::asked()
{
    std::lock_guard lock(mutex_);
    ++asked_;
    changed_.notify_all();
}

void RequestWindow::failed(int64_t index, std::string why)
{
    std::lock_guard lock(mutex_);
    failure_.emplace(index, std::move(why));
    changed_.notify_all();
}

void RequestWindow::waitAsked(int64_t index)
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return asked_ > index || (failure_ && failure_->first <= index); });
    // Woken by a failure at or before this index rather than by an ask: its reason is thrown.
    if (asked_ <= index)
        throw std::runtime_error(failure_->second);
}

void RequestWindow::collected()
{
    std::lock_guard lock(mutex_);
    ++collected_;
    changed_.notify_all();
}

void RequestWindow::stop()
{
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}
