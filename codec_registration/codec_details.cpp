/*
 * Defines the constant codec description the registry hands out, with a quality table of five
 * named levels and Optimal as default, and decides whether a sub-type offers a quality choice.
 */
#include "codec_details.h"

#include "four_char_code.h"

namespace {

QualityCodecDetails tessaroQuality()
{
    QualityCodecDetails quality;
    quality.enabled = true;
    quality.names = {
        {int(TessaroQuality::Good), "Good"},
        {int(TessaroQuality::VeryGood), "Very Good"},
        {int(TessaroQuality::Excellent), "Excellent"},
        {int(TessaroQuality::Optimal), "Optimal"},
        {int(TessaroQuality::Best), "Best"},
    };
    quality.defaultQuality = int(TessaroQuality::Optimal);
    return quality;
}

} // namespace

const CodecDetails kCodecDetails{
    "Tessaro by Orvane",
    "Quicktime Tessaro Format",
    "Tessaro",
    "mov",
    {'q', 'v', 'x', '\0'},
    {'q', 'v', 'x', 'c'},
    {},
    {0, 0, 0, 0},
    true,
    true,
    false,
    tessaroQuality(),
    7,
    "TessaroSpecificCodecGroup",
    "TESSAROIncludeAlphaChannel",
    "TessaroChunkCount",
    fourCharCode("QVXP"),
    fourCharCode("QVXA"),
    fourCharCode("ZIVA"),
    fourCharCode("QVX_"),
    fourCharCode("QVX_"),
};

bool CodecDetails::hasQualityForSubType(std::array<char, 4> subType) const
{
    if (!quality.enabled)
        return false;
    // kCodecDetails lists no sub-types, so for this codec the answer is quality.enabled, which
    // tessaroQuality sets to true.
    if (!hasSubTypes())
        return true;
    return quality.qualityForSubType.at(subType);
}
