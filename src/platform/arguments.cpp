#include "platform/arguments.h"

#ifdef _WIN32
#include <windows.h>  // first: the other Windows headers need its types

#include <shellapi.h>

#include <filesystem>

#include "platform/paths.h"
#endif

namespace kavelo::platform {

std::vector<std::string> utf8_arguments(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide) {
        std::vector<std::string> args;
        for (int i = 0; i < count; ++i) args.push_back(path_to_utf8(std::filesystem::path(wide[i])));
        LocalFree(wide);
        return args;
    }
#endif
    return std::vector<std::string>(argv, argv + argc);
}

}  // namespace kavelo::platform
