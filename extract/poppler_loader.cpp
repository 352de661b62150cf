// Loads the poppler module from beside the executable, once, where the build keeps poppler
// out of the program (see poppler_calls.h).
#include <optional>
#include <string>

#include "extract/poppler_calls.h"
#include "platform/executable_path.h"
#include "platform/shared_library.h"

namespace kavelo::extract {
namespace {

constexpr const char* MODULE_STEM = "kavelo-poppler";
constexpr const char* LOAD_FAILED = "Không nạp được thư viện đọc PDF: ";

struct Loaded {
    std::optional<platform::SharedLibrary> library;  // kept loaded for the rest of the run
    const PopplerCalls* calls = nullptr;
    std::string error;
};

Loaded load() {
    Loaded out;
    const auto dir = platform::executable_dir();
    if (!dir) {
        out.error = std::string(LOAD_FAILED) + "không thấy thư mục của chương trình";
        return out;
    }
    // Only from beside the executable: never through the system's search.
    auto library = platform::SharedLibrary::open(*dir / platform::shared_library_file_name(MODULE_STEM));
    if (!library) {
        out.error = LOAD_FAILED + library.error();
        return out;
    }
    using Entry = const PopplerCalls* (*)();
    const auto entry = library->function<Entry>("kavelo_poppler_calls");
    out.calls = entry ? entry() : nullptr;
    if (out.calls == nullptr) {
        out.error = std::string(LOAD_FAILED) + "thư viện không đúng";
        return out;
    }
    out.library.emplace(std::move(*library));
    return out;
}

}  // namespace

Result<const PopplerCalls*> poppler_calls() {
    // Made once and never destroyed: extraction threads may still run while the program exits.
    static const Loaded* const loaded = new Loaded(load());
    if (loaded->calls == nullptr) return Result<const PopplerCalls*>::failure(loaded->error);
    return loaded->calls;
}

}  // namespace kavelo::extract
