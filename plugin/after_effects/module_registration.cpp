/*
 * Registers the output module with After Effects and describes it from the codec registry.
 * registerOutputModule runs its steps in order, each only when the one before succeeded: the death
 * hook, the module description, the callback table, the I/O registration, and last the AEGP
 * registration that sets S_mem_id. ConstructModuleInfo and ConstructFunctionBlock supply the
 * description and the callbacks, and DeathHook later resets the registry's codec.
 */
#include "plugin/after_effects/module_registration.h"

#include "plugin/after_effects/callback_barrier.h"
#include "plugin/after_effects/host_text.h"
#include "plugin/after_effects/module_callbacks.h"
#include "plugin/after_effects/plugin_id.h"

#include "codec_registration/codec_registry.h"
#include "codec_registration/logging.h"
#include "platform/after_effects_sdk/aegp_suite_handler.h"

// The AEGP id that the module's memory handles are made under; it stays 0 until the last
// registration step writes it.
AEGP_PluginID S_mem_id = 0;

namespace {

// An output module that writes files with pictures and sound.
constexpr AEIO_ModuleFlags kModuleFlags = AEIO_MFlag_OUTPUT | AEIO_MFlag_FILE | AEIO_MFlag_VIDEO | AEIO_MFlag_AUDIO;
// Pins the combined flags to one value at compile time, so a change to any of the four flags stops
// the build.
static_assert(kModuleFlags == 0x36);
constexpr A_long kLargestSide = 32768;
constexpr A_u_long kAnyCreator = 0xFFFFFFFF;
constexpr const char* kPluginName = "Tessaro";

// ".mov": a period and the extension's first three characters.
AEIO_FileExt extensionOf(const CodecDetails& details)
{
    // The period comes first; the copy stops at the field's size or at the extension's end, and a
    // short extension leaves zero bytes after it.
    AEIO_FileExt extension{'.', {}};
    for (size_t i = 0; i < sizeof extension.extension && i < details.extension.size(); ++i)
        extension.extension[i] = details.extension[i];
    return extension;
}

} // namespace

A_Err registerOutputModule(SPBasicSuite* basicSuite, AEGP_PluginID pluginId)
{
    AEGP_SuiteHandler suites(basicSuite);
    AEIO_ModuleInfo info{};
    AEIO_FunctionBlock4 functions{};
    A_Err err = suites.RegisterSuite5()->AEGP_RegisterDeathHook(pluginId, DeathHook, nullptr);
    if (!err)
        err = ConstructModuleInfo(basicSuite, &info);
    if (!err)
        err = ConstructFunctionBlock(&functions);
    // No callback of the module runs before this entry point returns, so the AEGP id that its
    // handles are made under may come last.
    if (!err)
        err = suites.RegisterSuite5()->AEGP_RegisterIO(pluginId, nullptr, &info, &functions);
    if (!err)
        err = suites.UtilitySuite3()->AEGP_RegisterWithAEGP(nullptr, kPluginName, &S_mem_id);
    return err;
}

A_Err ConstructModuleInfo(SPBasicSuite* basicSuite, AEIO_ModuleInfo* info)
{
    AEGP_SuiteHandler suites(basicSuite);
    // The first call in the process builds the codec registry.
    static_cast<void>(*CodecRegistry::codec());
    if (!info)
        return A_Err_STRUCT;
    fillModuleInfo(CodecRegistry::details(), *suites.ANSICallbacksSuite1(), *info);
    return A_Err_NONE;
}

void fillModuleInfo(const CodecDetails& details, const PF_ANSICallbacksSuite1& ansi, AEIO_ModuleInfo& info)
{
    info.signature = details.aeModuleSignature;
    copyIntoField(ansi, info.name, details.formatName);
    info.flags = kModuleFlags;
    info.flags2 = 0;
    // Width and height share kLargestSide as their limit.
    info.maxWidth = kLargestSide;
    info.maxHeight = kLargestSide;
    info.numFileTypes = 1;
    info.numExtensions = 1;
    info.numClips = 0;
    info.createKind = {details.aeCreateType, details.creator};
    info.createExt = extensionOf(details);
    // Reading is offered twice: by file type under any creator in the first entry, and by
    // extension in the second.
    info.readKinds[0].kind = {details.aeReadType, kAnyCreator};
    info.readKinds[1].ext = extensionOf(details);
    info.numAuxExtensions = 0;
}

A_Err ConstructFunctionBlock(AEIO_FunctionBlock4* block)
{
    if (!block)
        return A_Err_STRUCT;
    block->AEIO_InitOutputSpec = AEIO_InitOutputSpec;
    block->AEIO_GetFlatOutputOptions = AEIO_GetFlatOutputOptions;
    block->AEIO_DisposeOutputOptions = AEIO_DisposeOutputOptions;
    block->AEIO_UserOptionsDialog = AEIO_UserOptionsDialog;
    block->AEIO_GetOutputInfo = AEIO_GetOutputInfo;
    block->AEIO_OutputInfoChanged = AEIO_OutputInfoChanged;
    block->AEIO_SetOutputFile = AEIO_SetOutputFile;
    block->AEIO_StartAdding = AEIO_StartAdding;
    block->AEIO_AddFrame = AEIO_AddFrame;
    block->AEIO_EndAdding = AEIO_EndAdding;
    block->AEIO_OutputFrame = AEIO_OutputFrame;
    block->AEIO_WriteLabels = AEIO_WriteLabels;
    block->AEIO_GetSizes = AEIO_GetSizes;
    block->AEIO_Flush = AEIO_Flush;
    block->AEIO_AddSoundChunk = AEIO_AddSoundChunk;
    block->AEIO_Idle = AEIO_Idle;
    block->AEIO_GetDepths = AEIO_GetDepths;
    block->AEIO_GetOutputSuffix = AEIO_GetOutputSuffix;
    block->AEIO_SetUserData = AEIO_SetUserData;
    return A_Err_NONE;
}

A_Err DeathHook(AEGP_GlobalRefcon, AEGP_DeathRefcon)
{
    // The log call is guarded on its own, so a throwing log cannot keep the registry from being
    // reset below.
    try {
        KST_INFO("AEX output plugin exit");
    } catch (...) {
    }
    return runInsideBarrier("DeathHook", [] {
        // Releases what the registry's codec() holds, inside the barrier like the working
        // callbacks.
        CodecRegistry::codec().reset();
        return A_Err(A_Err_NONE);
    });
}
