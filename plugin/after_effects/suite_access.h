#pragma once

#include "platform/after_effects_sdk/ae_io.h"

// The basic suite a callback's data carries; null when the host gave no data, which makes every
// suite accessor throw.
inline const SPBasicSuite* basicSuiteOf(const AEIO_InData* inData)
{
    return inData ? inData->basicSuite : nullptr;
}
