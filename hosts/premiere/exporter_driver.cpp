/*
 * Drives one exporter plug-in through its entry function; every selector goes through call, which
 * adds the host's exporter standard parameters. startup asks for exporter descriptions by index.
 * beginInstance records the file type and the private data the plug-in returns, and later
 * selectors hand both back in their records until endInstance clears the private data.
 */
#include "hosts/premiere/exporter_driver.h"

#include "hosts/premiere/host_text.h"

#include <cstring>
#include <stdexcept>

namespace premiere_host {

namespace {
// A plug-in that goes on describing exporters is not believed beyond this many.
constexpr int32_t kMaxExporters = 32;
} // namespace

ExporterDriver::ExporterDriver(PremiereHost& host, const PluginLibrary& plugin, prPluginID pluginID)
    : host_(host), entry_(plugin.exporterEntry()), pluginID_(pluginID)
{
    // Construction fails here rather than leaving a null entry for call to jump through.
    if (!entry_)
        throw std::runtime_error(plugin.path() + " has no exporter entry");
}

int32_t ExporterDriver::call(int32_t selector, void* param1, void* param2)
{
    return entry_(selector, host_.exporterStdParms(), param1, param2);
}

ExporterDriver::Registration ExporterDriver::startup()
{
    // Starting from exResult_IterateExporter lets the loop make its first request.
    Registration registration{{}, exResult_IterateExporter};
    // Answers Iterate, Iterate, then any other code give two exporters, with that code as
    // lastAnswer; at most 32 requests are made.
    for (int32_t index = 0; index < kMaxExporters && registration.lastAnswer == exResult_IterateExporter; ++index) {
        exExporterInfoRec info{};
        info.requestIndex = index;
        registration.lastAnswer = call(exSelStartup, &info);
        if (registration.lastAnswer == exResult_IterateExporter)
            registration.exporters.push_back(info);
    }
    return registration;
}

int32_t ExporterDriver::beginInstance(prFourCC fileType)
{
    fileType_ = fileType;
    // The plug-in writes its private data into the record; null goes in so it never sees data from
    // an earlier instance.
    exExporterInstanceRec instance{pluginID_, fileType, nullptr};
    const int32_t answer = call(exSelBeginInstance, &instance);
    // Kept whatever the answer, as the plug-in may have set it even when failing.
    privateData_ = instance.privateData;
    return answer;
}

int32_t ExporterDriver::generateDefaultParams()
{
    exGenerateDefaultParamRec record{pluginID_, fileType_, privateData_};
    return call(exSelGenerateDefaultParams, &record);
}

int32_t ExporterDriver::postProcessParams()
{
    exPostProcessParamsRec record{pluginID_, fileType_, privateData_};
    return call(exSelPostProcessParams, &record);
}

int32_t ExporterDriver::validateParamChanged(const std::string& paramID)
{
    exParamChangedRec record{pluginID_, fileType_, privateData_, 0, {}};
    // At most one byte short of the field is copied, and the zeroed record supplies the
    // terminator, so a longer identifier is cut short.
    std::strncpy(record.changedParamID, paramID.c_str(), sizeof record.changedParamID - 1);
    return call(exSelValidateParamChanged, &record);
}

int32_t ExporterDriver::getParamSummary(exParamSummaryRec& summary)
{
    summary.pluginID = pluginID_;
    summary.privateData = privateData_;
    return call(exSelGetParamSummary, &summary);
}

int32_t ExporterDriver::queryOutputSettings(exQueryOutputSettingsRec& query)
{
    query.pluginID = pluginID_;
    query.privateData = privateData_;
    return call(exSelQueryOutputSettings, &query);
}

int32_t ExporterDriver::doExport(exDoExportRec& record)
{
    record.pluginID = pluginID_;
    record.fileType = fileType_;
    record.privateData = privateData_;
    return call(exSelExport, &record);
}

int32_t ExporterDriver::queryFileExtension(std::string& extension)
{
    exQueryExportFileExtensionRec record{};
    record.pluginID = pluginID_;
    record.fileType = fileType_;
    record.privateData = privateData_;
    const int32_t answer = call(exSelQueryExportFileExtension, &record);
    // The record was zeroed, so an extension the plug-in never wrote reads back as an empty
    // string.
    extension = utf8FromUtf16(record.fileExtension, kPrMaxPath);
    return answer;
}

int32_t ExporterDriver::endInstance()
{
    exExporterInstanceRec instance{pluginID_, fileType_, privateData_};
    const int32_t answer = call(exSelEndInstance, &instance);
    // Cleared whatever the answer, so privateData reads null once the instance ends.
    privateData_ = nullptr;
    return answer;
}

int32_t ExporterDriver::shutdown()
{
    return call(exSelShutdown, nullptr);
}

} // namespace premiere_host
