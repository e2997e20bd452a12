// The Exporter Utility suite: the event list, and the render loop that drives an export.

#include "hosts/premiere/host_text.h"
#include "hosts/premiere/suites/host_call.h"
#include "hosts/premiere/suites/suite_tables.h"

namespace premiere_host {

namespace {

prSuiteError doMultiPassExportLoop(prPluginID, const exRenderLoopParams* params, uint32_t passCount,
                                   exFrameCompleteFunc onFrameComplete, void* callbackData)
{
    // A fault planned for DoMultiPassExportLoop returns its code before the render loop starts,
    // and a throw from the loop comes back as prSuiteError_Failed.
    return hostCall(HostOperation::DoMultiPassExportLoop, [&](PremiereHost& host) {
        return host.renderLoop().run(host, params, passCount, onFrameComplete, callbackData);
    });
}

prSuiteError reportEvent(prPluginID plugin, int32_t eventType, const prUTF16Char* title, const prUTF16Char* text)
{
    return hostCall(HostOperation::ReportEvent, [&](PremiereHost& host) -> prSuiteError {
        // Both strings become UTF-8 before the event is posted; if a conversion throws
        // NotUnicodeText, hostCall answers prSuiteError_InvalidParameter and no event is posted.
        host.events().post({plugin, eventType, utf8FromUtf16(title), utf8FromUtf16(text)});
        return prSuiteError_None;
    });
}

} // namespace

const PrSDKExporterUtilitySuite& exporterUtilitySuiteTable()
{
    // Built on the first call and kept for the program's life, so the table's address stays valid
    // for plug-ins.
    static const PrSDKExporterUtilitySuite table{
        .DoMultiPassExportLoop = &doMultiPassExportLoop,
        .ReportEvent = &reportEvent,
    };
    return table;
}

} // namespace premiere_host
