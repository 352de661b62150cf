#pragma once

// The data file's writer, over a replaceable byte sink: save_data writes to a new file,
// tests put a sink in its place that fails after so many bytes, as a full disk would.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "model/records.h"
#include "platform/result.h"
#include "store/data_file.h"

namespace kavelo::store {

// Where the text of a save goes. One thread at a time, but for start_write_back.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual Status write(std::string_view bytes) = 0;
    // A hint that `size` bytes written from `offset` on may go to the disk now, so that
    // finish() waits less. It may be called from another thread while write() runs.
    virtual void start_write_back(std::uint64_t offset, std::uint64_t size) {
        (void)offset;
        (void)size;
    }
    // Makes everything written durable and closes the sink.
    virtual Status finish() = 0;
};

// The steps of a save that tests may replace; an empty one is the real step.
struct SaveHooks {
    // Creates the temporary file afresh (a leftover or a link at its name is removed first).
    std::function<Result<std::unique_ptr<ByteSink>>(const std::filesystem::path& temp_path)> open_temp;
    // Renames `from` over `to` without syncing the folder.
    std::function<Status(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
};

// The sink the real save writes to: a new file at `path`, synced when finished.
Result<std::unique_ptr<ByteSink>> open_file_sink(const std::filesystem::path& path);

// save_data with its steps replaced by `hooks`.
Status save_data_with(StoreLocation& location, const model::Data& data, const SaveHooks& hooks);

}  // namespace kavelo::store
