#pragma once

#include <optional>
#include <string>

// What the plug-ins say reaches the user. A plug-in answers its host with a code; why it refused
// (a movie it cannot read, a render it cannot start) it writes to its log, which goes to the system
// log. The relay reads the system log of this process, through the descriptor the system log
// stand-in takes from TESSARO_OS_LOG_FD, and writes the plug-ins' warnings and errors to standard
// error, each text once, naming files as the user knows them (shown_names.h).
//
// Started before any plug-in is loaded, it relays until the process exits: a plug-in's logger
// writes its last lines while the process exits, and the relay ends only after them.
void startPluginLogRelay();

// The line the relay writes for one line of the system log ("tessaro-host: plug-in error: TEXT",
// "... plug-in warning: ...", "... plug-in fatal error: ..."), or nothing for a line that is not a
// plug-in's warning, error or fatal message. What the plug-ins cannot use of their settings file
// they say on standard error themselves, as well as in their log: their warnings that begin with
// `settingsFile` and ": " are theirs to say, and get nothing here.
std::optional<std::string> relayedLine(const std::string& systemLogLine, const std::string& settingsFile = "");
