#pragma once

// One input of the decoder fuzz target, for the tests that replay inputs and check what each gave.

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz_test {

enum class FuzzDecode {
    NoInput,  // no byte to pick a job
    Decoded,
    Refused,  // the job threw std::runtime_error, as for a damaged sample
};

struct FuzzDecodeResult {
    FuzzDecode outcome;
    // The picture the job copied out afterwards, in the fuzz format at the job's frame size: the
    // input's when it decoded, else what the job held before. Valid until the next input.
    std::span<const uint8_t> picture;
    size_t rowBytes;
};

// What LLVMFuzzerTestOneInput does with the input.
FuzzDecodeResult decodeFuzzInput(const uint8_t* data, size_t size);

} // namespace fuzz_test
