#pragma once

#include "platform/premiere_sdk/pr_export_params.h"

#include <cstdint>
#include <map>
#include <mutex>

namespace premiere_host {

// The sequence being exported, as the Export Info suite describes it: properties by key. It
// starts as a 1920 x 1080 progressive sequence of square pixels at 25 frames per second.
class ExportSource {
public:
    ExportSource();

    void set(int32_t key, const prTypedValue& value);
    void setInt32(int32_t key, int32_t value);
    void setInt64(int32_t key, int64_t value);
    void remove(int32_t key);
    // False for a key the source does not have.
    bool get(int32_t key, prTypedValue& value) const;

private:
    mutable std::mutex mutex_;
    std::map<int32_t, prTypedValue> properties_;
};

} // namespace premiere_host
