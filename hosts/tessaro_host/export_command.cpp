#include "export_command.h"

#include "after_effects_export.h"
#include "command_line.h"
#include "file_kinds.h"
#include "host_names.h"
#include "plugin_folder.h"
#include "premiere_export.h"
#include "same_file.h"
#include "sequence_rate.h"
#include "shown_names.h"
#include "sound_source.h"

#include "hosts/after_effects/dialog_script.h"
#include "hosts/output_files/replacing_output.h"

#include <csignal>
#include <fstream>
#include <ios>
#include <stdexcept>

namespace {

const std::vector<std::string> kExportValueOptions = {
    "--host",    "--plugins", "--size",       "--rate",           "--frames", "--quality",
    "--video",   "--audio",   "--audio-rate", "--audio-channels", "--depth",  "--audio-bytes",
};

// A host's export of the sequence into the file `movie`.
using HostExport = ExportReport (*)(const ExportOptions&, const std::string& movie);

// Each host's road to a movie, by its --host name.
struct HostRoad {
    const char* name;
    HostExport run;
};

const HostRoad kHostRoads[] = {
    {"premiere", &runPremiereExport},
    {"aftereffects", &runAfterEffectsExport},
};

const HostRoad* roadOf(const std::string& host)
{
    for (const HostRoad& road : kHostRoads)
        if (host == road.name)
            return &road;
    return nullptr;
}

std::optional<int> chosen(const CommandLine& line, const std::string& option, int64_t min, int64_t max)
{
    if (!line.has(option))
        return std::nullopt;
    return int(line.integer(option, 0, min, max));
}

// Far more than any window's steps; a file that goes on (a device) is not a script.
constexpr size_t kLargestDialogScript = 65536;

// "@FILE": the steps written in FILE, a line or a comma between steps; anything else: the steps.
std::string dialogScriptOf(const std::string& given)
{
    if (given.empty() || given[0] != '@')
        return given;
    const std::string path = given.substr(1);
    // A pipe would be waited on for ever; a device never ends.
    requireReadableFile(path, "--dialog @FILE");
    std::ifstream file(path, std::ios::binary);
    std::string steps(kLargestDialogScript + 1, '\0');
    file.read(steps.data(), std::streamsize(steps.size()));
    if (!file.is_open() || file.bad())
        throw std::invalid_argument("cannot read the dialog script " + path);
    steps.resize(size_t(file.gcount()));
    if (steps.size() > kLargestDialogScript)
        throw std::invalid_argument("the dialog script " + path + " is longer than " +
                                    std::to_string(kLargestDialogScript) + " bytes");
    for (char& c : steps)
        if (c == '\n' || c == '\r')
            c = ',';
    // An empty script would mean the keyboard; a file that names no step is a mistake.
    if (ae_host::parseDialogScript(steps).empty())
        throw std::invalid_argument("the dialog script " + path + " holds no step");
    return steps;
}

// Worlds and sound samples are After Effects' choices; the Premiere Pro exporter has its own.
void parseAfterEffectsOptions(const CommandLine& line, ExportOptions& options)
{
    const bool given =
        line.has("--depth") || line.has("--audio-bytes") || line.has("--audio-unsigned") || line.has("--dialog");
    if (given && options.host != "aftereffects")
        throw std::invalid_argument("--depth, --audio-bytes, --audio-unsigned and --dialog are for --host aftereffects");
    options.depth = int(line.integer("--depth", options.depth, 8, 32));
    if (options.depth != 8 && options.depth != 16 && options.depth != 32)
        throw std::invalid_argument("--depth must be 8, 16 or 32");
    options.audioBytes = int(line.integer("--audio-bytes", options.audioBytes, 1, 4));
    if (options.audioBytes == 3)
        throw std::invalid_argument("--audio-bytes must be 1, 2 or 4");
    options.audioUnsigned = line.has("--audio-unsigned");
    options.dialog = line.has("--dialog");
    const std::string dialog = line.text("--dialog", "");
    options.dialogScript = dialogScriptOf(dialog);
    if (dialog.starts_with('@'))
        options.dialogFile = dialog.substr(1);
    ae_host::parseDialogScript(options.dialogScript);  // a script that cannot be read is refused now
}

using host_support::ReplacingOutput;

// The movie is written beside the file at its name, which it replaces only once the export has
// succeeded. An output that cannot be written so is refused, as one the plug-in cannot open is:
// nothing has been written.
ReplacingOutput newMovieFor(const std::string& output)
{
    // The movie a link leads to is written beside it, under that name: the plug-in is handed it.
    if (const std::string target = host_support::linkTarget(output); target != output)
        pluginFileName(target, "the file the link " + output + " leads to");
    try {
        return ReplacingOutput(output, ReplacingOutput::Writer::kByName);
    } catch (const std::runtime_error& error) {
        throw CommandRefused(error.what());
    }
}

} // namespace

bool exportAsksForHelp(const std::vector<std::string>& words)
{
    return CommandLine::asksForHelp(words, kExportValueOptions);
}

ExportOptions parseExportOptions(const std::vector<std::string>& words)
{
    const CommandLine line(words, kExportValueOptions, {"--alpha", "--no-audio", "--audio-unsigned"}, {"--dialog"});
    if (line.positional().size() != 1)
        throw std::invalid_argument("export needs exactly one output file");
    ExportOptions options;
    options.output = line.positional()[0];
    options.host = line.text("--host", options.host);
    if (!roadOf(options.host))
        throw std::invalid_argument("--host must be premiere or aftereffects");
    options.pluginDir = line.text("--plugins", "");
    if (line.has("--size"))
        parseSize(line.text("--size", ""), options.width, options.height);
    if (line.has("--rate"))
        parseRate(line.text("--rate", ""), options.rateNumerator, options.rateDenominator);
    options.frames = line.integer("--frames", -1, 1, 10000000);
    options.video = line.text("--video", "");
    options.audio = line.text("--audio", "");
    options.quality = chosen(line, "--quality", 1, 5);
    options.alpha = line.has("--alpha");
    options.audioRate = chosen(line, "--audio-rate", 1, 384000);
    if (options.audioRate && *options.audioRate != 44100 && *options.audioRate != 48000)
        throw std::invalid_argument("--audio-rate must be 44100 or 48000");
    options.audioChannels = chosen(line, "--audio-channels", 1, 8);
    if (options.audioChannels && *options.audioChannels != 1 && *options.audioChannels != 2 &&
        *options.audioChannels != 6)
        throw std::invalid_argument("--audio-channels must be 1, 2 or 6");
    options.withAudio = !line.has("--no-audio");
    parseAfterEffectsOptions(line, options);
    checkSequenceRate({options.rateNumerator, options.rateDenominator}, options.host, options.withAudio);
    return options;
}

ExportReport runExport(const ExportOptions& options)
{
    const HostRoad* road = roadOf(options.host);
    if (!road)
        throw std::invalid_argument("unknown host " + options.host);
    requirePluginFolder(options.pluginDir);
    pluginFileName(options.output, "the movie to export");
    requireReadableFile(options.video, "--video");
    requireReadableFile(options.audio, "--audio");
    refuseMovieNotBeginningItsFile(options.output);
    refuseUnseekableOutput(options.output);
    refuseWritingOverInputs({options.output}, {options.video, options.audio, options.dialogFile});
    refuseWritingOverSettings({options.output});
    ExportOptions checked = options;
    if (options.withAudio)
        checked.audioSampleFrames =
            requireWholeSampleFrames(options.audio, options.audioChannels.value_or(kDefaultChannels));
    // A file-size limit then fails a write, which says so, instead of ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    ReplacingOutput movie = newMovieFor(options.output);
    // What the host and the plug-in say of the file they are handed is said of the user's.
    showFileAs(movie.writtenPath(), options.output);
    ExportReport report = road->run(checked, movie.writtenPath());
    movie.commit();
    report.bytes = regularFileSize(options.output);
    return report;
}
