#include "selector_barrier.h"

#include "codec_registration/logging.h"

void logEscapedException(const char* text) noexcept
{
    try {
        KST_ERROR("exception thrown: ", text);
    } catch (...) {
        // Nothing may reach the host, not even a failure to log.
    }
}
