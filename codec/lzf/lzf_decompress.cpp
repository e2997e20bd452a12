/*
 * Decodes LZF data. Each control byte starts either a literal run or a back-reference into the
 * output already written. Every run is checked against both the remaining input and the remaining
 * output before it is copied. MemCopy is the forward byte copy that overlapping references need.
 */
#include "lzf_decompress.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

unsigned MemCopy(void* destination, const void* source, unsigned count)
{
    auto* to = static_cast<uint8_t*>(destination);
    const auto* from = static_cast<const uint8_t*>(source);
    // Copies strictly byte by byte upward, which memcpy does not promise for overlapping ranges.
    for (unsigned i = 0; i < count; ++i)
        to[i] = from[i];
    return count;
}

unsigned LZFDecompress(const void* in, unsigned inLength, void* out, unsigned outLength)
{
    const auto* input = static_cast<const uint8_t*>(in);
    auto* output = static_cast<uint8_t*>(out);
    // Positions rather than pointers: no pointer is ever formed outside either buffer.
    size_t ip = 0;
    size_t op = 0;

    while (ip < inLength) {
        const unsigned control = input[ip++];
        if (control < 32) {
            const size_t run = control + 1;
            // Output room is checked first, so a run that is both too long and cut short reports
            // E2BIG.
            if (run > outLength - op) {
                errno = E2BIG;
                return 0;
            }
            if (run > inLength - ip) {
                errno = EINVAL;
                return 0;
            }
            std::memcpy(output + op, input + ip, run);
            ip += run;
            op += run;
            continue;
        }

        // For example, control 0x45 gives length 2 and a distance of (5 << 8) + 1 = 1281 before
        // the next byte is added; 4 bytes are copied.
        size_t length = control >> 5;
        size_t distance = (size_t(control & 31) << 8) + 1;
        if (ip >= inLength) {
            errno = EINVAL;
            return 0;
        }
        // A length of 7 takes one more byte, so a reference copies at most 7 + 255 + 2 = 264
        // bytes.
        if (length == 7) {
            length += input[ip++];
            if (ip >= inLength) {
                errno = EINVAL;
                return 0;
            }
        }
        distance += input[ip++];
        const size_t count = length + 2;
        if (count > outLength - op) {
            errno = E2BIG;
            return 0;
        }
        // The distance is at least 1, so a reference passing this check starts inside the output
        // already written.
        if (distance > op) {
            errno = EINVAL;
            return 0;
        }
        const size_t ref = op - distance;
        // MemCopy copies the lowest byte first, so a reference overlapping what it writes repeats
        // the bytes just copied, as the format means it to.
        MemCopy(output + op, output + ref, unsigned(count));
        op += count;
    }
    // Empty input returns 0 and leaves errno untouched.
    return unsigned(op);
}
