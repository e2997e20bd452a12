#pragma once

#include <string>

// A movie is written under a hidden name beside the user's, and takes the user's name only once
// whole. What the hosts and plug-ins say of it names the file they were handed; the user is shown
// the name they gave instead, in the plug-ins' relayed log and in the failure the program reports.

// From now on, `file` is shown to the user as `name`.
void showFileAs(const std::string& file, const std::string& name);

// The text with every file registered by showFileAs named as the user knows it.
std::string withShownNames(std::string text);
