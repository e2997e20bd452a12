#pragma once

#include <string>
#include <vector>

// Whether two paths name one file, whatever the names (links, "./", other spellings, a folder
// mounted twice): one that is there (the same device and inode), or one still to be made (the
// same name in the same folder, the folders compared by device and inode). False when one is
// there and the other is not.
bool sameFile(const std::string& a, const std::string& b);

// Throws CommandRefused when an output is the same file as one of the inputs: the output is
// opened for writing and would destroy the input before it is read. Empty paths are skipped.
void refuseWritingOverInputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

// Throws CommandRefused when an output is the plug-ins' settings file (pluginSettingsFile()), which
// is theirs, not the user's to write over: the plug-in would find a movie there the next time it
// is loaded. Empty paths are skipped.
void refuseWritingOverSettings(const std::vector<std::string>& outputs);

// Throws CommandRefused when the outputs named by the options `firstOption` and `secondOption` are
// one file (one name twice, two names of one file, a link and the file it leads to, or two names
// of one file still to be made): what is written second would be written over what was written
// first. A character device (/dev/null) takes both. Empty paths are skipped.
void refuseOneFileForTwoOutputs(const std::string& firstOption, const std::string& first,
                                const std::string& secondOption, const std::string& second);

// Throws CommandRefused when an output is a file this process has mapped: the plug-in it loaded,
// a library either of them uses, the program itself. Emptying such a file under the process
// takes its code away (SIGBUS) and destroys the library. Call once the plug-in is loaded.
void refuseWritingOverLoadedFiles(const std::vector<std::string>& outputs);
