#pragma once

// The encoder and decoder take their parameters out of the caller's pointer; an empty one is a
// caller's mistake, found at once rather than at the first job.

#include <memory>
#include <stdexcept>
#include <string>

namespace tessaro {

template <typename Parameters>
std::unique_ptr<Parameters> takeParameters(std::unique_ptr<Parameters>& parameters, const char* taker)
{
    if (!parameters)
        throw std::invalid_argument(std::string(taker) + ": no parameters");
    return std::move(parameters);
}

} // namespace tessaro
