#pragma once

// What the devices and libraries ask of the test hooks.

#include <string_view>
#include <vector>

#include "platform/metal/testing_hooks.h"

namespace MTL {
class Device;
}

namespace MTL::detail {

struct DeviceList {
    std::vector<NS::SharedPtr<Device>> devices;
    NS::SharedPtr<Device> systemDefault;
};

DeviceList systemDevices();
bool functionMissing(std::string_view name);
bool libraryLoadFails();
bool allocationFails(testing::AllocationRequest request);

} // namespace MTL::detail
