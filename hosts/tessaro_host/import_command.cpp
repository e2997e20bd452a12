#include "import_command.h"

#include "command_line.h"
#include "host_frame.h"
#include "progress.h"

#include "platform/memory/huge_pages.h"
#include "codec_registration/codec_registry.h"
#include "movie/movie_reader.h"
#include "movie/stdio_movie_file.h"
#include "session/importer.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#include <stdexcept>

namespace {

// One requested frame: filled by an import worker, written out by the host thread in order.
struct PendingFrame {
    int64_t index = 0;
    bool done = false;
    bool failed = false;
    HostFrame frame;
};

class FrameWindow {
public:
    void complete(PendingFrame& pending, bool failed)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending.done = true;
        pending.failed = failed;
        changed_.notify_all();
    }

    void waitFor(const PendingFrame& pending)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return pending.done; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
};

void writeSound(MovieReader& reader, const std::string& path, ImportReport& report)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    if (!reader.hasAudio())
        return;
    const AudioDef def = reader.audioDef();
    const size_t total = reader.numAudioFrames();
    std::vector<uint8_t> pcm;
    std::vector<uint8_t> s16;
    constexpr size_t kBlock = 48000;
    for (size_t start = 0; start < total; start += kBlock) {
        const size_t count = std::min(kBlock, total - start);
        reader.readAudio(start, count, pcm);
        const size_t samples = count * size_t(def.channels);
        s16.resize(samples * 2);
        for (size_t i = 0; i < samples; ++i) {
            int32_t value = 0;
            const uint8_t* in = pcm.data() + i * size_t(def.bytesPerSample);
            switch (def.bytesPerSample) {
            case 1: value = def.encoding == kAudioUnsigned ? (int32_t(in[0]) - 128) * 256 : int8_t(in[0]) * 256; break;
            case 2: value = int16_t(uint16_t(in[0] | in[1] << 8)); break;
            default: value = int32_t(uint32_t(in[0] | in[1] << 8 | in[2] << 16 | uint32_t(in[3]) << 24)) >> 16; break;
            }
            s16[2 * i] = uint8_t(value & 0xFF);
            s16[2 * i + 1] = uint8_t((value >> 8) & 0xFF);
        }
        out.write(reinterpret_cast<const char*>(s16.data()), std::streamsize(s16.size()));
    }
    report.audioFrames = int64_t(total);
}

} // namespace

ImportOptions parseImportOptions(const std::vector<std::string>& words)
{
    const CommandLine line(words, {"--out", "--first", "--count", "--format", "--audio-out"}, {});
    if (line.positional().size() != 1)
        throw std::invalid_argument("import needs exactly one movie");
    ImportOptions options;
    options.input = line.positional()[0];
    options.output = line.text("--out", "");
    if (options.output.empty())
        throw std::invalid_argument("import needs --out FILE");
    options.audioOutput = line.text("--audio-out", "");
    options.first = line.integer("--first", 0, 0, INT32_MAX);
    options.count = line.integer("--count", -1, 0, INT32_MAX);
    if (line.has("--format")) {
        options.format = parseFormatCode(line.text("--format", ""));
        if (options.format != 0x10201 && options.format != 0x10202 && options.format != 0x10204)
            throw std::invalid_argument("--format must be one of 0x10201 0x10202 0x10204");
    }
    return options;
}

ImportReport runImport(const ImportOptions& options)
{
    ImportReport report;
    std::unique_ptr<MovieReader> reader =
        openStdioMovieReader(options.input, CodecRegistry::details().fourCC,
                             [](const char* text) { std::fprintf(stderr, "tessaro-host: %s\n", text); });
    report.width = reader->width();
    report.height = reader->height();
    const int64_t available = reader->numFrames();
    const int64_t first = std::min(options.first, available);
    const int64_t count = options.count < 0 ? available - first : std::min(options.count, available - first);

    if (!options.audioOutput.empty())
        writeSound(*reader, options.audioOutput, report);

    std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + options.output);

    const FrameDef frameDef(report.width, report.height, options.format);
    DecoderPtr decoder = CodecRegistry::codec()->decoderFactory(std::make_unique<DecoderParametersBase>(frameDef));

    // Keep a window of requests in flight, as a host's asynchronous reads do, and hand the frames
    // on in order.
    const size_t window = size_t(Importer::defaultMaxWorkers()) * 2;
    FrameWindow frames;
    std::deque<PendingFrame> pending;
    // Made after what its callbacks write into, so that on every way out it is closed, its workers
    // stopped, before those go.
    Importer importer(std::move(reader), std::move(decoder));
    // Pixel buffers of frames already written, for the next requests: a frame's worth of fresh
    // memory costs far more than the frame's copy.
    std::vector<std::vector<uint8_t>> spare;
    std::vector<uint16_t> rgba16;
    Progress progress("importing frame", count);
    const auto start = std::chrono::steady_clock::now();
    int64_t next = first;
    for (int64_t written = 0; written < count; ++written) {
        while (next < first + count && pending.size() < window) {
            PendingFrame& slot = pending.emplace_back();
            slot.index = next;
            slot.frame.format = options.format;
            slot.frame.width = report.width;
            slot.frame.height = report.height;
            slot.frame.rowBytes = frameDef.bytesPerPixel() * size_t(report.width);
            if (!spare.empty()) {
                slot.frame.pixels = std::move(spare.back());
                spare.pop_back();
            }
            memory::resizeOnHugePages(slot.frame.pixels, slot.frame.rowBytes * size_t(report.height));
            importer.requestFrame(
                int(next),
                [&frames, &slot](const DecoderJob& job) {
                    job.copyLocalToExternal(slot.frame.pixels.data(), slot.frame.rowBytes);
                    frames.complete(slot, false);
                },
                [&frames, &slot](const DecoderJob&) { frames.complete(slot, true); });
            ++next;
        }
        PendingFrame& oldest = pending.front();
        frames.waitFor(oldest);
        if (oldest.failed)
            throw std::runtime_error("could not import frame " + std::to_string(oldest.index));
        fromHostFrame(oldest.frame, rgba16);
        out.write(reinterpret_cast<const char*>(rgba16.data()), std::streamsize(rgba16.size() * 2));
        spare.push_back(std::move(oldest.frame.pixels));
        pending.pop_front();
        ++report.frames;
        progress.update(report.frames);
    }
    importer.close();
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!out)
        throw std::runtime_error("cannot write " + options.output);
    return report;
}
