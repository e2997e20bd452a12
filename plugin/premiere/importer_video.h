#pragma once

#include "platform/premiere_sdk/pr_types.h"

#include <cstdint>

// Sets the rectangle's 16-bit fields from left, top, right and bottom.
void prSetRect(prRect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
