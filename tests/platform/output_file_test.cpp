#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/input_file.h"
#include "support/temp_dir.h"

namespace kavelo::platform {
namespace {

namespace fs = std::filesystem;
using kavelo::testing::read_bytes;
using kavelo::testing::TempDir;
using kavelo::testing::write_bytes;

TEST(OutputFile, NeverOpensAnExistingNameOrALink) {
    TempDir dir;
    write_bytes(dir / "target", "keep me");
    write_bytes(dir / "taken", "mine");
    fs::create_symlink(dir / "target", dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    for (const char* name : {"taken", "link", "dangling"}) {
        SCOPED_TRACE(name);
        auto f = OutputFile::create_new(dir / name);
        ASSERT_FALSE(f);
        EXPECT_EQ(f.error(), "File exists");
    }
    EXPECT_EQ(read_bytes(dir / "target"), "keep me");
    EXPECT_EQ(read_bytes(dir / "taken"), "mine");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

TEST(OutputFile, WritesThroughItsBufferAndSeeksBack) {
    struct Row {
        std::size_t buffer;
        std::vector<std::string> pieces;
    };
    const std::vector<Row> rows = {
        {4, {"ab", "cd", "efghij", "", "k"}},
        {8192, {"ab", "cd", "efghij", "", "k"}},
        {16, {std::string(100, 'x'), "y"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.buffer);
        TempDir dir;
        auto f = OutputFile::create_new(dir / "out", row.buffer);
        ASSERT_TRUE(f) << f.error();
        std::string expected;
        for (const auto& p : row.pieces) {
            ASSERT_TRUE((*f)->write(p));
            expected += p;
            EXPECT_EQ((*f)->position(), expected.size());
        }
        // A header patched after the body, as the ZIP writer does.
        ASSERT_TRUE((*f)->seek(1, OutputFile::Origin::START));
        ASSERT_TRUE((*f)->write("Z"));
        expected[1] = 'Z';
        ASSERT_TRUE((*f)->seek(0, OutputFile::Origin::END));
        EXPECT_EQ((*f)->position(), expected.size());
        ASSERT_TRUE((*f)->write("!"));
        expected += "!";
        ASSERT_TRUE((*f)->finish(true));
        EXPECT_EQ(read_bytes(dir / "out"), expected);
        EXPECT_FALSE((*f)->write("late"));  // closed
    }
}

TEST(InputFile, ReadsInOrderAndAtOffsets) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>('a' + i % 26);
    write_bytes(dir / "in", bytes);
    for (std::size_t buffer : {1u, 7u, 8192u}) {
        SCOPED_TRACE(buffer);
        auto f = InputFile::open(dir / "in", buffer);
        ASSERT_TRUE(f) << f.error();
        EXPECT_EQ(*(*f)->size(), bytes.size());
        std::string got;
        char piece[333];
        while (true) {
            auto n = (*f)->read(piece, sizeof piece);
            ASSERT_TRUE(n) << n.error();
            if (*n == 0) break;
            got.append(piece, *n);
        }
        EXPECT_EQ(got, bytes);
        char at[10];
        auto n = (*f)->read_at(4995, at, sizeof at);
        ASSERT_TRUE(n);
        EXPECT_EQ(std::string(at, *n), bytes.substr(4995));
    }
    auto missing = InputFile::open(dir / "none");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "No such file or directory");
}

TEST(FileSystem, RenamesWithoutReplacingAndReportsFreeSpace) {
    TempDir dir;
    write_bytes(dir / "a", "a");
    write_bytes(dir / "b", "b");
    EXPECT_EQ(rename_no_replace(dir / "a", dir / "b"), std::errc::file_exists);
    EXPECT_EQ(read_bytes(dir / "b"), "b");
    EXPECT_FALSE(rename_no_replace(dir / "a", dir / "c"));
    EXPECT_EQ(read_bytes(dir / "c"), "a");
    if (!exchange_paths(dir / "b", dir / "c")) {
        EXPECT_EQ(read_bytes(dir / "b"), "a");
        EXPECT_EQ(read_bytes(dir / "c"), "b");
    }
    auto free = free_space(dir.path());
    ASSERT_TRUE(free) << free.error();
    EXPECT_GT(*free, 0u);
    EXPECT_FALSE(free_space(dir / "none" / "deeper"));
}

}  // namespace
}  // namespace kavelo::platform
