// Files under non-ASCII (Vietnamese) names: on Windows every path goes through the wide
// system calls, and a narrow call anywhere would lose these names.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/known_folders.h"
#include "platform/new_file.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/private_files.h"
#include "platform/utf16_paths.h"
#include "support/temp_dir.h"

namespace kavelo::platform {
namespace {

const std::vector<std::string> VIETNAMESE_NAMES = {
    "Tài liệu", "Công văn đến", "Quyết định số 12", "Hồ sơ lưu trữ", "Ủy ban nhân dân tỉnh Đắk Lắk",
};

std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(path_to_utf8(entry.path().filename()));
    return names;
}

TEST(WidePaths, FoldersAndFilesKeepTheirVietnameseNames) {
    kavelo::testing::TempDir dir;
    std::filesystem::path nested = dir.path();
    for (const std::string& name : VIETNAMESE_NAMES) nested /= path_from_utf8(name);
    std::filesystem::create_directories(nested);
    auto file = nested / path_from_utf8("Văn bản gốc.txt");
    ASSERT_TRUE(write_new_file_atomic(file, "nội dung").ok());
    auto text = read_file(file);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(*text, "nội dung");
    EXPECT_EQ(names_in(nested), std::set<std::string>{"Văn bản gốc.txt"});
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{VIETNAMESE_NAMES.front()});
    // The UTF-8 text of the whole path reads back to the same path.
    EXPECT_EQ(path_from_utf8(path_to_utf8(file)), file);
}

TEST(WidePaths, AtomicReplaceOverAnExistingFile) {
    kavelo::testing::TempDir dir;
    auto folder = dir.path() / path_from_utf8("Dữ liệu");
    std::filesystem::create_directories(folder);
    auto target = folder / path_from_utf8("dữ liệu.json");
    ASSERT_TRUE(write_new_file_atomic(target, "bản cũ").ok());
    ASSERT_TRUE(write_new_file_atomic(target, "bản mới").ok());
    EXPECT_EQ(read_file(target).value(), "bản mới");
    EXPECT_EQ(names_in(folder), std::set<std::string>{"dữ liệu.json"});  // no temporary left

    auto incoming = folder / path_from_utf8("bản tạm");
    ASSERT_TRUE(write_new_file_synced(incoming, "thay thế").ok());
    ASSERT_TRUE(replace_file(incoming, target).ok());
    EXPECT_EQ(read_file(target).value(), "thay thế");
    EXPECT_FALSE(std::filesystem::exists(incoming));
}

TEST(WidePaths, PrivateFolderAndProgramFile) {
    kavelo::testing::TempDir dir;
    auto folder = dir.path() / path_from_utf8("Riêng tư");
    auto made = create_private_folder(folder);
    ASSERT_TRUE(made.ok()) << made.error();
    EXPECT_TRUE(*made);
    auto again = create_private_folder(folder);
    ASSERT_TRUE(again.ok()) << again.error();
    EXPECT_FALSE(*again);

    auto path = folder / path_from_utf8("bộ cài.exe");
    {
        OutputFile::Options program;
        program.buffer_size = 0;
        program.access = OutputFile::Access::program;
        auto file = OutputFile::create_new(path, program);
        ASSERT_TRUE(file.ok()) << file.error();
        ASSERT_TRUE((*file)->write("MZ").ok());
        ASSERT_TRUE((*file)->sync().ok());
        ASSERT_TRUE((*file)->close().ok());
    }
    EXPECT_EQ(read_file(path).value(), "MZ");
    EXPECT_FALSE(OutputFile::create_new(path).ok());  // never an existing file

    auto secret = folder / path_from_utf8("khóa bí mật");
    kavelo::testing::write_bytes(folder / path_from_utf8("khóa bí mật.tmp"), "leftover");
    ASSERT_TRUE(write_private_file_atomic(secret, "bí mật").ok());
    EXPECT_EQ(read_file(secret).value(), "bí mật");
    EXPECT_FALSE(std::filesystem::exists(folder / path_from_utf8("khóa bí mật.tmp")));
#ifndef _WIN32
    using std::filesystem::perms;
    EXPECT_EQ(std::filesystem::status(folder).permissions() & perms::all, perms::owner_all);
    EXPECT_EQ(std::filesystem::status(secret).permissions() & perms::all,
              perms::owner_read | perms::owner_write);
    EXPECT_EQ(std::filesystem::status(path).permissions() & perms::all, perms::owner_all);
#endif
}

TEST(WidePaths, Utf16TextAndBack) {
    struct Row {
        std::string name;
        std::u16string text;
        std::string utf8;
    };
    const std::vector<Row> rows = {
        {"ASCII", u"plain.txt", "plain.txt"},
        {"Vietnamese", u"Tài liệu/Công văn", "Tài liệu/Công văn"},
        {"outside the basic plane", u"\U0001F4C4 hồ sơ", "\U0001F4C4 hồ sơ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto path = path_from_utf16(row.text);
        EXPECT_EQ(path_to_utf8(path), row.utf8);
        EXPECT_EQ(path_to_utf16(path), row.text);
    }
    // A lone surrogate: kept as it is on Windows, U+FFFD in a UTF-8 name elsewhere.
    std::u16string lone = u"a";
    lone += char16_t(0xD800);
#ifdef _WIN32
    EXPECT_EQ(path_to_utf16(path_from_utf16(lone)), lone);
#else
    EXPECT_EQ(path_from_utf16(lone).native(), "a\xEF\xBF\xBD");
    EXPECT_EQ(path_to_utf16(std::filesystem::path("b\xFF")), u"b\uFFFD");
#endif
}

TEST(KnownFolders, AreAbsoluteAndExist) {
    auto roaming = roaming_app_data_dir();
    ASSERT_TRUE(roaming.has_value());
    EXPECT_TRUE(roaming->is_absolute());
    auto temp = temp_dir();
    EXPECT_TRUE(temp.is_absolute());
    EXPECT_TRUE(std::filesystem::is_directory(temp));
    auto program_files = program_files_dirs();
#ifdef _WIN32
    ASSERT_FALSE(program_files.empty());
    EXPECT_TRUE(std::filesystem::is_directory(roaming.value()));
    EXPECT_TRUE(tls_trusts_system_store());
#else
    EXPECT_TRUE(program_files.empty());
    EXPECT_FALSE(tls_trusts_system_store());
#endif
    for (const auto& folder : program_files) {
        SCOPED_TRACE(path_to_utf8(folder));
        EXPECT_TRUE(folder.is_absolute());
        EXPECT_TRUE(std::filesystem::is_directory(folder));
    }
}

}  // namespace
}  // namespace kavelo::platform
