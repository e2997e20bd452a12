#pragma once

#include <string>

namespace host_support {

// A shared library loaded the way hosts load plug-ins: dlopen with every symbol bound at once and
// none shown to other libraries; closed again with the object.
class LoadedLibrary {
public:
    // Throws std::runtime_error "cannot load PATH: " and the loader's text.
    explicit LoadedLibrary(const std::string& path);
    ~LoadedLibrary();
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    const std::string& path() const { return path_; }
    // The address the library gives the name, or null.
    void* symbol(const char* name) const;
    // The loader's text for the last failure.
    static std::string loaderError();

private:
    std::string path_;
    void* handle_;
};

} // namespace host_support
