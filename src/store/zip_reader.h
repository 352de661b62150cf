#pragma once

// Reading ZIP backups through libzip over the platform's input file. Internal to the store
// library. One ZipReader serves one thread at a time; threads that inflate side by side each
// open their own.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/result.h"
#include "store/json_stream.h"

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

namespace kavelo::store {

class ZipReader {
public:
    // The error is "Không đọc được file: " + the system's text when the file cannot be
    // opened, else the archive reader's own text.
    static Result<std::unique_ptr<ZipReader>> open(const std::filesystem::path& path);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The entry of that exact name, through a map of the names built once.
    std::optional<std::uint64_t> locate(const std::string& name);
    // The size the archive declares for the entry once inflated.
    std::uint64_t declared_size(std::uint64_t index) const;

    // An entry's inflated bytes, pulled piece by piece. A read failure, a CRC mismatch at the
    // end included, is a failure of `pull`.
    class Entry : public ByteSource {
    public:
        ~Entry() override;
        Result<std::size_t> pull(char* out, std::size_t size) override;

    private:
        friend class ZipReader;
        explicit Entry(zip_file_t* file) : file_(file) {}
        zip_file_t* file_;
        bool ended_ = false;
    };
    // Nothing when the entry cannot be opened.
    std::unique_ptr<Entry> open_entry(std::uint64_t index);
    std::unique_ptr<Entry> open_entry(const std::string& name);

private:
    ZipReader() = default;
    zip_t* zip_ = nullptr;
    bool names_built_ = false;
    std::unordered_map<std::string, std::uint64_t> names_;
};

}  // namespace kavelo::store
