#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/result.h"

namespace kavelo::extract {

inline constexpr int OCR_TIMEOUT_SECS = 90;
inline constexpr int OCR_POLL_MS = 50;
inline constexpr char PSM_BLOCK = '6';
inline constexpr char PSM_AUTO = '3';
// A first OCR text with at least this many letters or digits needs no second run.
inline constexpr std::size_t MIN_TEXT_ALNUM = 20;
// The probe and the language list get a limit of their own so a hanging program cannot
// stall a recognition for ever.
inline constexpr int TESSERACT_PROBE_TIMEOUT_SECS = 30;

inline constexpr std::string_view TESSERACT_FOUND_BUT_BROKEN =
    "Đã thấy file tesseract.exe nhưng không chạy được (có thể thiếu file kèm theo trong thư mục tesseract). "
    "Hãy "
    "cài lại bằng file Kavelo_Setup_2.0.3.exe để bộ cài chép đủ Tesseract portable.";
inline constexpr std::string_view TESSERACT_NOT_INSTALLED =
    "Chưa cài Tesseract OCR. Tải bản cài của UB Mannheim (https://github.com/UB-Mannheim/tesseract/wiki), "
    "khi cài "
    "tick thêm ngôn ngữ \"Vietnamese\".";
inline constexpr std::string_view TESSERACT_NO_LANGUAGES =
    "Tesseract chưa có dữ liệu ngôn ngữ nào. Hãy cài lại và tick \"Vietnamese\".";

// The start of the text of a run that the program ended with an error, its own words following.
inline constexpr std::string_view TESSERACT_REPORTED = "Tesseract báo lỗi: ";

// The OCR program that answered, with the languages and language-data folder to use.
struct TesseractSetup {
    std::filesystem::path exe_path;
    std::string langs;  // "vie+eng", "vie" or "eng"
    std::optional<std::filesystem::path> tessdata_dir;

    bool operator==(const TesseractSetup&) const = default;
};

// What the search for the OCR program looks at; `process_locator_inputs` reads the real ones.
struct LocatorInputs {
    std::optional<std::string> tesseract_env;      // TESSERACT, when set and valid UTF-8
    std::optional<std::filesystem::path> exe_dir;  // folder of our own executable
    std::string path_list;                         // PATH, for the bare program name
    std::chrono::milliseconds probe_timeout{std::chrono::seconds(TESSERACT_PROBE_TIMEOUT_SECS)};
};
LocatorInputs process_locator_inputs();

// Searches for a working OCR program (TESSERACT first, then the copy in "tesseract" beside
// the executable, then PATH) and its languages. Uncached; the error is a user text.
Result<TesseractSetup> find_tesseract(const LocatorInputs& inputs);

// find_tesseract over the process's own inputs, remembered for the rest of the process
// after the first success (failures are not remembered). Any thread may call it.
Result<TesseractSetup> locate_tesseract();

// One recognition run of `image` with page segmentation mode `psm`; the text as the
// program printed it, or a user text.
Result<std::string> run_tesseract(const TesseractSetup& setup, const std::filesystem::path& image, char psm,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(OCR_TIMEOUT_SECS));

// Runs block mode, and automatic mode too when the first text is poor; the better text.
Result<std::string> ocr_image_file(const TesseractSetup& setup, const std::filesystem::path& image);

}  // namespace kavelo::extract
