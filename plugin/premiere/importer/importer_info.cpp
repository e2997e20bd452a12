// What an open file holds, as the host reads it before asking for frames and sound.

#include "plugin/premiere/importer/importer_info.h"
#include "plugin/premiere/importer/importer_local_rec.h"
#include "plugin/premiere/importer/importer_selectors.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/four_char_code.h"
#include "codec_registration/sdk_string_convert.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Hosts from this interface version on read the access modes.
constexpr int32_t kAccessModesVersion = 6;
constexpr int32_t kAccessModes = 4;
constexpr int16_t kBitsPerPixel = 32;
constexpr int8_t kAlphaStraight = 1;

// Holds the handle locked for as long as the handler uses the record in it.
class LockedHandle {
public:
    LockedHandle(const piMemoryFuncs& memory, void* handle) : memory_(memory), handle_(static_cast<prHandle>(handle))
    {
        memory_.lockHandle(handle_);
    }
    ~LockedHandle() { memory_.unlockHandle(handle_); }
    LockedHandle(const LockedHandle&) = delete;
    LockedHandle& operator=(const LockedHandle&) = delete;

private:
    const piMemoryFuncs& memory_;
    prHandle handle_;
};

void describeVideo(const MovieReader& reader, imFileInfoRec8& info)
{
    info.hasVideo = 1;
    info.videoInfo.imageWidth = reader.width();
    info.videoInfo.imageHeight = reader.height();
    info.videoInfo.depth = kBitsPerPixel;
    info.videoInfo.subType = memoryOrderCode(CodecRegistry::details().fourCC);
    info.videoInfo.fieldType = prFieldType_None;
    info.videoInfo.alphaType = kAlphaStraight;
    info.videoInfo.pixelAspectNumerator = 1;
    info.videoInfo.pixelAspectDenominator = 1;
    info.videoScale = reader.frameRateNumerator();
    info.videoSampleSize = reader.frameRateDenominator();
    info.videoDuration = int32_t(reader.numFrames() * reader.frameRateDenominator());
}

// The host learns the frame count as the duration in time-scale units, a 32-bit field: a movie
// whose duration does not fit would be told as another length, so it is refused instead.
void checkDuration(const MovieReader& reader, const ImporterLocalRec8& local)
{
    const int64_t frames = reader.numFrames();
    const int64_t perFrame = reader.frameRateDenominator();
    if (frames >= 0 && perFrame >= 0 && frames <= INT32_MAX && frames * perFrame <= INT32_MAX)
        return;
    const std::string scale = std::to_string(reader.frameRateNumerator());
    const std::string most = perFrame > 0 ? ", at most " + std::to_string(INT32_MAX / perFrame) + " frames" : "";
    throw std::runtime_error(SDKStringConvert::to_string(local.filePath) + ": " + std::to_string(frames) +
                             " frames at " + scale + "/" + std::to_string(perFrame) +
                             " fps are longer than the host's 32-bit duration holds (" + std::to_string(perFrame) +
                             " units of 1/" + scale + " s a frame" + most + ")");
}

} // namespace

int32_t audioSampleType(int bytesPerSample, AudioEncoding encoding)
{
    switch (bytesPerSample) {
    case 1: return encoding == kAudioSigned ? prAudioSampleType_8BitSigned : prAudioSampleType_8BitUnsigned;
    case 2: return prAudioSampleType_16Bit;
    case 4: return prAudioSampleType_32Bit;
    default: return 0;
    }
}

int32_t GetInfoAudio(void* privateData, imFileInfoRec8* record)
{
    imFileInfoRec8& info = importerRecord(record, "file information");
    const MovieReader& reader = openReaderOf(existingLocalRec(privateData));
    if (!reader.hasAudio()) {
        info.hasAudio = 0;
        return imResult_None;
    }
    const AudioDef& audio = reader.audioDef();
    info.hasAudio = 1;
    info.audioInfo.numChannels = audio.channels;
    info.audioInfo.sampleRate = float(audio.sampleRate);
    info.audioInfo.sampleType = audioSampleType(audio.bytesPerSample, audio.encoding);
    info.audioDuration = int64_t(reader.numAudioFrames());
    return imResult_None;
}

int32_t ImporterGetInfo8(imStdParms* stdParms, imFileAccessRec8*, imFileInfoRec8* record)
{
    imFileInfoRec8& info = importerRecord(record, "file information");
    // Everything the handler relies on is checked before the host's record is written.
    const piMemoryFuncs& memory = importerMemory(stdParms);
    ImporterLocalRec8& local = existingLocalRec(info.privateData);
    const MovieReader& reader = openReaderOf(local);
    checkDuration(reader, local);

    info.accessModes = stdParms->imInterfaceVersion >= kAccessModesVersion ? kAccessModes : 0;
    info.supportsAsyncIO = 1;
    info.supportsGetSourceVideo = 1;
    info.hasPulldown = 0;
    info.hasDataRate = 0;

    const LockedHandle locked(memory, info.privateData);
    // The new holder acquires its suites before the earlier one releases its own.
    auto suites = std::make_unique<AdobeImporterAPI>(stdParms->piSuites);
    local.suites = std::move(suites);
    describeVideo(reader, info);
    return GetInfoAudio(info.privateData, &info);
}
