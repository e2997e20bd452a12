#include "plugin/premiere/selector_barrier.h"

#include "codec_registration/logging.h"

void logEscapedException(const char* prefix, const char* text) noexcept
{
    try {
        KST_ERROR(prefix, text);
    } catch (...) {
        // Nothing may reach the host, not even a failure to log.
    }
}
