#include "platform/command_line.h"

#include "platform/paths.h"
#include "platform/utf16_paths.h"

namespace kavelo::platform {
namespace {

// Quotes one argument the way the C runtime's command-line parser reads it back.
std::wstring quote_argument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

// The path's UTF-16 text, one code unit per wchar_t (the system's own wide text on Windows).
std::wstring wide_text(const std::filesystem::path& path) {
    std::u16string text = path_to_utf16(path);
    return std::wstring(text.begin(), text.end());
}

}  // namespace

std::wstring windows_command_line(const std::filesystem::path& program,
                                  const std::vector<std::string>& args) {
    std::wstring command = quote_argument(wide_text(program));
    for (const std::string& a : args) command += L" " + quote_argument(wide_text(path_from_utf8(a)));
    return command;
}

}  // namespace kavelo::platform
