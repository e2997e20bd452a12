#pragma once

// What tessaro-host prints for --help and -h: the commands in short, and each command's options
// with their defaults and limits.
extern const char* const kUsage;
extern const char* const kExportHelp;
extern const char* const kImportHelp;
