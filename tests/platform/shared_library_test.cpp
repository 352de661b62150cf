#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/executable_path.h"
#include "platform/paths.h"
#include "support/temp_dir.h"

namespace kavelo::platform {
namespace {

// The test library built beside this executable.
std::filesystem::path test_library() {
    auto dir = executable_dir();
    EXPECT_TRUE(dir.has_value());
    return dir.value_or(".") / shared_library_file_name("platform_test_library");
}

TEST(SharedLibrary, LoadsAndFindsFunctions) {
    auto library = SharedLibrary::open(test_library());
    ASSERT_TRUE(library.ok()) << library.error();
    auto answer = library->function<int (*)()>("kavelo_test_answer");
    auto add = library->function<int (*)(int, int)>("kavelo_test_add");
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(add(40, 2), 42);
    EXPECT_EQ(library->symbol("kavelo_no_such_function"), nullptr);
}

TEST(SharedLibrary, LoadsFromAFolderWithAVietnameseName) {
    kavelo::testing::TempDir dir;
    auto folder = dir.path() / path_from_utf8("Thư viện chung");
    std::filesystem::create_directories(folder);
    auto copy = folder / shared_library_file_name("platform_test_library");
    std::filesystem::copy_file(test_library(), copy);
    {
        auto library = SharedLibrary::open(copy);
        ASSERT_TRUE(library.ok()) << library.error();
        auto answer = library->function<int (*)()>("kavelo_test_answer");
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(), 42);
    }
}

TEST(SharedLibrary, MovedLibraryStaysLoaded) {
    auto library = SharedLibrary::open(test_library());
    ASSERT_TRUE(library.ok()) << library.error();
    SharedLibrary moved = std::move(*library);
    EXPECT_EQ(library->symbol("kavelo_test_answer"), nullptr);  // NOLINT: the moved-from object is empty
    auto answer = moved.function<int (*)()>("kavelo_test_answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
}

TEST(SharedLibrary, MissingOrDamagedLibraryIsAnError) {
    kavelo::testing::TempDir dir;
    kavelo::testing::write_bytes(dir / shared_library_file_name("damaged"), "not a library");
    for (const auto& path :
         {dir / shared_library_file_name("missing"), dir / shared_library_file_name("damaged")}) {
        SCOPED_TRACE(path_to_utf8(path));
        auto library = SharedLibrary::open(path);
        ASSERT_FALSE(library.ok());
        EXPECT_FALSE(library.error().empty());
    }
}

TEST(SharedLibrary, FileNamesFollowTheSystem) {
#ifdef _WIN32
    EXPECT_EQ(shared_library_file_name("pdfium"), "pdfium.dll");
    EXPECT_EQ(executable_file_name("tesseract"), "tesseract.exe");
#else
    EXPECT_EQ(shared_library_file_name("pdfium"), "libpdfium.so");
    EXPECT_EQ(executable_file_name("tesseract"), "tesseract");
#endif
}

}  // namespace
}  // namespace kavelo::platform
