#pragma once

#include "hosts/premiere/plugin_library.h"
#include "hosts/premiere/premiere_host.h"

#include "platform/premiere_sdk/pr_exporter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace premiere_host {

// An exporter plug-in as the host drives it: the selectors of one instance in the host's order
// (start-up, instance start, parameter selectors, queries, export, instance end, shut-down), each
// with the record the host fills for it. The instance's private data is kept between selectors.
class ExporterDriver {
public:
    struct Registration {
        std::vector<exExporterInfoRec> exporters;  // one per answer exResult_IterateExporter
        int32_t lastAnswer;
    };

    // Throws std::runtime_error when the library has no exporter entry.
    ExporterDriver(PremiereHost& host, const PluginLibrary& plugin, prPluginID pluginID = 1);

    // Any selector with any records.
    int32_t call(int32_t selector, void* param1, void* param2 = nullptr);

    // exSelStartup for request index 0, 1, ... for as long as the plug-in describes exporters.
    Registration startup();
    int32_t beginInstance(prFourCC fileType);
    int32_t generateDefaultParams();
    int32_t postProcessParams();
    int32_t validateParamChanged(const std::string& paramID);
    // Fills in the plug-in identifier and private data of the record.
    int32_t getParamSummary(exParamSummaryRec& summary);
    int32_t queryOutputSettings(exQueryOutputSettingsRec& query);
    // Fills in the plug-in identifier, file type and private data of the record.
    int32_t doExport(exDoExportRec& record);
    // Throws host_support::NotUnicodeText when the extension the plug-in wrote is not UTF-16.
    int32_t queryFileExtension(std::string& extension);
    int32_t endInstance();
    int32_t shutdown();

    prPluginID pluginID() const { return pluginID_; }
    // The instance's private data as the plug-in left it; null before and after the instance.
    void* privateData() const { return privateData_; }

private:
    PremiereHost& host_;
    exExporterEntryFunc entry_;
    prPluginID pluginID_;
    prFourCC fileType_ = 0;
    void* privateData_ = nullptr;
};

} // namespace premiere_host
