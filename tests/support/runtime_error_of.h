#pragma once

#include <stdexcept>
#include <string>

namespace test_support {

// What operation threw as std::runtime_error, or "(nothing thrown)".
template <typename Operation>
std::string runtimeErrorOf(Operation&& operation)
{
    try {
        operation();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(nothing thrown)";
}

} // namespace test_support
