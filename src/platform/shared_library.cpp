#include "platform/shared_library.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "platform/files.h"

namespace kavelo::platform {

Result<SharedLibrary> SharedLibrary::open(const std::filesystem::path& path) {
#ifdef _WIN32
    // No system dialog for a missing or damaged library: the failure is the caller's message.
    DWORD previous = 0;
    bool mode_set = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous);
    HMODULE handle = LoadLibraryW(path.c_str());
    DWORD error = handle ? 0 : GetLastError();
    if (mode_set) SetThreadErrorMode(previous, nullptr);
    if (!handle)
        return Result<SharedLibrary>::failure(
            error_message(std::error_code(static_cast<int>(error), std::system_category())));
    return SharedLibrary(reinterpret_cast<void*>(handle));
#else
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = ::dlerror();
        return Result<SharedLibrary>::failure(text ? text : "cannot load " + path.string());
    }
    return SharedLibrary(handle);
#endif
}

SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
    if (this != &other) {
        SharedLibrary old(std::move(*this));
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

SharedLibrary::~SharedLibrary() {
    if (!handle_) return;
#ifdef _WIN32
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
    ::dlclose(handle_);
#endif
}

void* SharedLibrary::symbol(const char* name) const {
    if (!handle_) return nullptr;
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
    return ::dlsym(handle_, name);
#endif
}

std::string shared_library_file_name(std::string_view stem) {
#ifdef _WIN32
    return std::string(stem) + ".dll";
#else
    return "lib" + std::string(stem) + ".so";
#endif
}

}  // namespace kavelo::platform
