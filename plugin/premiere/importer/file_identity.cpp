/*
 * Tells the file behind an open stream by the device and inode that fstat reports for its
 * descriptor.
 */
#include "plugin/premiere/importer/file_identity.h"

#include <sys/stat.h>

#include <cerrno>
#include <stdexcept>
#include <string>

FileIdentity identityOf(std::FILE* stream)
{
    struct stat status {};
    if (fstat(fileno(stream), &status) != 0)
        throw std::runtime_error("cannot tell which file is open - error " + std::to_string(errno));
    return {status.st_dev, status.st_ino};
}
