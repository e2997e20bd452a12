/*
 * Builds an NSLog-style message by putting printed arguments into "%@" slots and turning "%%" into
 * a percent sign. It then writes the result once to standard error and once to the system log.
 */
#include "platform/foundation/ns_log.h"

#include "platform/os_log/os_log.h"

#include <cstdio>

namespace platform::foundation {

std::string formatLogMessage(std::string_view format, const std::vector<std::string>& arguments)
{
    std::string message;
    size_t next = 0;
    for (size_t at = 0; at < format.size(); ++at) {
        const char c = format[at];
        // A '%' at the very end of the format has no following character and is copied as it
        // stands.
        const char following = at + 1 < format.size() ? format[at + 1] : '\0';
        if (c == '%' && following == '@') {
            // If the arguments run out, the slot prints "(null)"; arguments left over are dropped.
            // For example, "%@ and %@" with one argument "x" gives "x and (null)".
            message += next < arguments.size() ? arguments[next++] : "(null)";
            ++at;
        } else if (c == '%' && following == '%') {
            message += '%';
            ++at;
        } else {
            message += c;
        }
    }
    return message;
}

void writeLogMessage(const std::string& message)
{
    // One write per message, so that messages from several threads do not interleave.
    const std::string line = message.ends_with('\n') ? message : message + '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // The system log gets the message without the line feed added for standard error.
    os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEFAULT, "%s", message.c_str());
}

} // namespace platform::foundation
