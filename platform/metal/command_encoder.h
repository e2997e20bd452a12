#pragma once

// What blit and compute encoders have in common: they record into one command buffer until
// endEncoding; any later call is a programming fault (std::logic_error).

#include <string>
#include <string_view>

#include "platform/metal/command_buffer.h"

namespace MTL {

class CommandEncoder : public NS::Object {
public:
    void setLabel(std::string_view label) { label_ = label; }
    std::string label() const { return label_; }

    void endEncoding();

protected:
    explicit CommandEncoder(NS::SharedPtr<CommandBuffer> commandBuffer) : commandBuffer_(std::move(commandBuffer)) {}

    // The command buffer being recorded into; throws once encoding has ended.
    CommandBuffer& recording(const char* operation) const;
    // A programming fault in operation: std::logic_error naming the encoder.
    [[noreturn]] void fault(const char* operation, const std::string& what) const;

private:
    std::string label_;
    NS::SharedPtr<CommandBuffer> commandBuffer_;  // null once encoding has ended
};

} // namespace MTL
