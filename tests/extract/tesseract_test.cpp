#include "extract/tesseract.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "extract_test_support.h"
#include "support/environment.h"
#include "support/os_errors.h"
#include "support/temp_dir.h"

namespace kavelo::extract {
namespace {

using namespace std::chrono_literals;
using testing::fake_setup;
using testing::write_program;

// A fake OCR program answering the probe and the language list; `langs` is printed as the
// list's lines, and every call appends its arguments to `log`.
std::filesystem::path fake_program(const std::filesystem::path& path, const std::string& langs,
                                   const std::filesystem::path& log) {
    return write_program(path, "echo \"$@\" >> '" + log.string() +
                                   "'\n"
                                   "case \"$1\" in\n"
                                   "  --version) echo 'tesseract 5.3.0'; exit 0;;\n"
                                   "  --list-langs) printf 'List of available languages (x):\\n" +
                                   langs +
                                   "'; exit 1;;\n"
                                   "esac\nexit 0");
}

LocatorInputs empty_inputs() {
    LocatorInputs inputs;
    inputs.path_list = "";
    inputs.probe_timeout = 10s;
    return inputs;
}

TEST(LocateTesseract, RemembersTheFirstSuccess) {
    kavelo::testing::TempDir dir;
    auto log = dir / "log";
    auto program = fake_program(dir / "tess", "vie\\neng\\n", log);
    kavelo::testing::set_env("TESSERACT", program.string().c_str());
    auto first = locate_tesseract();
    kavelo::testing::unset_env("TESSERACT");
    ASSERT_TRUE(first.ok()) << first.error();
    if (first->exe_path != program) GTEST_SKIP() << "an earlier test in this process located the program";
    std::filesystem::remove(log);
    auto second = locate_tesseract();
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(*second, *first);
    EXPECT_FALSE(std::filesystem::exists(log)) << "the program was probed again";
}

TEST(ProcessLocatorInputs, IgnoresAVariableThatIsNotUnicode) {
    kavelo::testing::set_env("TESSERACT", "/opt/te\xffsseract");
    auto invalid = process_locator_inputs();
    kavelo::testing::set_env("TESSERACT", "/opt/tesseract");
    auto valid = process_locator_inputs();
    kavelo::testing::unset_env("TESSERACT");
    EXPECT_EQ(invalid.tesseract_env, std::nullopt);
    EXPECT_EQ(valid.tesseract_env, "/opt/tesseract");
    EXPECT_TRUE(valid.exe_dir.has_value());
}

TEST(FindTesseract, TesseractVariableFirstWithBundledLanguageData) {
    kavelo::testing::TempDir dir;
    auto log = dir / "log";
    auto program = fake_program(dir / "tess", "vie\\neng\\n", log);
    auto exe_dir = dir / "app";
    std::filesystem::create_directories(exe_dir / "tesseract" / "tessdata");
    fake_program(exe_dir / "tesseract" / "tesseract", "eng\\n", dir / "bundled-log");

    LocatorInputs inputs = empty_inputs();
    inputs.tesseract_env = program.string();
    inputs.exe_dir = exe_dir;
    auto setup = find_tesseract(inputs);
    ASSERT_TRUE(setup.ok()) << setup.error();
    EXPECT_EQ(setup->exe_path, program);
    EXPECT_EQ(setup->langs, "vie+eng");
    EXPECT_EQ(setup->tessdata_dir, exe_dir / "tesseract" / "tessdata");
    EXPECT_EQ(kavelo::testing::read_bytes(log), "--version\n--list-langs --tessdata-dir " +
                                                    (exe_dir / "tesseract" / "tessdata").string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "bundled-log"));
}

TEST(FindTesseract, BareNameThroughPathOnly) {
    kavelo::testing::TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    auto program = fake_program(dir / "bin" / "tesseract", "eng\\n", dir / "log");
    LocatorInputs inputs = empty_inputs();
    inputs.tesseract_env = (dir / "nowhere").string();
    inputs.exe_dir = dir / "app";
    inputs.path_list = "bin:" + (dir / "bin").string();  // the relative entry is never used
    auto setup = find_tesseract(inputs);
    ASSERT_TRUE(setup.ok()) << setup.error();
    EXPECT_EQ(setup->exe_path, program);
    EXPECT_EQ(setup->tessdata_dir, std::nullopt);
}

TEST(FindTesseract, LanguageChoice) {
    struct Row {
        std::string name;
        std::string listed;
        std::string langs;  // empty: the no-languages message
    };
    const std::vector<Row> rows = {
        {"eng and osd", "eng\\nosd\\n", "eng"},
        {"vie, eng and osd", "eng\\nosd\\nvie\\n", "vie+eng"},
        {"vie between blanks", "  vie \\nosd\\n", "vie"},
        {"vie only on the error output", "", "vie"},
        {"neither", "osd\\nvietnam\\n", ""},
    };
    kavelo::testing::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string extra =
            row.name == "vie only on the error output" ? "  --list-langs) echo vie >&2; exit 0;;\n" : "";
        auto program = write_program(dir / "tess", "case \"$1\" in\n  --version) exit 0;;\n" + extra +
                                                       "  --list-langs) printf 'List:\\n" + row.listed +
                                                       "'; exit 0;;\nesac");
        LocatorInputs inputs = empty_inputs();
        inputs.tesseract_env = program.string();
        auto setup = find_tesseract(inputs);
        if (row.langs.empty()) {
            ASSERT_FALSE(setup.ok());
            EXPECT_EQ(setup.error(), TESSERACT_NO_LANGUAGES);
        } else {
            ASSERT_TRUE(setup.ok()) << setup.error();
            EXPECT_EQ(setup->langs, row.langs);
        }
    }
}

TEST(FindTesseract, NothingAnswers) {
    kavelo::testing::TempDir dir;
    auto broken = write_program(dir / "broken", "exit 2");
    struct Row {
        std::string name;
        std::optional<std::string> env;
        std::string error;
    };
    const std::vector<Row> rows = {
        {"variable points nowhere", (dir / "nowhere").string(), std::string(TESSERACT_NOT_INSTALLED)},
        {"empty variable", std::string(), std::string(TESSERACT_NOT_INSTALLED)},
        {"variable unset", std::nullopt, std::string(TESSERACT_NOT_INSTALLED)},
        {"program exists but fails its probe", broken.string(), std::string(TESSERACT_FOUND_BUT_BROKEN)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LocatorInputs inputs = empty_inputs();
        inputs.tesseract_env = row.env;
        inputs.exe_dir = dir / "app";
        auto setup = find_tesseract(inputs);
        ASSERT_FALSE(setup.ok());
        EXPECT_EQ(setup.error(), row.error);
    }
}

TEST(FindTesseract, LanguageListThatCannotStart) {
    kavelo::testing::TempDir dir;
    // Answers the probe, then removes itself so the language list cannot be started.
    auto program = write_program(dir / "tess", "rm -f \"$0\"; exit 0");
    LocatorInputs inputs = empty_inputs();
    inputs.tesseract_env = program.string();
    auto setup = find_tesseract(inputs);
    ASSERT_FALSE(setup.ok());
    EXPECT_EQ(setup.error(), kavelo::testing::os_error_text(std::errc::no_such_file_or_directory));
}

TEST(RunTesseract, ArgumentsAndOutput) {
    kavelo::testing::TempDir dir;
    auto program = write_program(
        dir / "tess",
        "for a in \"$@\"; do printf '[%s]' \"$a\"; done; printf ' threads=%s in %s' \"$OMP_THREAD_LIMIT\" "
        "\"$(pwd)\"");
    TesseractSetup setup = fake_setup(program, "vie");
    setup.tessdata_dir = dir / "data dir";
    auto text = run_tesseract(setup, dir / "page 1.ppm", PSM_AUTO);
    ASSERT_TRUE(text.ok()) << text.error();
    // Run in the image's folder and given only its name (see run_tesseract).
    EXPECT_EQ(*text,
              "[page 1.ppm][stdout][-l][vie][--psm][3][-c][preserve_interword_spaces=1][--tessdata-dir][" +
                  (dir / "data dir").string() + "] threads=1 in " + dir.path().string());
}

TEST(RunTesseract, Failures) {
    kavelo::testing::TempDir dir;
    struct Row {
        std::string name;
        std::string body;  // empty: no program at all
        std::string error;
    };
    const std::string long_error(1000, 'e');
    const std::vector<Row> rows = {
        {"error output cut at 300 characters", "printf '" + long_error + "' >&2; exit 1",
         "Tesseract báo lỗi: " + std::string(300, 'e')},
        {"characters, not bytes", "printf 'lỗi ảnh' >&2; exit 1", "Tesseract báo lỗi: lỗi ảnh"},
        {"cannot start", "",
         "Không chạy được Tesseract: " +
             kavelo::testing::os_error_text(std::errc::no_such_file_or_directory)},
        {"time limit", "exec sleep 30",
         "Tesseract chạy quá 1 giây nên đã bị dừng. Hãy thử lại hoặc chọn file rõ nét hơn."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto program = dir / "tess";
        std::filesystem::remove(program);
        if (!row.body.empty()) write_program(program, row.body);
        auto text = run_tesseract(fake_setup(program), dir / "x.png", PSM_BLOCK, 1s);
        ASSERT_FALSE(text.ok());
        EXPECT_EQ(text.error(), row.error);
    }
}

TEST(OcrImageFile, KeepsTheBetterText) {
    struct Row {
        std::string name;
        std::string block;      // printed for --psm 6
        std::string automatic;  // printed for --psm 3; "FAIL" exits 1
        std::string text;
        bool second_run;
    };
    const std::vector<Row> rows = {
        {"rich first text", "abcdefghijklmnopqrstuvwxy", "zzzzzzzzzzzzzzzzzzzzzzzzzzzzzz",
         "abcdefghijklmnopqrstuvwxy", false},
        {"tie keeps block mode", "abcdefghijkl", "mnopqrstuvwx", "abcdefghijkl", true},
        {"second richer", "abcdefghijkl", "mnopqrstuvwxy", "mnopqrstuvwxy", true},
        {"second fails", "abc", "FAIL", "abc", true},
        {"empty first text", "", "Quyết định", "Quyết định", true},
    };
    kavelo::testing::TempDir dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto log = dir / "log";
        std::filesystem::remove(log);
        auto program = write_program(
            dir / "tess", "echo \"$6\" >> '" + log.string() + "'\nif [ \"$6\" = 6 ]; then printf '%s' '" +
                              row.block + "'; else if [ '" + row.automatic +
                              "' = FAIL ]; then exit 1; fi; printf '%s' '" + row.automatic + "'; fi");
        auto text = ocr_image_file(fake_setup(program), dir / "x.png");
        ASSERT_TRUE(text.ok()) << text.error();
        EXPECT_EQ(*text, row.text);
        EXPECT_EQ(kavelo::testing::read_bytes(log), row.second_run ? "6\n3\n" : "6\n");
    }
}

TEST(OcrImageFile, RealTesseractReadsVietnamese) {
    auto setup = find_tesseract(process_locator_inputs());
    ASSERT_TRUE(setup.ok()) << setup.error();
    auto text = ocr_image_file(*setup, testing::fixture("image_vietnamese.png"));
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_NE(text->find("QUYẾT ĐỊNH"), std::string::npos) << *text;
    EXPECT_NE(text->find("kế hoạch"), std::string::npos) << *text;
}

}  // namespace
}  // namespace kavelo::extract
