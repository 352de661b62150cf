#include "platform/known_folders.h"

#ifdef _WIN32
#include <windows.h>  // first: the other Windows headers need its types

#include <knownfolders.h>
#include <shlobj.h>
#endif

namespace kavelo::platform {

#ifdef _WIN32
namespace {

std::filesystem::path known_folder(REFKNOWNFOLDERID id) {
    PWSTR text = nullptr;
    std::filesystem::path folder;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &text) == S_OK && text) folder = text;
    CoTaskMemFree(text);
    return folder;
}

}  // namespace
#endif

std::vector<std::filesystem::path> program_files_dirs() {
    std::vector<std::filesystem::path> dirs;
#ifdef _WIN32
    for (const KNOWNFOLDERID* id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86}) {
        auto folder = known_folder(*id);
        if (folder.empty()) continue;
        bool seen = false;
        for (const auto& d : dirs) seen = seen || d == folder;
        if (!seen) dirs.push_back(folder);
    }
#endif
    return dirs;
}

}  // namespace kavelo::platform
