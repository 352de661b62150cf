#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "model/records.h"
#include "platform/result.h"

namespace kavelo::store {

// Where the store lives, and whether data.json may be copied to data.json.bak: cleared by
// start-up when an existing data.json could not be used, set by every successful save.
struct StoreLocation {
    std::filesystem::path dir;
    bool data_file_ok = true;
};

inline constexpr std::string_view DATA_FILE = "data.json";
inline constexpr std::string_view DATA_TMP_FILE = "data.json.tmp";
inline constexpr std::string_view DATA_BAK_FILE = "data.json.bak";
// The previous data.json under its second name while a save puts the new one in place.
inline constexpr std::string_view DATA_BAK_TMP_FILE = "data.json.bak.tmp";
// The largest data file start-up reads: about four million typical documents.
inline constexpr std::uint64_t DATA_FILE_MAX_BYTES = std::uint64_t{2} << 30;
inline constexpr std::string_view SET_ASIDE_MARK = ".corrupt-";

// Reads a whole data file strictly (see data_file.cpp); on failure the reader's message
// with line and column, and no part of a store. Search texts come back empty.
Result<model::Data> parse_data(std::string_view bytes);

// Writes data.json through data.json.tmp (synced), renames it into place and sets
// data_file_ok; while data_file_ok is set, the old data.json then becomes data.json.bak.
// The error is the system's message; data.json and data.json.bak are then as they were.
// The writer (data_writer.h) can be given other steps for tests.
Status save_data(StoreLocation& location, const model::Data& data);

}  // namespace kavelo::store
