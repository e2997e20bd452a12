/*
 * Writes the texts After Effects shows for the output: a fixed name, the format type, and an info
 * text built from the options record. Name and type are written before the record is checked, so a
 * spec without a record still gets both while the call answers A_Err_PARAMETER.
 */
#include "plugin/after_effects/output_info.h"

#include "plugin/after_effects/callback_barrier.h"
#include "plugin/after_effects/host_text.h"
#include "plugin/after_effects/module_callbacks.h"
#include "plugin/after_effects/suite_access.h"

#include "codec_registration/codec_registry.h"

namespace {

constexpr const char* kOutputName = "filename";

std::string subTypeName(const CodecDetails& details, const std::array<char, 4>& subType)
{
    // The first listed code equal to the record's code wins; a code that is not listed shows the
    // codec's full name.
    for (const auto& [code, name] : details.subTypes)
        if (code == subType)
            return name;
    return details.fullName;
}

} // namespace

std::string outputTypeText(const CodecDetails& details)
{
    return "MOV (" + details.formatName + ")";
}

std::string outputInfoText(const CodecDetails& details, const OutputOptions& options)
{
    std::string text = details.hasSubTypes() ? subTypeName(details, options.subType) : details.fullName;
    if (details.hasQualityForSubType(options.subType))
        text += "\rQuality setting: " + details.quality.names.at(options.quality);
    // A chunk count of 0 reads as Auto, while 4 gives "Chunk count: 4".
    if (details.hasChunkCountOption)
        text += "\rChunk count: " + (options.chunkCount == 0 ? std::string("Auto") : std::to_string(options.chunkCount));
    return text;
}

A_Err AEIO_GetOutputInfo(AEIO_InData* inData, AEIO_OutSpecH outSpec, AEIO_Verbiage* verbiage)
{
    return runInsideBarrier("AEIO_GetOutputInfo", [&] {
        if (!verbiage)
            return A_Err(A_Err_STRUCT);
        AEGP_SuiteHandler suites(basicSuiteOf(inData));
        const OutputOptionsPtr options = OutputOptionsHandleWrapper::wrap(suites, outSpec);
        const PF_ANSICallbacksSuite1& ansi = *suites.ANSICallbacksSuite1();
        const CodecDetails& details = CodecRegistry::details();
        copyIntoField(ansi, verbiage->name, kOutputName);
        copyIntoField(ansi, verbiage->type, outputTypeText(details));
        if (!options)
            return A_Err(A_Err_PARAMETER);
        copyIntoField(ansi, verbiage->info, outputInfoText(details, *options));
        return A_Err(A_Err_NONE);
    });
}

// Answers success without touching the spec.
A_Err AEIO_OutputInfoChanged(AEIO_InData*, AEIO_OutSpecH)
{
    // The record holds nothing that depends on the output's settings.
    return runInsideBarrier("AEIO_OutputInfoChanged", [] { return A_Err(A_Err_NONE); });
}
