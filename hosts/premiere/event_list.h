#pragma once

#include "platform/premiere_sdk/pr_types.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace premiere_host {

struct HostEvent {
    prPluginID plugin;
    int32_t type;  // prEventType_*
    std::string title;
    std::string text;
};

// The host's event list, where plug-ins post messages for the user. Any thread may post.
class EventList {
public:
    void post(HostEvent event);
    std::vector<HostEvent> events() const;

private:
    mutable std::mutex mutex_;
    std::vector<HostEvent> events_;
};

} // namespace premiere_host
