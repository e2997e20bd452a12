#pragma once

// Foundation's NSLog: one message to standard error and to the system log at its default level,
// always, whatever a logger of the process would let through. The format is Foundation's: each
// "%@" takes the next argument as the platform prints it (anything with an operator<<, "(null)"
// when the arguments have run out) and "%%" is a percent sign; other text is kept as it stands.

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace platform::foundation {

// The message that NSLog makes of the format and its arguments' printed forms.
std::string formatLogMessage(std::string_view format, const std::vector<std::string>& arguments);
// Sends one made message on; standard error gets it with a line feed at the end.
void writeLogMessage(const std::string& message);

template <typename T>
std::string describe(const T& value)
{
    std::ostringstream stream;
    stream << value;
    return stream.str();
}

} // namespace platform::foundation

template <typename... Args>
void NSLog(std::string_view format, const Args&... arguments)
{
    platform::foundation::writeLogMessage(
        platform::foundation::formatLogMessage(format, {platform::foundation::describe(arguments)...}));
}
