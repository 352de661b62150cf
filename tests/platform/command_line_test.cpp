#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavelo::platform {
namespace {

TEST(WindowsCommandLine, QuotesEachArgumentForTheRuntimeParser) {
    struct Row {
        std::string name;
        std::vector<std::string> args;
        std::wstring expected;
    };
    const std::vector<Row> rows = {
        {"no arguments", {}, L"prog.exe"},
        {"plain words stay bare", {"a", "b"}, L"prog.exe a b"},
        {"blank and tab quoted", {"a b", "c\td"}, L"prog.exe \"a b\" \"c\td\""},
        {"empty argument kept", {""}, L"prog.exe \"\""},
        {"quote escaped", {"say \"hi\""}, L"prog.exe \"say \\\"hi\\\"\""},
        {"backslashes before a quote doubled", {"a\\\"b"}, L"prog.exe \"a\\\\\\\"b\""},
        {"trailing backslashes doubled inside quotes", {"C:\\Thư mục\\"}, L"prog.exe \"C:\\Thư mục\\\\\""},
        {"backslashes elsewhere kept", {"C:\\a\\b"}, L"prog.exe C:\\a\\b"},
        {"Vietnamese text kept", {"Công văn"}, L"prog.exe \"Công văn\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(windows_command_line("prog.exe", row.args), row.expected);
    }
}

TEST(WindowsCommandLine, ProgramWithBlanksIsQuoted) {
    EXPECT_EQ(windows_command_line("C:\\Program Files\\Kavelo\\kavelo.exe", {"x"}),
              L"\"C:\\Program Files\\Kavelo\\kavelo.exe\" x");
}

}  // namespace
}  // namespace kavelo::platform
