#include "extract/tesseract.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "extract/text_counts.h"
#include "platform/executable_path.h"
#include "platform/known_folders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "text/unicode.h"

namespace kavelo::extract {

namespace {

constexpr std::size_t ERROR_EXCERPT_CHARS = 300;

// "tesseract.exe" on Windows.
const std::string BUNDLED_PROGRAM = platform::executable_file_name("tesseract");

std::mutex cache_mutex;
std::optional<TesseractSetup> cache;

struct Candidate {
    std::filesystem::path program;
    bool exists = false;
};

bool path_exists(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

std::string first_chars(std::string_view text, std::size_t limit) {
    std::size_t pos = 0;
    for (std::size_t n = 0; n < limit && pos < text.size(); ++n) text::next_code_point(text, pos);
    return std::string(text.substr(0, pos));
}

}  // namespace

LocatorInputs process_locator_inputs() {
    LocatorInputs inputs;
    if (const char* value = std::getenv("TESSERACT")) {
        std::string v = value;
        if (text::make_valid_utf8(v) == v) inputs.tesseract_env = v;
    }
    inputs.exe_dir = platform::executable_dir();
    if (const char* path = std::getenv("PATH")) inputs.path_list = path;
    return inputs;
}

Result<TesseractSetup> find_tesseract(const LocatorInputs& inputs) {
    std::vector<Candidate> candidates;
    if (inputs.tesseract_env) {
        auto p = platform::path_from_utf8(*inputs.tesseract_env);
        candidates.push_back({p, path_exists(p)});
    }
    std::optional<std::filesystem::path> tessdata_candidate;
    if (inputs.exe_dir) {
        auto bundled = *inputs.exe_dir / "tesseract" / BUNDLED_PROGRAM;
        if (path_exists(bundled)) {
            candidates.push_back({bundled, true});
            auto tessdata = *inputs.exe_dir / "tesseract" / "tessdata";
            if (path_exists(tessdata)) tessdata_candidate = tessdata;
        }
    }
    // The standard installer's places (on Windows; none elsewhere).
    for (const auto& folder : platform::program_files_dirs()) {
        auto p = folder / "Tesseract-OCR" / BUNDLED_PROGRAM;
        candidates.push_back({p, path_exists(p)});
    }
    // The bare name is resolved through PATH here, never through the current folder; the
    // existence check alone looks at the current folder, for the choice of message.
    {
        auto found = platform::find_in_path(BUNDLED_PROGRAM, inputs.path_list);
        candidates.push_back({found ? *found : std::filesystem::path(), path_exists(BUNDLED_PROGRAM)});
    }

    bool any_exists = false;
    std::optional<std::filesystem::path> program;
    platform::ProcessOptions probe;
    probe.timeout = inputs.probe_timeout;
    for (const Candidate& c : candidates) {
        any_exists = any_exists || c.exists;
        if (program || c.program.empty()) continue;
        auto run = platform::run_process(c.program, {"--version"}, probe);
        if (run.ok() && !run->timed_out && run->exit_code == 0) program = c.program;
    }
    if (!program) {
        return Result<TesseractSetup>::failure(
            std::string(any_exists ? TESSERACT_FOUND_BUT_BROKEN : TESSERACT_NOT_INSTALLED));
    }

    TesseractSetup setup;
    setup.exe_path = *program;
    setup.tessdata_dir = tessdata_candidate;
    std::vector<std::string> args = {"--list-langs"};
    if (setup.tessdata_dir) {
        args.push_back("--tessdata-dir");
        args.push_back(platform::path_to_utf8(*setup.tessdata_dir));
    }
    auto list = platform::run_process(setup.exe_path, args, probe);
    if (!list.ok()) return Result<TesseractSetup>::failure(list.error());

    bool vie = false, eng = false;
    std::string all = text::make_valid_utf8(list->out) + "\n" + text::make_valid_utf8(list->err);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = text::trim(std::string_view(all).substr(start, end - start));
        vie = vie || line == "vie";
        eng = eng || line == "eng";
        start = end + 1;
    }
    if (vie && eng)
        setup.langs = "vie+eng";
    else if (vie)
        setup.langs = "vie";
    else if (eng)
        setup.langs = "eng";
    else
        return Result<TesseractSetup>::failure(std::string(TESSERACT_NO_LANGUAGES));
    return setup;
}

Result<TesseractSetup> locate_tesseract() {
    // Held through the search, so that callers arriving together wait for one search
    // rather than each starting the probes.
    std::lock_guard lock(cache_mutex);
    if (cache) return *cache;
    auto found = find_tesseract(process_locator_inputs());
    if (found.ok()) cache = *found;
    return found;
}

Result<std::string> run_tesseract(const TesseractSetup& setup, const std::filesystem::path& image, char psm,
                                  std::chrono::milliseconds timeout) {
    // Wide gaps between words come out as runs of blanks, so that columns side by side (a
    // header or signing table) stay apart.
    // Tesseract runs in the image's folder and is given only its name: on Windows it reads its
    // arguments in the ANSI code page, which cannot spell a folder with Vietnamese letters
    // (a user name in the temporary folder's path, say); the page images' own names are ASCII.
    // (A path without a drive, such as "/tmp/…", gets the current one: leptonica on Windows
    // would read a leading "/tmp" as the system's temporary folder.)
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(image, ec);
    const std::filesystem::path& at = ec ? image : full;
    const bool in_its_folder = at.is_absolute() && setup.exe_path.is_absolute() &&
                               (!setup.tessdata_dir || setup.tessdata_dir->is_absolute());
    std::vector<std::string> args = {platform::path_to_utf8(in_its_folder ? at.filename() : image),
                                     "stdout",
                                     "-l",
                                     setup.langs,
                                     "--psm",
                                     std::string(1, psm),
                                     "-c",
                                     "preserve_interword_spaces=1"};
    if (setup.tessdata_dir) {
        args.push_back("--tessdata-dir");
        args.push_back(platform::path_to_utf8(*setup.tessdata_dir));
    }
    platform::ProcessOptions options;
    options.timeout = timeout;
    options.poll_interval = std::chrono::milliseconds(OCR_POLL_MS);
    options.empty_input = false;
    // Pages are recognised in parallel, one process per page: the program's own threads would
    // only compete with each other, which costs several times the time on a busy machine.
    options.extra_environment = {{"OMP_THREAD_LIMIT", "1"}};
    if (in_its_folder) options.working_directory = at.parent_path();

    std::string failure;
    auto run = platform::run_process(setup.exe_path, args, options);
    if (!run.ok()) {
        failure = run.error();
    } else if (run->timed_out) {
        auto secs = std::chrono::duration_cast<std::chrono::seconds>(timeout).count();
        failure = "Tesseract chạy quá " + std::to_string(secs) +
                  " giây nên đã bị dừng. Hãy thử lại hoặc chọn file rõ nét hơn.";
    } else if (run->exit_code == 0) {
        return text::make_valid_utf8(run->out);
    } else {
        return Result<std::string>::failure(
            std::string(TESSERACT_REPORTED) +
            first_chars(text::make_valid_utf8(run->err), ERROR_EXCERPT_CHARS));
    }
    if (failure.find("quá") != std::string::npos) return Result<std::string>::failure(failure);
    return Result<std::string>::failure("Không chạy được Tesseract: " + failure);
}

Result<std::string> ocr_image_file(const TesseractSetup& setup, const std::filesystem::path& image) {
    auto first = run_tesseract(setup, image, PSM_BLOCK);
    if (!first.ok()) return first;
    std::size_t first_count = count_letters_or_digits(*first);
    if (first_count >= MIN_TEXT_ALNUM) return first;
    auto second = run_tesseract(setup, image, PSM_AUTO);
    if (second.ok() && count_letters_or_digits(*second) > first_count) return second;
    return first;
}

}  // namespace kavelo::extract
