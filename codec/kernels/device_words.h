#pragma once

// A bound buffer as a kernel sees it, in 32-bit words. Like texture accesses, reads outside the
// buffer give 0 and writes outside are dropped, so that no pass can reach past a buffer whatever
// its record says.

#include "platform/metal/shading.h"

#include <cstdint>
#include <cstring>
#include <span>

namespace tessaro::kernels {

class DeviceWords {
public:
    DeviceWords() = default;
    explicit DeviceWords(const metal::device_buffer& buffer) : bytes_(buffer.contents), size_(buffer.length / 4) {}
    explicit DeviceWords(std::span<uint32_t> words)
        : bytes_(reinterpret_cast<uint8_t*>(words.data())), size_(words.size())
    {
    }

    size_t size() const { return size_; }

    uint32_t load(uint64_t index) const
    {
        uint32_t value = 0;
        if (index < size_)
            std::memcpy(&value, bytes_ + index * 4, 4);
        return value;
    }

    void store(uint64_t index, uint32_t value) const
    {
        if (index < size_)
            std::memcpy(bytes_ + index * 4, &value, 4);
    }

    void merge(uint64_t index, uint32_t bits) const
    {
        if (bits != 0)
            store(index, load(index) | bits);
    }

private:
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

} // namespace tessaro::kernels
