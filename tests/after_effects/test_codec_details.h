#pragma once

#include "codec_registration/codec_details.h"

namespace ae_test {

// A codec offering every setting the output module knows: two sub-types, of which only the first
// has a quality setting (its code has bytes of 0x80 and above), and a chunk count.
inline CodecDetails codecWithEverySetting()
{
    CodecDetails details = kCodecDetails;
    details.fullName = "Test Codec";
    details.subTypes = {{{'T', 'q', '\xE9', '\x80'}, "With Quality"}, {{'T', 'n', 'o', 'q'}, "Without Quality"}};
    details.defaultSubType = details.subTypes[0].first;
    details.quality.qualityForSubType = {{details.subTypes[0].first, true}, {details.subTypes[1].first, false}};
    details.hasChunkCountOption = true;
    return details;
}

// A codec offering none of the three settings.
inline CodecDetails codecWithoutSettings()
{
    CodecDetails details = kCodecDetails;
    details.quality.enabled = false;
    return details;
}

} // namespace ae_test
