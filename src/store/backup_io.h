#pragma once

// Small file and codec helpers shared by the backup writer and reader. Internal to the
// store library: sodium stays behind these types.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/output_file.h"
#include "platform/result.h"

namespace kavelo::store {

// SHA-256 fed piece by piece.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(std::string_view bytes);
    // 64 lower-case hexadecimal digits; call once.
    std::string hex_final();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Standard base64 (RFC 4648, "+" and "/", with "=" padding).
std::string base64_encode(std::string_view bytes);
// Strict standard base64; the "=" padding may be left out. Nothing for any other text.
std::optional<std::string> base64_decode(std::string_view text);

// The platform's exclusively created output file and its reader, under the names the
// backup code uses.
using platform::InputFile;
using platform::OutputFile;
using platform::rename_no_replace;

}  // namespace kavelo::store
