// The data-file reader on any bytes: it must return a store or a message, never crash, and a
// store it accepts must write back to a text that reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "store/data_file.h"
#include "store/json_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavelo;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Result<model::Data> read = store::parse_data(bytes);
    if (!read.ok()) {
        if (read.error().empty()) std::abort();
        return 0;
    }
    const std::string written = store::data_to_json(*read);
    const Result<model::Data> again = store::parse_data(written);
    if (!again.ok() || store::data_to_json(*again) != written) std::abort();
    // The sliced writer the save uses gives the same text.
    const store::DataJsonSlices slices(*read, 2);
    std::string joined, buffer;
    for (std::size_t i = 0; i < slices.count(); ++i) {
        const std::size_t used = slices.write(i, buffer);
        joined.append(buffer.data(), used);
    }
    if (joined != written) std::abort();
    return 0;
}
