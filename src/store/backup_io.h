#pragma once

// Small file and codec helpers shared by the backup writer and reader. Internal to the
// store library.

#include <exception>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/file_system.h"
#include "platform/files.h"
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

// The text to show for an exception that ended a backup run: the system's message (through
// platform::error_message) for a lack of memory or a failed system call, else its own text.
inline std::string backup_exception_text(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return platform::error_message(std::make_error_code(std::errc::not_enough_memory));
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return platform::error_message(system->code());
    return error.what();
}

}  // namespace kavelo::store
