/*
 * Turns a path into the UTF-16 name a host hands a plug-in, refusing one that is not UTF-8 and
 * showing its bytes printably.
 */
#include "host_names.h"

#include "command_line.h"

#include "hosts/unicode_text/unicode_text.h"

#include <optional>

std::u16string pluginFileName(const std::string& path, const std::string& what)
{
    std::optional<std::u16string> name = host_support::utf16FromUtf8(path);
    if (!name)
        throw CommandRefused(host_support::printableText(path) + " (" + what +
                             ") is not a UTF-8 name: the host hands the plug-in file names in UTF-16, which "
                             "cannot hold it (rename the file)");
    return std::move(*name);
}
