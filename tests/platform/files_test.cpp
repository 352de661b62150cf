// Whole-file reads, the atomic replace and the copy, on real files in a temporary folder.

#include "platform/files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/input_file.h"
#include "support/temp_dir.h"

namespace kavelo::platform {
namespace {

namespace fs = std::filesystem;
using kavelo::testing::read_bytes;
using kavelo::testing::TempDir;
using kavelo::testing::write_bytes;
using namespace std::string_literals;

TEST(ReadFile, ReturnsEveryByteOrTheSystemsMessage) {
    TempDir dir;
    struct Row {
        const char* name;
        std::string bytes;
    };
    const std::vector<Row> rows{
        {"empty", ""},
        {"text with a NUL and Vietnamese", "Quyết định\0số 1\r\n"s},
        {"larger than one read chunk", std::string(200000, 'x') + "end"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path path = dir / "file.bin";
        write_bytes(path, row.bytes);
        Result<std::string> read = read_file(path);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(*read, row.bytes);
    }
    Result<std::string> missing = read_file(dir / "missing.json");
    ASSERT_FALSE(missing.ok());
#ifdef _WIN32
    const std::error_code not_found(2, std::system_category());  // ERROR_FILE_NOT_FOUND
#else
    const std::error_code not_found = std::make_error_code(std::errc::no_such_file_or_directory);
#endif
    EXPECT_EQ(missing.error(), error_message(not_found));
}

#ifndef _WIN32  // FIFOs, links and /dev/zero are POSIX's
TEST(ReadFile, RefusesAnythingButARegularFileWithoutBlocking) {
    TempDir dir;
    const fs::path fifo = dir / "data.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    write_bytes(dir / "big", std::string(4096, 'x'));
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_directory(dir / "folder");
    struct Row {
        const char* name;
        fs::path path;
        std::uint64_t limit;
        std::string error;
    };
    const std::vector<Row> rows = {
        {"a FIFO nobody writes to", fifo, UINT64_MAX, NOT_REGULAR_FILE_TEXT},
        {"a link to an endless device", dir / "zero", 1u << 20, NOT_REGULAR_FILE_TEXT},
        {"a folder", dir / "folder", UINT64_MAX,
         error_message(std::make_error_code(std::errc::is_a_directory))},
        {"over the limit", dir / "big", 4095, std::string(FILE_TOO_LARGE_PREFIX) + "1 MB)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Result<std::string> read = read_file(row.path, row.limit);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), row.error);
    }
    Result<std::string> at_limit = read_file(dir / "big", 4096);
    ASSERT_TRUE(at_limit.ok()) << at_limit.error();
    EXPECT_EQ(at_limit->size(), 4096u);
}

#endif

TEST(ErrorMessage, NamesTheFailuresUsersMeetInVietnameseWithTheSystemsText) {
    struct Row {
        const char* name;
        std::error_code code;
        std::string vietnamese;
    };
    const std::vector<Row> rows = {
        {"disk full", std::make_error_code(std::errc::no_space_on_device), "Ổ đĩa đã đầy"},
        {"no permission", std::make_error_code(std::errc::permission_denied), "Không có quyền truy cập"},
        {"read-only disk", std::make_error_code(std::errc::read_only_file_system), "Ổ đĩa chỉ cho phép đọc"},
        {"in use", std::make_error_code(std::errc::device_or_resource_busy),
         "File đang được chương trình khác sử dụng"},
        {"path too long", std::make_error_code(std::errc::filename_too_long), "Đường dẫn quá dài"},
        {"not found", std::make_error_code(std::errc::no_such_file_or_directory),
         "Không tìm thấy file hoặc thư mục"},
        {"a folder", std::make_error_code(std::errc::is_a_directory), "Đây là thư mục, không phải file"},
#ifdef _WIN32
        {"a Windows code", std::error_code(112, std::system_category()), "Ổ đĩa đã đầy"},  // ERROR_DISK_FULL
#else
        {"errno through the system category", std::error_code(ENOSPC, std::system_category()),
         "Ổ đĩa đã đầy"},
#endif
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string own = row.code.message();
        EXPECT_EQ(error_message(row.code), row.vietnamese + " (" + own + ")");
    }
    // Anything else keeps the system's own words.
    const std::error_code other = std::make_error_code(std::errc::invalid_argument);
    EXPECT_EQ(error_message(other), other.message());
}

TEST(ReplaceFile, PutsTheSourceInPlaceOrLeavesTheTargetAlone) {
    TempDir dir;
    const fs::path from = dir / "data.json.tmp";
    const fs::path to = dir / "data.json";
    write_bytes(from, "new");
    write_bytes(to, "old");
    ASSERT_TRUE(replace_file(from, to).ok());
    EXPECT_EQ(read_bytes(to), "new");
    EXPECT_FALSE(fs::exists(from));

    Status failed = replace_file(dir / "missing.tmp", to);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(read_bytes(to), "new");
}

TEST(CopyFileReplace, OverwritesTheTargetAndFailsForAMissingSource) {
    TempDir dir;
    write_bytes(dir / "a.pdf", "first");
    write_bytes(dir / "b.pdf", "a longer second file");
    ASSERT_TRUE(copy_file_replace(dir / "a.pdf", dir / "b.pdf").ok());
    EXPECT_EQ(read_bytes(dir / "b.pdf"), "first");
    EXPECT_EQ(read_bytes(dir / "a.pdf"), "first");

    EXPECT_FALSE(copy_file_replace(dir / "missing.pdf", dir / "b.pdf").ok());
    EXPECT_EQ(read_bytes(dir / "b.pdf"), "first");
}

TEST(SyncFileSystem, FlushesAnExistingPathWhereItCan) {
    TempDir dir;
    EXPECT_EQ(sync_file_system(dir.path()), can_sync_file_system());
    EXPECT_FALSE(sync_file_system(dir / "missing"));
}

}  // namespace
}  // namespace kavelo::platform
