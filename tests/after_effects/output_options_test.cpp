// The options record through the real library: made, read from a project's flat text, flattened,
// disposed of, with every host handle accounted for.

#include "tests/after_effects/loaded_plugin.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using ae_test::LoadedPlugin;

std::string withNul(const std::string& text)
{
    return text + std::string(1, '\0');
}

using OutputOptionsRecord = LoadedPlugin;

TEST_F(OutputOptionsRecord, ANewModuleHasTheDefaultsAndLeavesTheFlagAlone)
{
    registerModule();
    const AEIO_OutSpecH spec = addOutputModule();
    EXPECT_EQ(flatten(spec), withNul(R"({"quality":4})"));
    const auto options = static_cast<AEGP_MemHandle>(host_.outputSpecs().at(spec).optionsHandle);
    EXPECT_EQ(host_.memory().name(options), "InitOutputSpec options");
    EXPECT_EQ(host_.memory().lockCount(options), 0);
    EXPECT_EQ(host_.memory().live(), 1u);
}

// A project's flat text as After Effects hands it back: the quality the record ends up with (read
// back through the flat form) and the interaction flag, which is 1 when the text could not be read.
struct FlatText {
    const char* what;
    std::string bytes;
    int quality;
    A_Boolean interacted;
};

void PrintTo(const FlatText& text, std::ostream* out)
{
    *out << text.what;
}

class FlatTexts : public LoadedPlugin, public ::testing::WithParamInterface<FlatText> {};

TEST_P(FlatTexts, GiveTheRecordAndTheFlag)
{
    registerModule();
    AEIO_OutSpecH spec = nullptr;
    A_Boolean interacted = 0;
    ASSERT_EQ(openOutputModule(GetParam().bytes, &spec, &interacted), A_Err_NONE);
    EXPECT_EQ(interacted, GetParam().interacted);
    EXPECT_EQ(flatten(spec), withNul(R"({"quality":)" + std::to_string(GetParam().quality) + "}"));
}

INSTANTIATE_TEST_SUITE_P(
    ProjectTexts, FlatTexts,
    ::testing::Values(
        FlatText{"WithNul", withNul(R"({"quality":2})"), 2, 0},
        FlatText{"WithoutNul", R"({"quality":2})", 2, 0},
        FlatText{"JunkAfterTheNul", withNul(R"({"quality":2})") + "{junk", 2, 0},
        FlatText{"OtherKeysIgnored", withNul(R"({"quality":3,"extra":true})"), 3, 0},
        FlatText{"OutOfTheNamedRangeKept", withNul(R"({"quality":9})"), 9, 0},
        FlatText{"LargestInt32", withNul(R"({"quality":2147483647})"), 2147483647, 0},
        FlatText{"SmallestInt32", withNul(R"({"quality":-2147483648})"), -2147483648, 0},
        FlatText{"EmptyObject", withNul("{}"), 4, 1},
        FlatText{"OnlyAnotherCodecsKey", withNul(R"({"chunkCount":2})"), 4, 1},
        FlatText{"Text", withNul(R"({"quality":"best"})"), 4, 1},
        FlatText{"Boolean", withNul(R"({"quality":true})"), 4, 1},
        // Numbers as the JSON library converts them to integers, fractions truncated toward zero,
        // when the value fits 32 bits.
        FlatText{"WholeFraction", withNul(R"({"quality":2.0})"), 2, 0},
        FlatText{"Fraction", withNul(R"({"quality":4.7})"), 4, 0},
        FlatText{"Half", withNul(R"({"quality":2.5})"), 2, 0},
        FlatText{"NegativeHalf", withNul(R"({"quality":-0.5})"), 0, 0},
        FlatText{"NegativeFraction", withNul(R"({"quality":-2.5})"), -2, 0},
        FlatText{"SmallExponent", withNul(R"({"quality":25e-1})"), 2, 0},
        FlatText{"WholeExponent", withNul(R"({"quality":3E0})"), 3, 0},
        FlatText{"FractionBelowTheLargest", withNul(R"({"quality":2147483647.9})"), 2147483647, 0},
        FlatText{"FractionAboveTheSmallest", withNul(R"({"quality":-2147483648.9})"), -2147483648, 0},
        FlatText{"WholeFractionAboveInt32", withNul(R"({"quality":2147483648.0})"), 4, 1},
        FlatText{"WholeFractionBelowInt32", withNul(R"({"quality":-2147483649.0})"), 4, 1},
        FlatText{"ExponentAboveInt32", withNul(R"({"quality":1e10})"), 4, 1},
        FlatText{"NegativeExponentBelowInt32", withNul(R"({"quality":-1e10})"), 4, 1},
        FlatText{"Exponent", withNul(R"({"quality":1e20})"), 4, 1},
        FlatText{"ExponentBeyondADouble", withNul(R"({"quality":1e400})"), 4, 1},
        FlatText{"WrapsTo1", withNul(R"({"quality":4294967297})"), 4, 1},
        FlatText{"AboveInt32", withNul(R"({"quality":2147483648})"), 4, 1},
        FlatText{"BelowInt32", withNul(R"({"quality":-2147483649})"), 4, 1},
        FlatText{"BeyondInt64", withNul(R"({"quality":99999999999999999999})"), 4, 1},
        FlatText{"Null", withNul("null"), 4, 1},
        FlatText{"Array", withNul("[2]"), 4, 1},
        FlatText{"NotJson", withNul("quality=2"), 4, 1},
        FlatText{"NulInsideTheText", withNul(std::string(R"({"qua)") + '\0' + R"(lity":2})"), 4, 1},
        FlatText{"Empty", "", 4, 1}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(OutputOptionsRecord, FlatFormHoldsTheQualityAndItsNul)
{
    registerModule();
    for (int quality : {1, 2, 3, 4, 5}) {
        AEIO_OutSpecH spec = nullptr;
        A_Boolean interacted = 0;
        const std::string text = R"({"quality":)" + std::to_string(quality) + "}";
        ASSERT_EQ(openOutputModule(text, &spec, &interacted), A_Err_NONE);
        const std::string flat = flatten(spec);
        EXPECT_EQ(flat, withNul(text));
        EXPECT_EQ(flat.size(), 14u);
    }
}

TEST_F(OutputOptionsRecord, SavingAndReopeningAProjectKeepsTheQuality)
{
    registerModule();
    AEIO_OutSpecH spec = nullptr;
    A_Boolean interacted = 0;
    ASSERT_EQ(openOutputModule(R"({"quality":1})", &spec, &interacted), A_Err_NONE);
    std::string saved;
    ASSERT_EQ(project_->saveOutputModule(spec, &saved), A_Err_NONE);
    ASSERT_EQ(project_->removeOutputModule(spec), A_Err_NONE);
    EXPECT_EQ(host_.memory().live(), 0u);

    ASSERT_EQ(openOutputModule(saved, &spec, &interacted), A_Err_NONE);
    EXPECT_EQ(interacted, 0);
    EXPECT_EQ(flatten(spec), withNul(R"({"quality":1})"));
    // The saved handle went to the module with the spec and was freed there; the record's handle
    // has moved at every unlock without losing the record.
    EXPECT_EQ(host_.memory().live(), 1u);
    EXPECT_GT(host_.memory().moves(), 0);
}

TEST_F(OutputOptionsRecord, WithoutAnOptionsHandleFlatteningAnswersThreeAndMakesNothing)
{
    registerModule();
    const AEIO_OutSpecH spec = host_.outputSpecs().add({});
    std::string flat = "untouched";
    EXPECT_EQ(module_->flatOptions(spec, &flat), A_Err_PARAMETER);
    EXPECT_EQ(flat, "");
    EXPECT_EQ(host_.memory().live(), 0u);
}

TEST_F(OutputOptionsRecord, DisposingOfNoHandleAnswersZero)
{
    registerModule();
    EXPECT_EQ(module_->functions().AEIO_DisposeOutputOptions(host_.inData(), nullptr), A_Err_NONE);
}

// A host call failing while a record is made, flattened or disposed of: the answer is the host's
// code, and nothing the module made is left behind (handles freed, locks given back).
struct HostFailure {
    const char* what;
    const char* function;
    int skip;  // calls of the function that still work first
};

void PrintTo(const HostFailure& failure, std::ostream* out)
{
    *out << failure.what;
}

class InitFailures : public LoadedPlugin, public ::testing::WithParamInterface<HostFailure> {};

TEST_P(InitFailures, LeaveNothingBehind)
{
    constexpr A_Err kFailure = 0x4242;
    registerModule();
    host_.record().failCall(GetParam().function, kFailure, GetParam().skip);
    AEIO_OutSpecH spec = nullptr;
    A_Boolean interacted = 0;
    EXPECT_EQ(openOutputModule(R"({"quality":2})", &spec, &interacted), kFailure);
    EXPECT_EQ(spec, nullptr);
    EXPECT_EQ(host_.leftovers(), std::vector<std::string>{});
}

// InitOutputSpec's host calls in order: get the old handle; new; lock new; size of old; lock old;
// unlock old; unlock new; install.
INSTANTIATE_TEST_SUITE_P(
    EachHostCall, InitFailures,
    ::testing::Values(HostFailure{"GetOptionsHandle", "AEGP_GetOutSpecOptionsHandle", 0},
                      HostFailure{"NewHandle", "AEGP_NewMemHandle", 0},
                      HostFailure{"LockNewHandle", "AEGP_LockMemHandle", 0},
                      HostFailure{"SizeOfOldHandle", "AEGP_GetMemHandleSize", 0},
                      HostFailure{"LockOldHandle", "AEGP_LockMemHandle", 1},
                      HostFailure{"UnlockOldHandle", "AEGP_UnlockMemHandle", 0},
                      HostFailure{"UnlockNewHandle", "AEGP_UnlockMemHandle", 1},
                      HostFailure{"Install", "AEGP_SetOutSpecOptionsHandle", 0}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(OutputOptionsRecord, AFailedFreeOfTheReplacedHandleIsAnswered)
{
    constexpr A_Err kFailure = 0x4242;
    registerModule();
    host_.record().failCall("AEGP_FreeMemHandle", kFailure);
    AEIO_OutSpecH spec = nullptr;
    A_Boolean interacted = 0;
    EXPECT_EQ(openOutputModule(R"({"quality":2})", &spec, &interacted), kFailure);
    // The host would not free it: the one handle left is the saved one, the host's own.
    ASSERT_EQ(host_.memory().liveHandles(), std::vector<std::string>{"saved output options (13 bytes, 0 locks)"});
    expectNothingLeft_ = false;
}

class FlattenFailures : public LoadedPlugin, public ::testing::WithParamInterface<HostFailure> {};

TEST_P(FlattenFailures, LeaveNoFlatHandle)
{
    constexpr A_Err kFailure = 0x4242;
    registerModule();
    const AEIO_OutSpecH spec = addOutputModule();
    host_.record().failCall(GetParam().function, kFailure, GetParam().skip);
    std::string flat = "untouched";
    EXPECT_EQ(module_->flatOptions(spec, &flat), kFailure);
    EXPECT_EQ(flat, "");
    EXPECT_EQ(host_.memory().live(), 1u);
    EXPECT_EQ(host_.memory().locked(), 0u);
}

// GetFlatOutputOptions' host calls in order: get the options handle; lock it; new flat handle;
// lock it; unlock it; unlock the options handle.
INSTANTIATE_TEST_SUITE_P(EachHostCall, FlattenFailures,
                         ::testing::Values(HostFailure{"NewFlatHandle", "AEGP_NewMemHandle", 0},
                                           HostFailure{"LockFlatHandle", "AEGP_LockMemHandle", 1},
                                           HostFailure{"UnlockFlatHandle", "AEGP_UnlockMemHandle", 0}),
                         [](const auto& info) { return std::string(info.param.what); });

class DisposeFailures : public LoadedPlugin, public ::testing::WithParamInterface<HostFailure> {};

// The handle stays the host's after an error answer: a module that freed it as well would have a
// host that frees or retries it free it twice.
TEST_P(DisposeFailures, LeaveTheHandleToTheHost)
{
    constexpr A_Err kFailure = 0x4242;
    registerModule();
    const AEIO_OutSpecH spec = addOutputModule();
    const auto handle = static_cast<AEGP_MemHandle>(host_.outputSpecs().at(spec).optionsHandle);
    host_.record().clearCalls();
    host_.record().failCall(GetParam().function, kFailure, GetParam().skip);
    EXPECT_EQ(module_->disposeOptions(spec), kFailure);
    EXPECT_TRUE(host_.memory().exists(handle));
    EXPECT_EQ(host_.record().count("AEGP_FreeMemHandle"), 0);
    EXPECT_TRUE(host_.record().misuses().empty());
    // The host's own end of the handle.
    host_.memory().free(handle);
    EXPECT_EQ(project_->removeOutputModule(spec), A_Err_NONE);
}

// Removing an output module whose options the module could not dispose of: the host answers the
// module's error and lets go of the handle itself.
TEST_P(DisposeFailures, AreAnsweredAndTheHostFreesTheHandle)
{
    constexpr A_Err kFailure = 0x4242;
    registerModule();
    const AEIO_OutSpecH spec = addOutputModule();
    host_.record().failCall(GetParam().function, kFailure, GetParam().skip);
    EXPECT_EQ(project_->removeOutputModule(spec), kFailure);
    EXPECT_EQ(host_.memory().live(), 0u);
}

INSTANTIATE_TEST_SUITE_P(EachHostCall, DisposeFailures,
                         ::testing::Values(HostFailure{"Lock", "AEGP_LockMemHandle", 0},
                                           HostFailure{"Unlock", "AEGP_UnlockMemHandle", 0}),
                         [](const auto& info) { return std::string(info.param.what); });

} // namespace
