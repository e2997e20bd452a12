/*
 * Keeps the exported sequence's properties as typed values in a map keyed by property key, behind
 * one mutex so any thread may set, remove or read them. The typed setters build a prTypedValue and
 * pass it through set, so every write takes the lock in one place.
 */
#include "hosts/premiere/export_source.h"

namespace premiere_host {

ExportSource::ExportSource()
{
    setInt32(exSourceInfo_VideoWidth, 1920);
    setInt32(exSourceInfo_VideoHeight, 1080);
    // A twenty-fifth of the host's ticks per second as the frame duration gives 25 frames per
    // second.
    setInt64(exSourceInfo_VideoFrameDuration, kPrTicksPerSecond / 25);
    setInt32(exSourceInfo_VideoFieldType, prFieldType_None);
    setInt32(exSourceInfo_PixelAspectNumerator, 1);
    setInt32(exSourceInfo_PixelAspectDenominator, 1);
}

void ExportSource::set(int32_t key, const prTypedValue& value)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Replaces any earlier value for the key.
    properties_[key] = value;
}

void ExportSource::setInt32(int32_t key, int32_t value)
{
    prTypedValue typed{};
    typed.type = prValueType_Int32;
    typed.value.int32Value = value;
    set(key, typed);
}

void ExportSource::setInt64(int32_t key, int64_t value)
{
    prTypedValue typed{};
    typed.type = prValueType_Int64;
    typed.value.int64Value = value;
    set(key, typed);
}

void ExportSource::remove(int32_t key)
{
    std::lock_guard<std::mutex> lock(mutex_);
    properties_.erase(key);
}

bool ExportSource::get(int32_t key, prTypedValue& value) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = properties_.find(key);
    if (found == properties_.end())
        return false;
    // Copied out only on a hit; for an absent key, value is left as the caller had it.
    value = found->second;
    return true;
}

} // namespace premiere_host
