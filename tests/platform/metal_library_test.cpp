/*
 * Checks the device list, kernel lookup, compute pipeline creation and library loading of the MTL
 * layer, and how errors print to a stream. The ScopedDevices, ScopedLibraryLoadFailure and
 * ScopedMissingFunction guards from the testing hooks change global behaviour only while they
 * live, and each test checks that the earlier behaviour returns once the guard is destroyed.
 * Kernel tests go through toy::StandIn, which carries a device and a library, and compare lookups
 * against the toy kernels' entry points.
 */
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/metal/testing_hooks.h"
#include "tests/platform/toy_kernels.h"

namespace {

using MTL::testing::DeviceDescription;
using MTL::testing::ScopedDevices;

// With no hook active the test expects exactly one device, and the system default must be that
// same object rather than a fresh one.
TEST(MetalDevices, OneCpuDeviceByDefault)
{
    const std::vector<NS::SharedPtr<MTL::Device>> devices = MTL::CopyAllDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->name(), "CPU compute stand-in");
    EXPECT_FALSE(devices[0]->isRemovable());
    EXPECT_FALSE(devices[0]->isLowPower());
    EXPECT_EQ(MTL::CreateSystemDefaultDevice(), devices[0]);
}

TEST(MetalDevices, HookSetsTheListAndItsDefaultAndRestoresThem)
{
    const NS::SharedPtr<MTL::Device> original = MTL::CreateSystemDefaultDevice();
    {
        // Going by the assertions below, each description is {name, removable, low power}; the
        // trailing 2 makes the third entry the default.
        ScopedDevices devices({{"built-in", false, true}, {"external", true, false}, {"discrete", false, false}}, 2);
        const std::vector<NS::SharedPtr<MTL::Device>> list = MTL::CopyAllDevices();
        ASSERT_EQ(list.size(), 3u);
        EXPECT_EQ(list[0]->name(), "built-in");
        EXPECT_TRUE(list[0]->isLowPower());
        EXPECT_FALSE(list[0]->isRemovable());
        EXPECT_TRUE(list[1]->isRemovable());
        EXPECT_FALSE(list[1]->isLowPower());
        EXPECT_EQ(MTL::CreateSystemDefaultDevice(), list[2]);
        EXPECT_EQ(MTL::CopyAllDevices()[1], list[1]) << "the same device objects every time";
        {
            // A nested guard with an empty list hides the outer one, so the default comes back
            // empty; leaving the block must bring back the three devices.
            ScopedDevices none({});
            EXPECT_TRUE(MTL::CopyAllDevices().empty());
            EXPECT_FALSE(MTL::CreateSystemDefaultDevice());
        }
        EXPECT_EQ(MTL::CopyAllDevices().size(), 3u);
    }
    // Pointer equality shows that the very object that was the default before the guard is the
    // default again.
    EXPECT_EQ(MTL::CreateSystemDefaultDevice(), original);
}

TEST(MetalLibrary, FindsKernelsByName)
{
    toy::StandIn standIn;
    ASSERT_TRUE(standIn.library);
    NS::SharedPtr<MTL::Function> function = standIn.library->newFunction("shiftTexture");
    ASSERT_TRUE(function);
    EXPECT_EQ(function->name(), "shiftTexture");
    EXPECT_EQ(function->entry(), &toy::shiftTexture);
    // Lookup needs the exact name: a prefix or an empty string gives null.
    EXPECT_FALSE(standIn.library->newFunction("shift"));
    EXPECT_FALSE(standIn.library->newFunction(""));

    NS::SharedPtr<NS::Error> error;
    // On success the error out-parameter stays empty, and the pipeline reports the kernel's name
    // and a limit of 1024 threads per threadgroup.
    NS::SharedPtr<MTL::ComputePipelineState> pipeline = standIn.device->newComputePipelineState(function.get(), &error);
    ASSERT_TRUE(pipeline);
    EXPECT_FALSE(error);
    EXPECT_EQ(pipeline->functionName(), "shiftTexture");
    EXPECT_EQ(pipeline->maxTotalThreadsPerThreadgroup(), 1024u);
}

TEST(MetalLibrary, LoadFailsForNoKernelsAndUnderTheHook)
{
    const NS::SharedPtr<MTL::Device> device = MTL::CreateSystemDefaultDevice();
    NS::SharedPtr<NS::Error> error;
    // An empty kernel list fails even without the hook, and it still fills the error.
    EXPECT_FALSE(device->newLibrary({}, &error));
    EXPECT_TRUE(error);
    {
        MTL::testing::ScopedLibraryLoadFailure failure;
        error.reset();
        EXPECT_FALSE(device->newLibrary(toy::kLibrary, &error));
        ASSERT_TRUE(error);
        std::ostringstream logged;
        // Streaming a SharedPtr<NS::Error> writes its localized description, so a log line can
        // take the pointer directly.
        logged << "Failed to load library: " << error;
        EXPECT_EQ(logged.str(), "Failed to load library: " + error->localizedDescription());
        EXPECT_FALSE(device->newLibrary(toy::kLibrary, nullptr)) << "the error argument may be null";
    }
    // Once the guard ends, the same library loads again.
    EXPECT_TRUE(device->newLibrary(toy::kLibrary, nullptr));
}

TEST(MetalLibrary, RemovedKernelIsNotFoundAndItsPipelineFails)
{
    toy::StandIn standIn;  // made before the hook: lookups still see it
    {
        // Only copyWords is hidden: other kernels still resolve, and building a pipeline from the
        // resulting null function fails with a non-empty message.
        MTL::testing::ScopedMissingFunction missing("copyWords");
        NS::SharedPtr<MTL::Function> function = standIn.library->newFunction("copyWords");
        EXPECT_FALSE(function);
        EXPECT_TRUE(standIn.library->newFunction("affine"));

        NS::SharedPtr<NS::Error> error;
        EXPECT_FALSE(standIn.device->newComputePipelineState(function.get(), &error));
        ASSERT_TRUE(error);
        EXPECT_FALSE(error->localizedDescription().empty());
    }
    EXPECT_TRUE(standIn.library->newFunction("copyWords"));
}

TEST(MetalErrors, NoErrorPrintsAsNull)
{
    std::ostringstream logged;
    // An empty error pointer prints as (null), and a real error prints only its description,
    // without domain or code.
    logged << NS::SharedPtr<NS::Error>() << " " << NS::Error::make("domain", 3, "what went wrong");
    EXPECT_EQ(logged.str(), "(null) what went wrong");
}

} // namespace
