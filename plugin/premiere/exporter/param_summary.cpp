// exSelGetParamSummary: the two lines the host shows for a preset.

#include "plugin/premiere/exporter/export_params.h"
#include "plugin/premiere/exporter/export_settings.h"
#include "plugin/premiere/exporter/host_values.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/sdk_string_convert.h"

#include <cstdarg>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Stands for a frame duration of 0, so that the rate shows as 0.00.
constexpr double kNoFrameDuration = 1e50;
// A formatted summary is given up beyond this many units; the record keeps fewer still.
constexpr size_t kLongestSummary = 4096;

// printf-style wide text of any length up to kLongestSummary (the record cuts it to its buffer).
std::wstring formatWide(const wchar_t* format, ...)
{
    // Starts at kPrMaxPath units and grows fourfold whenever vswprintf reports failure, which it
    // does when the text does not fit; once the buffer has reached kLongestSummary a failing
    // format yields an empty string.
    std::vector<wchar_t> buffer(kPrMaxPath);
    for (;;) {
        va_list arguments;
        // A fresh va_list for each attempt, since one consumed by vswprintf cannot be passed
        // again.
        va_start(arguments, format);
        const int written = std::vswprintf(buffer.data(), buffer.size(), format, arguments);
        va_end(arguments);
        if (written >= 0)
            return std::wstring(buffer.data(), size_t(written));
        if (buffer.size() >= kLongestSummary)
            return std::wstring();
        buffer.resize(buffer.size() * 4);
    }
}

const wchar_t* channelName(int32_t channelType)
{
    switch (channelType) {
    case prAudioChannelType_Mono: return L"Mono";
    case prAudioChannelType_Stereo: return L"Stereo";
    case prAudioChannelType_51: return L"5.1";
    default: return L"Unknown";
    }
}

} // namespace

// Fills the video line, and the audio line only when audio is exported, from the current parameter
// values. A null record or privateData returns exResult_OutOfMemory; a missing param suite leaves
// both lines unwritten.
int32_t getParamSummary(exportStdParms*, exParamSummaryRec* record)
{
    if (!record || !record->privateData)
        return exResult_OutOfMemory;
    const auto& settings = *static_cast<const ExportSettings*>(record->privateData);
    if (!settings.paramSuite)
        return exResult_None;
    const PrSDKExportParamSuite& params = *settings.paramSuite;
    const prPluginID plugin = record->pluginID;
    const CodecDetails& details = CodecRegistry::details();

    const int32_t width = intParam(params, plugin, kPrVideoWidth);
    const int32_t height = intParam(params, plugin, kPrVideoHeight);
    const wchar_t* alpha = L"";
    if (details.hasAlphaOption)
        alpha = intParam(params, plugin, details.alphaParamId.c_str()) != 0 ? L"with alpha, " : L"no alpha, ";
    const prTime frameDuration = ticksParam(params, plugin, kPrVideoFPS);
    const double sampleRate = floatParam(params, plugin, kPrAudioRatePerSecond);
    const int32_t channelType = intParam(params, plugin, kPrAudioNumChannels);
    const prTime ticks = settings.timeSuite ? ticksPerSecond(*settings.timeSuite) : 0;

    // Both counts pass through float before dividing; e.g. 240000 ticks over a 10010-tick duration
    // gives about 23.98, and a 0 duration divides by kNoFrameDuration instead.
    const double framesPerSecond =
        double(float(ticks)) / (frameDuration != 0 ? double(float(frameDuration)) : kNoFrameDuration);
    // For example "1920x1080, with alpha, 25.00 fps"; the alpha part is empty when the codec has
    // no alpha option.
    SDKStringConvert::to_buffer(formatWide(L"%dx%d, %ls%.2f fps", width, height, alpha, framesPerSecond),
                                record->videoSummary);
    // Sample rate printed without decimals, e.g. "Uncompressed, 48000 Hz, Stereo, 16bit"; a
    // channel type outside the three offered prints as Unknown.
    if (record->exportAudio)
        SDKStringConvert::to_buffer(
            formatWide(L"Uncompressed, %.0f Hz, %ls, 16bit", sampleRate, channelName(channelType)),
            record->audioSummary);
    return exResult_None;
}
