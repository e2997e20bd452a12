/*
 * Runs one export end to end with the driver. It starts the plug-in, begins an instance with the
 * first exporter's file type, makes and post-processes the default parameters, and applies each
 * choice through the host's parameters and the exporter's validation. It then reads the summaries,
 * adds the output as a file object and exports. A RunningInstance guard ends the instance and
 * shuts the plug-in down on every way out after start-up. The outcome records the answer, how
 * often the file was opened, and, after a failed export, what removeWritten did with the file.
 */
#include "hosts/premiere/export_job.h"

#include "hosts/premiere/exporter_driver.h"
#include "hosts/premiere/host_text.h"

#include <algorithm>
#include <stdexcept>

namespace premiere_host {

namespace {

// Compares the field the parameter's type uses: float, time, or both parts of a ratio; any other
// type compares intValue.
bool sameValue(int32_t type, const exParamValue& a, const exParamValue& b)
{
    switch (type) {
    case exParamType_Float: return a.floatValue == b.floatValue;
    case exParamType_TicksFrameRate: return a.timeValue == b.timeValue;
    case exParamType_Ratio:
        return a.ratioValue.numerator == b.ratioValue.numerator &&
               a.ratioValue.denominator == b.ratioValue.denominator;
    default: return a.intValue == b.intValue;
    }
}

// What the dialog does when the user picks a value: the host changes the parameter and tells the
// exporter, which may change others in turn.
void choose(PremiereHost& host, ExporterDriver& driver, const ParamChoice& choice)
{
    const std::optional<HostParam> param = host.params().param(choice.id);
    if (!param)
        throw std::invalid_argument("the exporter has no parameter " + choice.id);
    const auto& offered = param->constrainedValues;
    // An empty list accepts any value; otherwise the choice must equal one offered entry's value,
    // compared by sameValue.
    if (!offered.empty() && std::none_of(offered.begin(), offered.end(), [&](const auto& entry) {
            return sameValue(param->type, entry.first, choice.value);
        }))
        throw std::invalid_argument("the exporter does not offer that value for " + choice.id);
    // Starts from the current values so everything but the value itself is kept.
    exParamValues values = param->values;
    values.value = choice.value;
    host.params().change(0, choice.id, values);
    // Any nonzero answer from the exporter is a refusal, reported with its number.
    if (const int32_t answer = driver.validateParamChanged(choice.id))
        throw std::runtime_error("the exporter refused " + choice.id + " (" + std::to_string(answer) + ")");
}

void require(int32_t answer, const char* selector)
{
    if (answer != exResult_None)
        throw std::runtime_error(std::string("the exporter answered ") + std::to_string(answer) + " to " + selector);
}

// Ends the instance and shuts the exporter down on every way out.
class RunningInstance {
public:
    explicit RunningInstance(ExporterDriver& driver) : driver_(driver) {}
    ~RunningInstance()
    {
        // endInstance runs only while the driver holds private data; shutdown runs in every case.
        if (driver_.privateData())
            driver_.endInstance();
        driver_.shutdown();
    }
    RunningInstance(const RunningInstance&) = delete;
    RunningInstance& operator=(const RunningInstance&) = delete;

private:
    ExporterDriver& driver_;
};

} // namespace

ParamChoice ParamChoice::integer(const std::string& id, int32_t value)
{
    // Value-initialised first, so only the field that was set carries anything.
    ParamChoice choice{id, {}};
    choice.value.intValue = value;
    return choice;
}

ParamChoice ParamChoice::number(const std::string& id, double value)
{
    ParamChoice choice{id, {}};
    choice.value.floatValue = value;
    return choice;
}

ExportOutcome runExportJob(PremiereHost& host, const PluginLibrary& plugin, const ExportRequest& request)
{
    ExporterDriver driver(host, plugin);
    const ExporterDriver::Registration registration = driver.startup();
    // Created after start-up and before every check, so a throw from here on still ends the
    // instance and shuts the plug-in down, while a throw from startup itself does not.
    RunningInstance running(driver);
    if (registration.exporters.empty())
        throw std::runtime_error(plugin.path() + " describes no exporter");
    // Only the first exporter the registration lists is used.
    require(driver.beginInstance(registration.exporters.front().fileType), "exSelBeginInstance");
    require(driver.generateDefaultParams(), "exSelGenerateDefaultParams");
    require(driver.postProcessParams(), "exSelPostProcessParams");
    for (const ParamChoice& choice : request.choices)
        choose(host, driver, choice);

    ExportOutcome outcome;
    exParamSummaryRec summary{};
    summary.exportVideo = request.exportVideo;
    summary.exportAudio = request.exportAudio;
    require(driver.getParamSummary(summary), "exSelGetParamSummary");
    // Each summary is read as UTF-16 of at most kPrMaxPath units.
    outcome.videoSummary = utf8FromUtf16(summary.videoSummary, kPrMaxPath);
    outcome.audioSummary = utf8FromUtf16(summary.audioSummary, kPrMaxPath);

    exDoExportRec record{};
    // add throws for an output that is not UTF-8; the guard still ends the instance.
    record.fileObject = host.files().add(request.output);
    record.startTime = request.startTime;
    record.endTime = request.endTime;
    record.exportVideo = request.exportVideo;
    record.exportAudio = request.exportAudio;
    record.reserveMetaDataBytes = request.reserveMetaDataBytes;
    outcome.answer = driver.doExport(record);
    // Read before removeWritten, which leaves the count as it was; 2 means the exporter opened the
    // file twice.
    outcome.fileOpens = host.files().opens(record.fileObject);
    // The file is discarded only when the exporter answers something other than exResult_None.
    if (outcome.answer != exResult_None)
        outcome.discarded = host.files().removeWritten(record.fileObject);
    return outcome;
}

} // namespace premiere_host
