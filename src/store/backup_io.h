#pragma once

// Small file and codec helpers shared by the backup writer and reader. Internal to the
// store library: sodium and stdio stay behind these types.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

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

// A new file opened for writing behind an 8,192-byte buffer. It is created exclusively, so
// it never truncates or replaces a file that was already there.
class OutputFile {
public:
    static Result<std::unique_ptr<OutputFile>> create_new(const std::filesystem::path& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    Status write(std::string_view bytes);
    // Flushes (and with `sync`, forces to the disk) and closes; the file stays.
    Status finish(bool sync);
    std::FILE* stream() { return file_; }
    // The system error of the last failed operation on the stream.
    void set_error(int errno_value) { error_ = std::error_code(errno_value, std::generic_category()); }
    std::string error_text() const;

private:
    OutputFile() = default;
    std::FILE* file_ = nullptr;
    std::error_code error_;
    char buffer_[8192];
};

// An existing file opened for reading behind an 8,192-byte buffer.
class InputFile {
public:
    static Result<std::unique_ptr<InputFile>> open(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    // Reads up to `size` bytes; 0 at the end. The error is the system's message.
    Result<std::size_t> read(char* out, std::size_t size);
    // Hands the stream over to a new owner (the ZIP reader); the object then holds nothing.
    std::FILE* release();

private:
    InputFile() = default;
    std::FILE* file_ = nullptr;
    char buffer_[8192];
};

// Renames `from` to `to` unless `to` already exists (atomically where the system can).
std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to);
// Swaps two existing entries in one step; not_supported where the system cannot.
std::error_code exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace kavelo::store
