#pragma once

// Small file and codec helpers shared by the backup writer and reader. Internal to the
// store library.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/input_file.h"
#include "platform/output_file.h"
#include "platform/result.h"
#include "text/codec.h"

namespace kavelo::store {

// Hashing and base64 come from the text library, under the names the backup code uses;
// backups accept base64 with or without its "=" padding.
using text::base64_encode;
using text::Sha256;
inline std::optional<std::string> base64_decode(std::string_view text) {
    return text::base64_decode(text, text::Base64Padding::optional);
}

// The platform's exclusively created output file and its reader, under the names the
// backup code uses.
using platform::InputFile;
using platform::OutputFile;
using platform::rename_no_replace;

}  // namespace kavelo::store
