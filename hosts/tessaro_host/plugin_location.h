#pragma once

#include <string>

// Where tessaro-host finds the plug-in bundles: the folder given on the command line, else the one
// TESSARO_PLUGIN_DIR names, else the plug-ins folder of the build it belongs to.
std::string pluginFolder(const std::string& given);

// The library of bundle `name` in that folder: FOLDER/NAME/NAME.so.
std::string pluginLibrary(const std::string& folder, const std::string& name);
