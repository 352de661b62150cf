#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace kavelo::platform {

// A shared library loaded at run time (LoadLibraryW on Windows, dlopen elsewhere), unloaded
// when the object goes. Symbols found through it are valid only while it lives.
class SharedLibrary {
public:
    // Loads `path`. A path without a folder part goes through the system's own library
    // search, which never includes the current folder. The error is the system's text.
    // On Windows no system dialog is shown for a missing or damaged library.
    static Result<SharedLibrary> open(const std::filesystem::path& path);

    SharedLibrary(SharedLibrary&& other) noexcept;
    SharedLibrary& operator=(SharedLibrary&& other) noexcept;
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;
    ~SharedLibrary();

    // The address of the exported symbol `name`, or null.
    void* symbol(const char* name) const;

    // The exported function `name` as a pointer of type `F`, or null.
    template <class F>
    F function(const char* name) const {
        return reinterpret_cast<F>(symbol(name));
    }

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;
};

// The file name of the library `stem` on this system: "pdfium" gives "pdfium.dll" on
// Windows and "libpdfium.so" elsewhere.
std::string shared_library_file_name(std::string_view stem);

}  // namespace kavelo::platform
