/*
 * Sends interleaved integer PCM to the deinterleave instance that matches the movie's sample width
 * and signedness.
 */
#include "plugin/premiere/importer/deinterleave.h"

void deinterleaveSamples(const uint8_t* src, const AudioDef& audio, int64_t frames, float* const* dst)
{
    // Any coding other than kAudioSigned is read as unsigned; widths other than 1, 2 or 4 bytes
    // leave dst untouched.
    const bool isSigned = audio.encoding == kAudioSigned;
    switch (audio.bytesPerSample) {
    case 1:
        isSigned ? deinterleave<int8_t>(src, audio.channels, frames, dst)
                 : deinterleave<uint8_t>(src, audio.channels, frames, dst);
        break;
    case 2:
        isSigned ? deinterleave<int16_t>(src, audio.channels, frames, dst)
                 : deinterleave<uint16_t>(src, audio.channels, frames, dst);
        break;
    case 4:
        isSigned ? deinterleave<int32_t>(src, audio.channels, frames, dst)
                 : deinterleave<uint32_t>(src, audio.channels, frames, dst);
        break;
    default:
        break;
    }
}
