// Loading the plug-in: what it shows the host, what it registers, and how registration fails.

#include "tests/after_effects/loaded_plugin.h"
#include "tests/support/elf_exports.h"

#include "platform/after_effects_sdk/aegp_suites.h"
#include "platform/after_effects_sdk/pf_suites.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using ae_test::LoadedPlugin;

// Packs four characters into a 32-bit code with the first character in the top byte, so "ABCD"
// gives 0x41424344. Each character goes through uint8_t first, so a byte above 0x7F is not
// sign-extended into the higher bits.
constexpr uint32_t code(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8) |
           uint32_t(uint8_t(text[3]));
}

// Takes all N bytes of the array, including the zeros after the text, so the padding of a fixed
// field is compared as well.
template <size_t N>
std::string bytesOf(const char (&field)[N])
{
    return std::string(field, N);
}

// Raw bytes of any object, for fields that are not char arrays, such as createExt and the read
// kinds.
std::string bytesOf(const void* data, size_t size)
{
    return std::string(static_cast<const char*>(data), size);
}

// The plug-in library must export nothing except its entry point.
TEST(PluginLibrary, ShowsOnlyItsEntryPoint)
{
    EXPECT_EQ(test_support::exportedSymbols(ae_test::kPluginPath), std::set<std::string>{"EntryPointFunc"});
}

using Registration = LoadedPlugin;

TEST_F(Registration, DescribesTheModule)
{
    registerModule();
    ASSERT_TRUE(host_.registration().moduleInfo);
    const AEIO_ModuleInfo& info = *host_.registration().moduleInfo;
    EXPECT_EQ(info.signature, code("QVXA"));
    // The 24-character name followed by eight zeros: the rest of the 32-byte field has to be zero.
    EXPECT_EQ(bytesOf(info.name), std::string("Quicktime Tessaro Format") + std::string(8, '\0'));
    EXPECT_EQ(info.flags, 0x36u);
    EXPECT_EQ(info.flags2, 0u);
    EXPECT_EQ(info.maxWidth, 32768);
    EXPECT_EQ(info.maxHeight, 32768);
    EXPECT_EQ(info.numFileTypes, 1);
    EXPECT_EQ(info.numExtensions, 1);
    EXPECT_EQ(info.numClips, 0);
    EXPECT_EQ(info.createKind.type, code("QVX_"));
    EXPECT_EQ(info.createKind.creator, code("ZIVA"));
    EXPECT_EQ(bytesOf(&info.createExt, sizeof info.createExt), ".mov");
    EXPECT_EQ(info.readKinds[0].kind.type, code("QVX_"));
    // The first read kind pairs the type with an all-ones creator, the second holds the extension
    // bytes, and the loop below requires every later entry to be all zeros.
    EXPECT_EQ(info.readKinds[0].kind.creator, 0xFFFFFFFFu);
    EXPECT_EQ(bytesOf(&info.readKinds[1], sizeof info.readKinds[1]), std::string(".mov") + std::string(4, '\0'));
    for (int i = 2; i < AEIO_MAX_READ_KINDS; ++i)
        EXPECT_EQ(bytesOf(&info.readKinds[i], sizeof info.readKinds[i]), std::string(8, '\0')) << i;
    EXPECT_EQ(info.numAuxExtensions, 0);
    EXPECT_EQ(bytesOf(info.auxExtensions, sizeof info.auxExtensions), std::string(sizeof info.auxExtensions, '\0'));

    // Exactly one name is registered with AEGP, and a death hook is installed.
    ASSERT_EQ(host_.registration().aegpNames.size(), 1u);
    EXPECT_EQ(host_.registration().aegpNames[0].name, "Tessaro");
    EXPECT_NE(host_.registration().deathHook, nullptr);
}

// Entry positions in the block, counted in function pointers.
#define BLOCK_ENTRY(name) (offsetof(AEIO_FunctionBlock4, name) / sizeof(void (*)()))

// Reads the whole block as an array of function pointers. An entry must be set exactly when its
// index is in filled, so an extra callback fails this test, and so does a missing one.
TEST_F(Registration, FillsExactlyTheNineteenCallbacks)
{
    registerModule();
    const std::set<size_t> filled = {
        BLOCK_ENTRY(AEIO_InitOutputSpec),    BLOCK_ENTRY(AEIO_GetFlatOutputOptions),
        BLOCK_ENTRY(AEIO_DisposeOutputOptions), BLOCK_ENTRY(AEIO_UserOptionsDialog),
        BLOCK_ENTRY(AEIO_GetOutputInfo),     BLOCK_ENTRY(AEIO_OutputInfoChanged),
        BLOCK_ENTRY(AEIO_SetOutputFile),     BLOCK_ENTRY(AEIO_StartAdding),
        BLOCK_ENTRY(AEIO_AddFrame),          BLOCK_ENTRY(AEIO_EndAdding),
        BLOCK_ENTRY(AEIO_OutputFrame),       BLOCK_ENTRY(AEIO_WriteLabels),
        BLOCK_ENTRY(AEIO_GetSizes),          BLOCK_ENTRY(AEIO_Flush),
        BLOCK_ENTRY(AEIO_AddSoundChunk),     BLOCK_ENTRY(AEIO_Idle),
        BLOCK_ENTRY(AEIO_GetDepths),         BLOCK_ENTRY(AEIO_GetOutputSuffix),
        BLOCK_ENTRY(AEIO_SetUserData),
    };
    // Checks the list itself: a repeated name would shrink the set below nineteen.
    ASSERT_EQ(filled.size(), 19u);
    const AEIO_FunctionBlock4& block = module_->functions();
    constexpr size_t entries = sizeof block / sizeof(void (*)());
    for (size_t i = 0; i < entries; ++i) {
        void (*entry)() = nullptr;
        // memcpy reads each slot as a raw pointer without naming its member; entries is sizeof
        // block counted in function-pointer widths.
        std::memcpy(&entry, reinterpret_cast<const char*>(&block) + i * sizeof entry, sizeof entry);
        EXPECT_EQ(entry != nullptr, filled.count(i) == 1) << "entry " << i;
    }
}

// A stub answers at once, touches nothing it was given but the depth flags, and logs its name.
struct StubCase {
    const char* name;
    // The code the stub must return.
    A_Err answer;
    // Calls one callback of the block with the host's in-data.
    std::function<A_Err(const AEIO_FunctionBlock4&, AEIO_InData*)> call;
};

TEST_F(Registration, StubsAnswerAndLogTheirNames)
{
    registerModule();
    const AEIO_OutSpecH spec = addOutputModule();
    // Markers that the stubs must leave unchanged; a different value after the loop would show a
    // write.
    A_long labels = 0x5A5A;
    A_u_longlong freeSpace = 7;
    A_u_longlong fileSize = 9;
    A_char suffix[8] = "keep";
    AEIO_IdleFlags idle = 0x5A5A;
    // Starts at zero because GetDepths is the one stub that writes; after the loop it must hold
    // 0xD8C0.
    AEIO_SupportedDepthFlags depths = 0;
    _Up_OpaqueMem* userData = nullptr;
    const std::u16string path = u"/tmp/x.mov";
    const std::vector<StubCase> stubs = {
        {"AEIO_SetOutputFile", AEIO_Err_USE_DFLT_CALLBACK,
         [&](auto& f, auto* in) { return f.AEIO_SetOutputFile(in, spec, reinterpret_cast<const A_UTF16Char*>(path.c_str())); }},
        {"AEIO_OutputFrame", A_Err_NONE, [&](auto& f, auto* in) { return f.AEIO_OutputFrame(in, spec, nullptr); }},
        {"AEIO_WriteLabels", AEIO_Err_USE_DFLT_CALLBACK, [&](auto& f, auto* in) { return f.AEIO_WriteLabels(in, spec, &labels); }},
        {"AEIO_GetSizes", AEIO_Err_USE_DFLT_CALLBACK,
         [&](auto& f, auto* in) { return f.AEIO_GetSizes(in, spec, &freeSpace, &fileSize); }},
        {"AEIO_Flush", A_Err_NONE, [&](auto& f, auto* in) { return f.AEIO_Flush(in, spec); }},
        {"AEIO_Idle", A_Err_NONE, [&](auto& f, auto* in) { return f.AEIO_Idle(in, code("QVXA"), &idle); }},
        {"AEIO_GetDepths", A_Err_NONE, [&](auto& f, auto* in) { return f.AEIO_GetDepths(in, spec, &depths); }},
        {"AEIO_GetOutputSuffix", AEIO_Err_USE_DFLT_CALLBACK,
         [&](auto& f, auto* in) { return f.AEIO_GetOutputSuffix(in, spec, suffix); }},
        {"AEIO_SetUserData", A_Err_NONE, [&](auto& f, auto* in) { return f.AEIO_SetUserData(in, spec, 1, 2, &userData); }},
    };
    for (const StubCase& stub : stubs) {
        // Clearing first means only this stub's host calls are counted, and each stub must make
        // none.
        host_.record().clearCalls();
        EXPECT_EQ(stub.call(module_->functions(), host_.inData()), stub.answer) << stub.name;
        EXPECT_EQ(host_.record().calls(), (std::map<std::string, int64_t>{})) << stub.name << " called the host";
        // Fails the test if the stub's debug line never appears within the log's bound.
        log_.waitFor(std::string("DEBUG: ") + stub.name + "\n");
    }
    EXPECT_EQ(depths, 0xD8C0);
    EXPECT_EQ(labels, 0x5A5A);
    EXPECT_EQ(freeSpace, 7u);
    EXPECT_EQ(fileSize, 9u);
    EXPECT_STREQ(suffix, "keep");
    EXPECT_EQ(idle, 0x5A5A);
    EXPECT_EQ(userData, nullptr);
}

// Each registration step failing in turn: registration stops there and answers the step's code (1
// for a suite the host refuses, logged by the barrier); the later steps are not attempted. The
// output module is registered before the plug-in registers with AEGP, so a failure of that last
// step leaves it registered.
struct FailingStep {
    const char* what;
    // Sets the host up so that this one step fails.
    std::function<void(ae_host::AfterEffectsHost&)> fail;
    A_Err answer;
    bool deathHookRegistered;
    // The flags below are what the host must have seen by the time registration stops.
    bool moduleOffered;     // the module's registration was attempted
    bool moduleRegistered;  // and succeeded
    bool aegpAsked;         // the registration with AEGP was attempted
};

void PrintTo(const FailingStep& step, std::ostream* out)
{
    *out << step.what;
}

class FailingRegistration : public LoadedPlugin, public ::testing::WithParamInterface<FailingStep> {};

TEST_P(FailingRegistration, StopsAtTheStep)
{
    // The failure is set up before registration starts, so the entry point meets it on its first
    // try.
    GetParam().fail(host_);
    EXPECT_EQ(registerPlugin(), GetParam().answer);
    EXPECT_EQ(host_.registration().deathHook != nullptr, GetParam().deathHookRegistered);
    EXPECT_EQ(host_.record().count("AEGP_RegisterIO"), GetParam().moduleOffered ? 1 : 0);
    EXPECT_EQ(host_.registration().moduleInfo.has_value(), GetParam().moduleRegistered);
    EXPECT_EQ(host_.registration().functions.has_value(), GetParam().moduleRegistered);
    EXPECT_EQ(host_.record().count("AEGP_RegisterWithAEGP"), GetParam().aegpAsked ? 1 : 0);
    // No case ever records an AEGP name, because even the last step's case makes that registration
    // fail.
    EXPECT_EQ(host_.registration().aegpNames.size(), 0u);
    // A_Err_GENERIC arises only from the refused suites, and those are logged as an unknown
    // exception; a failing host call is answered with its own code.
    if (GetParam().answer == A_Err_GENERIC)
        log_.waitFor("ERROR: unknown exception in EntryPointFunc\n");
}

// In the order of the steps.
INSTANTIATE_TEST_SUITE_P(
    EachStep, FailingRegistration,
    ::testing::Values(
        FailingStep{"RegisterSuiteRefused",
                    [](auto& host) { host.suites().refuse(kAEGPRegisterSuite, kAEGPRegisterSuiteVersion6); },
                    A_Err_GENERIC, false, false, false, false},
        FailingStep{"DeathHook", [](auto& host) { host.record().failCall("AEGP_RegisterDeathHook", 77); }, 77, false,
                    false, false, false},
        FailingStep{"AnsiSuiteRefused", [](auto& host) { host.suites().refuse(kPFANSISuite, kPFANSISuiteVersion1); },
                    A_Err_GENERIC, true, false, false, false},
        FailingStep{"RegisterIO", [](auto& host) { host.record().failCall("AEGP_RegisterIO", 79); }, 79, true, true,
                    false, false},
        FailingStep{"UtilitySuiteRefused",
                    [](auto& host) { host.suites().refuse(kAEGPUtilitySuite, kAEGPUtilitySuiteVersion7); },
                    A_Err_GENERIC, true, true, true, false},
        FailingStep{"RegisterWithAegp", [](auto& host) { host.record().failCall("AEGP_RegisterWithAEGP", 78); }, 78,
                    true, true, true, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Registration, WithoutABasicSuiteAnswersOneAndLogsIt)
{
    // With null in-data there is no basic suite to get other suites from; the entry point answers
    // A_Err_GENERIC and logs it.
    EXPECT_EQ(library_.entryPoint()(nullptr, 1, 0, 10, nullptr), A_Err_GENERIC);
    log_.waitFor("ERROR: unknown exception in EntryPointFunc\n");
}

TEST_F(Registration, DeathHookLogsItsExitBeforeItsName)
{
    registerModule();
    EXPECT_EQ(host_.shutDown(), A_Err_NONE);
    // Both finds search this one snapshot, which already holds the hook's line, so the order is
    // checked on a single read.
    const std::string log = log_.waitFor("DEBUG: DeathHook\n");
    const size_t exit = log.find("INFO: AEX output plugin exit\n");
    ASSERT_NE(exit, std::string::npos) << log;
    EXPECT_LT(exit, log.find("DEBUG: DeathHook\n"));
}

TEST_F(Registration, ARefusedSuiteInACallbackAnswersOneAndIsLogged)
{
    registerModule();
    const AEIO_OutSpecH spec = addOutputModule();
    // The suite is refused only after the module has been added, so the save is the first call
    // that needs it; the callback answers A_Err_GENERIC and leaves the flat text empty.
    host_.suites().refuse(kAEGPIOOutSuite, kAEGPIOOutSuiteVersion7);
    std::string flat;
    EXPECT_EQ(project_->saveOutputModule(spec, &flat), A_Err_GENERIC);
    EXPECT_EQ(flat, "");
    log_.waitFor("ERROR: unknown exception in AEIO_GetFlatOutputOptions\n");
    host_.suites().allow(kAEGPIOOutSuite, kAEGPIOOutSuiteVersion7);
}

} // namespace
