#pragma once

// Bundles: a library's folder and the resources beside it.

#include "platform/appkit/ns_object.h"

#include <string>

class NSBundle : public NSObject {
public:
    // The bundle of the folder `path`: one object per folder for the life of the process. Null for
    // an empty path.
    static NSBundle* bundleWithPath(const std::string& path);
    // The bundle of the loaded library (a plug-in, or the program) whose code or data holds
    // `address`: how a plug-in finds its own bundle from any address inside it. Null when the
    // address belongs to no loaded library.
    static NSBundle* bundleContainingAddress(const void* address);

    // The file NAME.TYPE in the bundle's folder; "" when there is no such file.
    std::string pathForResource(const std::string& name, const std::string& type) const;

private:
    explicit NSBundle(std::string path);

    std::string path_;
};
