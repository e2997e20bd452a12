/*
 * Reads the export parameters into encoder settings: subType starts as the codec's fourCC and
 * alpha as present, each replaced only when the codec offers that choice. Quality stays 0 unless
 * the sub-type has a quality setting, and a stored value matching no named level falls back to the
 * default.
 */
#include "plugin/premiere/exporter/video_encoder_settings.h"

#include "plugin/premiere/exporter/host_values.h"

#include "codec_registration/codec_registry.h"

#include <cstring>

VideoEncoderSettings getVideoEncoderSettings(const PrSDKExportParamSuite& paramSuite, prPluginID pluginID)
{
    const CodecDetails& details = CodecRegistry::details();
    VideoEncoderSettings settings{kCodecAlphaPresent, details.fourCC, 0};
    if (details.hasSubTypes()) {
        const int32_t code = intParam(paramSuite, pluginID, kPrVideoCodec);
        std::memcpy(settings.subType.data(), &code, settings.subType.size());
    }
    if (details.hasAlphaOption)
        settings.alpha = intParam(paramSuite, pluginID, details.alphaParamId.c_str()) != 0 ? kCodecAlphaPresent
                                                                                           : kCodecAlphaNone;
    const int32_t quality = intParam(paramSuite, pluginID, kPrVideoQuality);
    if (details.hasQualityForSubType(settings.subType))
        settings.quality = details.quality.names.count(quality) ? quality : details.quality.defaultQuality;
    return settings;
}
