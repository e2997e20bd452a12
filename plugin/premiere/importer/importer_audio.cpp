// Sound for the host: a range of sample frames as one float buffer per channel.

#include "plugin/premiere/importer/deinterleave.h"
#include "plugin/premiere/importer/importer_local_rec.h"
#include "plugin/premiere/importer/importer_selectors.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Where a request of `size` frames from `position` meets a sound of `total` frames: frames before
// the start and after the end are silence. All in 64 bits; no sum can overflow.
struct AudioWindow {
    int64_t silentBefore;  // requested frames before the sound's first
    int64_t start;         // first sound frame delivered
    int64_t count;         // sound frames delivered
};

AudioWindow windowOf(int64_t position, uint32_t size, int64_t total)
{
    const int64_t requested = size;
    AudioWindow window{};
    if (position < 0)
        window.silentBefore = position <= -requested ? requested : -position;
    window.start = std::clamp<int64_t>(position, 0, total);
    window.count = std::min(requested - window.silentBefore, total - window.start);
    return window;
}

void fillSilence(float* const* buffers, int32_t channels, int64_t from, int64_t to)
{
    for (int32_t c = 0; c < channels; ++c)
        std::fill(buffers[c] + from, buffers[c] + to, 0.0f);
}

} // namespace

int32_t ImporterImportAudio7(imStdParms*, imFileRef, imImportAudioRec7* record)
{
    imImportAudioRec7& request = importerRecord(record, "audio");
    MovieReader& reader = openReaderOf(existingLocalRec(request.privateData));
    if (!reader.hasAudio())
        throw std::runtime_error("no audio");
    const AudioDef& audio = reader.audioDef();
    if (!request.buffer || std::any_of(request.buffer, request.buffer + audio.channels, [](float* b) { return !b; }))
        throw std::runtime_error("no audio buffers");

    const AudioWindow window = windowOf(request.position, request.size, int64_t(reader.numAudioFrames()));
    std::vector<uint8_t> pcm;
    reader.readAudio(size_t(window.start), size_t(window.count), pcm);

    std::vector<float*> delivered(request.buffer, request.buffer + audio.channels);
    for (float*& buffer : delivered)
        buffer += window.silentBefore;
    fillSilence(request.buffer, audio.channels, 0, window.silentBefore);
    deinterleaveSamples(pcm.data(), audio, window.count, delivered.data());
    fillSilence(request.buffer, audio.channels, window.silentBefore + window.count, request.size);
    return imResult_None;
}
