#pragma once

#include "platform/premiere_sdk/pr_types.h"

#include <optional>

namespace premiere_host {

// Ticks per sample frame at a whole sample rate that the host's tick count divides; nullopt for any
// other rate.
std::optional<prTime> ticksPerAudioSample(float sampleRate);

} // namespace premiere_host
