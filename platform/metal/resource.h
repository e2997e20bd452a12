#pragma once

// What buffers and textures have in common: a label and a storage mode.

#include <string>
#include <string_view>

#include "platform/metal/metal_types.h"

namespace MTL {

class Resource : public NS::Object {
public:
    void setLabel(std::string_view label) { label_ = label; }
    std::string label() const { return label_; }
    StorageMode storageMode() const { return storageMode_; }

protected:
    explicit Resource(StorageMode storageMode) : storageMode_(storageMode) {}

private:
    std::string label_;
    StorageMode storageMode_;
};

} // namespace MTL
