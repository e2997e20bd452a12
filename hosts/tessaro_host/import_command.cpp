#include "import_command.h"

#include "command_line.h"
#include "file_kinds.h"
#include "frames_ahead.h"
#include "host_names.h"
#include "imported_movie.h"
#include "plugin_folder.h"
#include "progress.h"
#include "same_file.h"

#include "hosts/output_files/replacing_output.h"
#include "hosts/premiere/importer_driver.h"
#include "hosts/premiere/plugin_library.h"
#include "hosts/premiere/premiere_host.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

constexpr uint32_t kSoundBlock = 48000;
// Far more than a player asks for ahead; each request holds a frame buffer.
constexpr int64_t kMaxAhead = 256;

using host_support::ReplacingOutput;

void writeSound(ImportedMovie& movie, ReplacingOutput& out, ImportReport& report)
{
    std::vector<int16_t> pcm;
    for (int64_t start = 0; start < report.soundFrames; start += kSoundBlock) {
        const auto count = uint32_t(std::min<int64_t>(kSoundBlock, report.soundFrames - start));
        movie.readSound(start, count, pcm);
        out.write(pcm.data(), pcm.size() * sizeof(int16_t));
    }
    report.audioFrames = report.soundFrames;
}

void describe(const imFileInfoRec8& info, ImportReport& report)
{
    report.width = info.videoInfo.imageWidth;
    report.height = info.videoInfo.imageHeight;
    report.rateNumerator = info.videoScale;
    report.rateDenominator = info.videoSampleSize;
    report.hasSound = info.hasAudio != 0;
    if (report.hasSound) {
        report.channels = info.audioInfo.numChannels;
        report.sampleRate = info.audioInfo.sampleRate;
        report.soundFrames = info.audioDuration;
    }
}

const std::vector<std::string> kImportValueOptions = {"--out",       "--first",   "--count",
                                                      "--audio-out", "--plugins", "--ahead"};

} // namespace

bool importAsksForHelp(const std::vector<std::string>& words)
{
    return CommandLine::asksForHelp(words, kImportValueOptions);
}

ImportOptions parseImportOptions(const std::vector<std::string>& words)
{
    const CommandLine line(words, kImportValueOptions, {"--async"});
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
    options.plugins = line.text("--plugins", "");
    options.async = line.has("--async");
    if (line.has("--ahead") && !options.async)
        throw std::invalid_argument("--ahead goes with --async");
    options.ahead = line.integer("--ahead", 0, 1, kMaxAhead);
    return options;
}

namespace {

// Every frame of the run, written in order: asked for one at a time, or through the asynchronous
// importer `ahead` at a time.
void importFrames(ImportedMovie& movie, premiere_host::ImporterDriver& importer, const ImportOptions& options,
                  ReplacingOutput& out, ImportReport& report)
{
    const int64_t first = options.first;
    const int64_t count =
        options.count < 0 ? report.movieFrames - first : std::min(options.count, report.movieFrames - first);
    Progress progress("importing frame", count);
    // Each frame goes to the file a band of rows at a time: no whole frame is held beside the
    // host's frame buffer.
    const auto write = [&](const uint16_t* rgba16, size_t values) { out.write(rgba16, values * sizeof(uint16_t)); };
    const auto written = [&] { progress.update(++report.frames); };
    const auto start = std::chrono::steady_clock::now();
    if (options.async) {
        const int64_t threads = std::max<int64_t>(std::thread::hardware_concurrency(), 1);
        readFramesAhead(movie, importer, first, count, options.ahead > 0 ? options.ahead : threads, write, written);
    } else {
        for (int64_t frame = first; frame < first + count; ++frame) {
            movie.readFrame(frame, write);
            written();
        }
    }
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The import's outputs: every one made before any is written, and none put in place of what its
// path held until the whole import has succeeded.
struct ImportOutputs {
    explicit ImportOutputs(const ImportOptions& options) : frames(options.output)
    {
        if (!options.audioOutput.empty())
            sound.emplace(options.audioOutput);
    }

    // Both take their names, or neither does.
    void commit()
    {
        if (sound)
            host_support::commitTogether({&*sound, &frames});
        else
            frames.commit();
    }

    ReplacingOutput frames;
    std::optional<ReplacingOutput> sound;
};

// An output that cannot be made is refused as one that cannot be opened on export: nothing has
// been written, and what its path held is as it was.
void makeOutputs(const ImportOptions& options, std::optional<ImportOutputs>& outputs)
{
    try {
        outputs.emplace(options);
    } catch (const std::runtime_error& error) {
        throw CommandRefused(error.what());
    }
}

// Why the movie is not to be trusted as read: it is not the file it was when the import began, or
// holds other bytes (rewritten in place); empty when it is as it was.
std::string changedSince(const std::string& movie, const std::optional<FileState>& began)
{
    if (fileStateOf(movie) == began)
        return {};
    return movie + " changed while it was read: it was rewritten or replaced after the import began, so what was "
                   "read of it may be of two movies";
}

} // namespace

ImportReport runImport(const ImportOptions& options)
{
    requirePluginFolder(options.plugins);
    requireRegularFile(options.input, "the movie to import");
    pluginFileName(options.input, "the movie to import");
    outputDescriptor(options.output);
    if (!options.audioOutput.empty())
        outputDescriptor(options.audioOutput);
    refuseWritingOverInputs({options.output, options.audioOutput}, {options.input});
    refuseWritingOverSettings({options.output, options.audioOutput});
    refuseOneFileForTwoOutputs("--out", options.output, "--audio-out", options.audioOutput);
    // A file-size limit then fails a write, which says so and leaves the outputs as they were,
    // instead of ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    premiere_host::PremiereHost host;
    const premiere_host::PluginLibrary plugin(pluginLibrary(pluginFolder(options.plugins), "TessaroPremierePlugin"));
    refuseWritingOverLoadedFiles({options.output, options.audioOutput});
    premiere_host::ImporterDriver importer(host, plugin);
    ImportReport report;
    std::optional<ImportOutputs> outputs;
    std::string failure;
    bool refused = false;
    // Taken before the importer first opens the movie: whatever is done to it from here on is seen.
    const std::optional<FileState> began = fileStateOf(options.input);
    try {
        ImportedMovie movie(host, importer, options.input);
        describe(movie.info(), report);
        report.movieFrames = movie.frames();
        // A run may stop short at the end, but one that starts past it would import nothing.
        if (options.first >= report.movieFrames)
            throw CommandRefused(options.input + " holds " + std::to_string(report.movieFrames) + " frames: --first " +
                                 std::to_string(options.first) + " is past its end");
        makeOutputs(options, outputs);
        if (outputs->sound)
            writeSound(movie, *outputs->sound, report);
        importFrames(movie, importer, options, outputs->frames, report);
        movie.close();
    } catch (const CommandRefused& error) {
        failure = error.what();
        refused = true;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // What was read of a movie that changed meanwhile is no import of it, even when it read whole.
    if (const std::string changed = changedSince(options.input, began); !changed.empty()) {
        failure = failure.empty() ? changed : failure + "\n" + changed;
        refused = false;
    }
    // Whatever the way out, the importer gives back all it was lent.
    const std::string left = host.outstanding();
    if (!failure.empty() && left.empty() && refused)
        throw CommandRefused(failure);
    if (!failure.empty())
        throw std::runtime_error(left.empty() ? failure : failure + "\nand the importer left behind:\n" + left);
    if (!left.empty())
        throw std::runtime_error("the importer left behind:\n" + left);
    outputs->commit();
    return report;
}
