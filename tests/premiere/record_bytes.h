#pragma once

#include <cstring>

namespace premiere_test {

// A host record with every byte set to `byte`, so that a test sees each byte a plug-in writes.
template <typename Record>
Record patterned(unsigned char byte)
{
    Record record;
    std::memset(&record, byte, sizeof record);
    return record;
}

// A copy that keeps the padding bytes too, which a plain copy need not.
template <typename Record>
Record bytewiseCopy(const Record& record)
{
    Record copy;
    std::memcpy(&copy, &record, sizeof copy);
    return copy;
}

template <typename Record>
bool sameBytes(const Record& a, const Record& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace premiere_test
