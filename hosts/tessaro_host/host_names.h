#pragma once

#include <string>

// The name of a file a plug-in opens, as the hosts hand it over: in UTF-16. Throws CommandRefused,
// showing the name's bytes and `what` it is, when the name is not UTF-8, for UTF-16 has no form of
// it: changed on the way (a byte replaced), it would open another file.
std::u16string pluginFileName(const std::string& path, const std::string& what);
