/*
 * Collects posted events under one mutex; events() returns a copy, so a reader never sees the list
 * while another thread posts.
 */
#include "hosts/premiere/event_list.h"

#include <utility>

namespace premiere_host {

void EventList::post(HostEvent event)
{
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(std::move(event));
}

std::vector<HostEvent> EventList::events() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
}

} // namespace premiere_host
