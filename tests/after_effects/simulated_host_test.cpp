// The simulated After Effects itself: what it promises the plug-ins and the tests built on it.

#include "hosts/after_effects/after_effects_host.h"
#include "hosts/after_effects/host_suites.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using ae_host::AfterEffectsHost;

// Locks nest and return the same pointer; the host moves the bytes only when the last lock is
// released, and they arrive unchanged.
TEST(SimulatedHost, MovesAHandlesBytesAtEveryLastUnlock)
{
    AfterEffectsHost host;
    const AEGP_MemorySuite1& memory = ae_host::memorySuite();
    AEGP_MemHandle handle = nullptr;
    // Four bytes hold "abc" and its terminator.
    ASSERT_EQ(memory.AEGP_NewMemHandle(AfterEffectsHost::kHostId, "bytes", 4, AEGP_MemFlag_CLEAR, &handle), A_Err_NONE);
    void* first = nullptr;
    void* nested = nullptr;
    ASSERT_EQ(memory.AEGP_LockMemHandle(handle, &first), A_Err_NONE);
    std::memcpy(first, "abc", 4);
    ASSERT_EQ(memory.AEGP_LockMemHandle(handle, &nested), A_Err_NONE);
    EXPECT_EQ(nested, first);
    ASSERT_EQ(memory.AEGP_UnlockMemHandle(handle), A_Err_NONE);
    // One lock is still held, so nothing has moved yet.
    EXPECT_EQ(host.memory().moves(), 0);  // still locked once
    ASSERT_EQ(memory.AEGP_UnlockMemHandle(handle), A_Err_NONE);
    EXPECT_EQ(host.memory().moves(), 1);
    EXPECT_EQ(host.memory().bytes(handle), std::string("abc", 4));
    ASSERT_EQ(memory.AEGP_FreeMemHandle(handle), A_Err_NONE);
    // Once the handle is freed nothing is left over.
    EXPECT_EQ(host.leftovers(), std::vector<std::string>{});
}

// Four wrong calls: a zero plug-in id, unlocking an unlocked handle, freeing twice, and releasing
// a suite never acquired; each returns an error and is recorded.
TEST(SimulatedHost, RefusesAndReportsMisuse)
{
    AfterEffectsHost host;
    const AEGP_MemorySuite1& memory = ae_host::memorySuite();
    AEGP_MemHandle handle = nullptr;
    EXPECT_EQ(memory.AEGP_NewMemHandle(0, "no id", 4, AEGP_MemFlag_NONE, &handle), A_Err_PARAMETER);
    // A refused allocation leaves the handle null.
    EXPECT_EQ(handle, nullptr);
    ASSERT_EQ(memory.AEGP_NewMemHandle(AfterEffectsHost::kHostId, "bytes", 4, AEGP_MemFlag_NONE, &handle), A_Err_NONE);
    EXPECT_EQ(memory.AEGP_UnlockMemHandle(handle), A_Err_PARAMETER);
    ASSERT_EQ(memory.AEGP_FreeMemHandle(handle), A_Err_NONE);
    EXPECT_EQ(memory.AEGP_FreeMemHandle(handle), A_Err_PARAMETER);
    const SPBasicSuite* basic = host.suites().basicSuite();
    EXPECT_EQ(basic->ReleaseSuite(kAEGPMemorySuite, kAEGPMemorySuiteVersion1), kSPSuiteNotFoundError);
    EXPECT_EQ(host.record().misuses().size(), 4u);
}

// An acquisition hands out the suite table itself and stays a leftover until it is released.
TEST(SimulatedHost, CountsSuitesAndRefusesThoseATestNames)
{
    AfterEffectsHost host;
    const SPBasicSuite* basic = host.suites().basicSuite();
    const void* suite = nullptr;
    ASSERT_EQ(basic->AcquireSuite(kAEGPIOOutSuite, kAEGPIOOutSuiteVersion7, &suite), kSPNoError);
    EXPECT_EQ(suite, &ae_host::ioOutSuite());
    EXPECT_EQ(host.leftovers(), std::vector<std::string>{"suite AEGP IO Out Suite 7: acquired 1, released 0"});
    EXPECT_EQ(basic->ReleaseSuite(kAEGPIOOutSuite, kAEGPIOOutSuiteVersion7), kSPNoError);
    // Version 6 is not offered, and `suite` is reset to null.
    EXPECT_EQ(basic->AcquireSuite(kAEGPIOOutSuite, 6, &suite), kSPSuiteNotFoundError);
    EXPECT_EQ(suite, nullptr);
    host.suites().refuse(kPFWorldSuite, kPFWorldSuiteVersion2);
    EXPECT_EQ(basic->AcquireSuite(kPFWorldSuite, kPFWorldSuiteVersion2, &suite), kSPSuiteNotFoundError);
    // Refused acquisitions leave no leftovers.
    EXPECT_EQ(host.leftovers(), std::vector<std::string>{});
}

TEST(SimulatedHost, FailsTheCallATestNames)
{
    AfterEffectsHost host;
    const AEIO_OutSpecH spec = host.outputSpecs().add({});
    const AEGP_IOOutSuite7& io = ae_host::ioOutSuite();
    A_short depth = 0;
    // With these arguments the next call still succeeds, the one after returns 99, and later calls
    // succeed again.
    host.record().failCall("AEGP_GetOutSpecDepth", 99, 1);
    EXPECT_EQ(io.AEGP_GetOutSpecDepth(spec, &depth), A_Err_NONE);
    // A spec added with default settings reports a depth of 32.
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(io.AEGP_GetOutSpecDepth(spec, &depth), 99);
    EXPECT_EQ(io.AEGP_GetOutSpecDepth(spec, &depth), A_Err_NONE);
    host.record().failEveryCall("AEGP_GetOutSpecDepth", 98);
    EXPECT_EQ(io.AEGP_GetOutSpecDepth(spec, &depth), 98);
    EXPECT_EQ(io.AEGP_GetOutSpecDepth(spec, &depth), 98);
    // Failed calls are counted too: five in all.
    EXPECT_EQ(host.record().count("AEGP_GetOutSpecDepth"), 5);
}

// A lent field bounds strcpy: 30 characters plus terminator fit the 31 bytes after its first, but
// 40 are cut to 31 and a terminator, the next field stays empty, and the overrun is recorded.
TEST(SimulatedHost, KeepsACopyInsideTheHostFieldItLent)
{
    AfterEffectsHost host;
    AEIO_Verbiage verbiage{};
    host.lendTextField(verbiage.name, sizeof verbiage.name);
    const PF_ANSICallbacksSuite1& ansi = ae_host::ansiSuite();
    ansi.strcpy(verbiage.name + 1, std::string(30, 'f').c_str());
    EXPECT_EQ(host.record().misuses(), std::vector<std::string>{});
    ansi.strcpy(verbiage.name, std::string(40, 'n').c_str());
    EXPECT_EQ(std::string(verbiage.name, sizeof verbiage.name), std::string(31, 'n') + '\0');
    EXPECT_EQ(verbiage.type[0], '\0');
    EXPECT_EQ(host.record().misuses(), std::vector<std::string>{"strcpy of 40 characters into a field with room for 31"});
    host.takeBackTextFields();
}

// 3 pixels of 8 bytes give 24 bytes a row; the format is found from a copy of the record, and once
// the world is disposed the copy is refused.
TEST(SimulatedHost, KnowsAWorldByACopyOfItsRecord)
{
    AfterEffectsHost host;
    const PF_WorldSuite2& worlds = ae_host::worldSuite();
    PF_EffectWorld world{};
    ASSERT_EQ(worlds.PF_NewWorld(nullptr, 3, 2, 1, PF_PixelFormat_ARGB64, &world), A_Err_NONE);
    EXPECT_EQ(world.rowbytes, 24);
    const PF_EffectWorld copy = world;
    PF_PixelFormat format = 0;
    EXPECT_EQ(worlds.PF_GetPixelFormat(&copy, &format), A_Err_NONE);
    EXPECT_EQ(format, PF_PixelFormat_ARGB64);
    EXPECT_EQ(worlds.PF_NewWorld(nullptr, 3, 2, 1, PF_PixelFormat_INVALID, &world), A_Err_PARAMETER);
    EXPECT_EQ(worlds.PF_DisposeWorld(nullptr, &world), A_Err_NONE);
    EXPECT_EQ(worlds.PF_GetPixelFormat(&copy, &format), A_Err_PARAMETER);
    EXPECT_EQ(host.record().misuses().size(), 1u);
}

} // namespace
