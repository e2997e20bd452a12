// tessaro-host: a simulated host. It exports and imports movies through the plug-ins, loaded and
// driven the way their hosts drive them.

#include "command_line.h"
#include "export_command.h"
#include "file_kinds.h"
#include "help_text.h"
#include "import_command.h"
#include "plugin_log_relay.h"
#include "shown_names.h"

#include "hosts/output_files/started_descriptors.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

bool isHelp(const std::string& word)
{
    return word == "--help" || word == "-h";
}

int exportCommand(const std::vector<std::string>& words)
{
    const ExportOptions options = parseExportOptions(words);
    const ExportReport report = runExport(options);
    // A movie sent to standard output is not to be followed, or overwritten, by the report.
    FILE* const out = isStandardOutput(options.output) ? stderr : stdout;
    std::fprintf(out, "video: %s\n", report.videoSummary.c_str());
    if (options.withAudio)
        std::fprintf(out, "audio: %s\n", report.audioSummary.c_str());
    std::fprintf(out, "frames: %lld\nseconds: %.3f\nframes per second: %.1f\n", static_cast<long long>(report.frames),
                 report.seconds, report.seconds > 0 ? double(report.frames) / report.seconds : 0.0);
    if (report.bytes)
        std::fprintf(out, "bytes written: %llu\n", static_cast<unsigned long long>(*report.bytes));
    std::fprintf(out, "movie: %s\n", options.output.c_str());
    if (report.attempts > 1)
        std::fprintf(out, "exported twice: the reserved movie header space was too small\n");
    return 0;
}

int importCommand(const std::vector<std::string>& words)
{
    const ImportOptions options = parseImportOptions(words);
    const ImportReport report = runImport(options);
    // Frames or sound sent to standard output are not to be followed, or overwritten, by the report.
    FILE* const out = isStandardOutput(options.output) || isStandardOutput(options.audioOutput) ? stderr : stdout;
    std::fprintf(out, "movie size: %dx%d\nmovie rate: %d/%d\nmovie frames: %lld\n", report.width, report.height,
                 report.rateNumerator, report.rateDenominator, static_cast<long long>(report.movieFrames));
    if (report.hasSound)
        std::fprintf(out, "movie sound: %d channels at %g Hz, %lld sample frames\n", report.channels,
                     double(report.sampleRate), static_cast<long long>(report.soundFrames));
    else
        std::fprintf(out, "movie sound: none\n");
    std::fprintf(out, "frames: %lld\nseconds: %.3f\nframes per second: %.1f\n", static_cast<long long>(report.frames),
                 report.seconds, report.seconds > 0 ? double(report.frames) / report.seconds : 0.0);
    if (!options.audioOutput.empty())
        std::fprintf(out, "audio sample frames: %lld\n", static_cast<long long>(report.audioFrames));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Before the program opens anything of its own: the descriptors open now are the user's.
    host_support::noteStartedDescriptors();
    // FFmpeg warns on every open that it has no decoder for the codec's samples; that is expected.
    av_log_set_level(AV_LOG_ERROR);
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (words.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (isHelp(words[0])) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if ((words[0] == "export" && exportAsksForHelp(rest)) || (words[0] == "import" && importAsksForHelp(rest))) {
        std::fputs(words[0] == "export" ? kExportHelp : kImportHelp, stdout);
        return 0;
    }
    try {
        if (words[0] == "export" || words[0] == "import")
            startPluginLogRelay();
        if (words[0] == "export")
            return exportCommand(rest);
        if (words[0] == "import")
            return importCommand(rest);
        std::fprintf(stderr, "tessaro-host: unknown command %s\n%s", words[0].c_str(), kUsage);
        return 2;
    } catch (const CommandRefused& error) {
        std::fprintf(stderr, "tessaro-host: %s\n", withShownNames(error.what()).c_str());
        return 2;
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "tessaro-host: %s\n%s", withShownNames(error.what()).c_str(), kUsage);
        return 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessaro-host: %s\n", withShownNames(error.what()).c_str());
        return 1;
    }
}
