#pragma once

#include <string>

// The folder the simulated hosts load plug-ins from: `given` when not empty, else the
// TESSARO_PLUGIN_DIR environment variable when set, else the plug-ins folder of the build this
// program belongs to.
std::string pluginFolder(const std::string& given);

// Throws CommandRefused, naming where the folder came from (--plugins, TESSARO_PLUGIN_DIR or the
// build), when the folder pluginFolder(given) gives is not there or is no folder: the command names
// a place that cannot hold the plug-ins, a mistake to be refused before anything is made.
void requirePluginFolder(const std::string& given);

// A plug-in's library inside its bundle folder: FOLDER/NAME/NAME.so.
std::string pluginLibrary(const std::string& folder, const std::string& name);

// The settings file the plug-ins read: Keelstone/config.json in the user's settings folder; empty
// when there is none.
std::string pluginSettingsFile();
