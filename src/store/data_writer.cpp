// The data file's writer: the text is built in slices on a few threads and written as each
// slice is ready, to a temporary file that then takes data.json's place.
#include "store/data_writer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "model/dates.h"
#include "platform/files.h"
#include "platform/new_file.h"
#include "platform/output_file.h"
#include "store/json_text.h"

namespace kavelo::store {

using model::Data;

namespace {

// Records per slice of the text: about a megabyte for typical documents.
constexpr std::size_t SLICE_ITEMS = 2048;
// Below this many slices one thread builds and writes the text slice after slice.
constexpr std::size_t THREADED_FROM_SLICES = 4;
// Builders beyond this gain nothing: the disk takes the bytes slower than three threads make them.
constexpr unsigned MAX_BUILDERS = 3;
// Write-back of the temporary file is started every this many bytes, so the final sync has
// little left to wait for.
constexpr std::size_t WRITE_BACK_STEP = 8u << 20;

unsigned builder_count(std::size_t slices) {
    if (slices < THREADED_FROM_SLICES) return 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({MAX_BUILDERS, cores > 1 ? cores - 1 : 1u, static_cast<unsigned>(slices)});
}

// Writes the data file's text to `file`: builder threads fill a ring of reused buffers with
// the slices in order while this thread writes each one as soon as it is ready.
Status write_data_text(ByteSink& file, const Data& data) {
    const DataJsonSlices slices(data, SLICE_ITEMS);
    const std::size_t n = slices.count();
    std::size_t since_write_back = 0;
    auto put = [&](std::string_view bytes) -> Status {
        if (auto st = file.write(bytes); !st) return st;
        since_write_back += bytes.size();
        if (since_write_back >= WRITE_BACK_STEP) {
            file.start_write_back();
            since_write_back = 0;
        }
        return {};
    };

    const unsigned builders = builder_count(n);
    if (builders == 0) {
        std::string buffer;
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t used = slices.write(i, buffer);  // may move the buffer: before data()
            if (auto st = put(std::string_view(buffer.data(), used)); !st) return st;
        }
        return {};
    }

    struct Slot {
        std::string buffer;
        std::size_t used = 0;
        std::size_t free_for = 0;                          // the slice that may fill this slot next
        std::size_t ready = static_cast<std::size_t>(-1);  // the slice it holds, once built
    };
    const std::size_t ring = 2 * static_cast<std::size_t>(builders);
    std::vector<Slot> slots(ring);
    for (std::size_t k = 0; k < ring; ++k) slots[k].free_for = k;
    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<std::size_t> next{0};
    bool stopped = false;
    std::string build_error;

    auto build = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= n) return;
            Slot& slot = slots[i % ring];
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return stopped || slot.free_for == i; });
                if (stopped) return;
            }
            std::size_t used = 0;
            try {
                used = slices.write(i, slot.buffer);
            } catch (const std::exception& e) {
                std::lock_guard lock(mutex);
                stopped = true;
                build_error = e.what();
                changed.notify_all();
                return;
            }
            std::lock_guard lock(mutex);
            slot.used = used;
            slot.ready = i;
            changed.notify_all();
        }
    };
    auto stop = [&] {
        std::lock_guard lock(mutex);
        stopped = true;
        changed.notify_all();
    };
    std::vector<std::thread> threads;
    threads.reserve(builders);
    try {
        for (unsigned t = 0; t < builders; ++t) threads.emplace_back(build);
    } catch (const std::exception& e) {
        stop();
        for (auto& thread : threads) thread.join();
        return Status::failure(e.what());
    }

    Status result;
    for (std::size_t i = 0; i < n && result; ++i) {
        Slot& slot = slots[i % ring];
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stopped || slot.ready == i; });
            if (slot.ready != i) {
                result = Status::failure(build_error);
                break;
            }
        }
        result = put(std::string_view(slot.buffer.data(), slot.used));
        std::lock_guard lock(mutex);
        slot.free_for = i + ring;
        changed.notify_all();
    }
    stop();
    for (auto& thread : threads) thread.join();
    return result;
}

class FileSink final : public ByteSink {
public:
    explicit FileSink(std::unique_ptr<platform::OutputFile> file) : file_(std::move(file)) {}
    Status write(std::string_view bytes) override { return file_->write(bytes); }
    void start_write_back() override { file_->start_write_back(); }
    Status finish() override { return file_->finish(true); }

private:
    std::unique_ptr<platform::OutputFile> file_;
};

// Writes and finishes the temporary file. On failure the file is left as it is, for the next
// save to replace.
Status write_temp_file(const std::filesystem::path& tmp_path, const Data& data, const SaveHooks& hooks) {
    auto sink = hooks.open_temp ? hooks.open_temp(tmp_path) : open_file_sink(tmp_path);
    if (!sink) return Status::failure(sink.error());
    Status st;
    try {
        st = write_data_text(**sink, data);
    } catch (const std::exception& e) {
        st = Status::failure(e.what());  // a thread that could not start, or memory
    }
    if (st) return (*sink)->finish();
    (void)(*sink)->finish();  // the first failure is the one to tell
    return st;
}

// Gives the file now at `data` a second name, `bak_tmp`: a hard link where the file system
// allows (data.json is never written in place), else a fresh copy. False when neither could
// be made; the save then goes on without refreshing the backup copy.
bool keep_previous(const std::filesystem::path& data, const std::filesystem::path& bak_tmp) {
    std::error_code ec;
    std::filesystem::remove(bak_tmp, ec);
    std::filesystem::create_hard_link(data, bak_tmp, ec);
    if (!ec) return true;
    if (platform::copy_to_new_file(data, bak_tmp)) return true;
    std::filesystem::remove(bak_tmp, ec);
    return false;
}

}  // namespace

Result<std::unique_ptr<ByteSink>> open_file_sink(const std::filesystem::path& path) {
    platform::OutputFile::Options options;
    options.buffer_size = 0;  // the slices are written whole
    options.replace = true;
    auto file = platform::OutputFile::create_new(path, options);
    if (!file) return Result<std::unique_ptr<ByteSink>>::failure(file.error());
    return std::unique_ptr<ByteSink>(std::make_unique<FileSink>(std::move(*file)));
}

// The order keeps at least one complete earlier copy at every moment: the old data.json
// gets its second name data.json.bak.tmp before the new text takes its place, and only
// once that rename has succeeded does data.json.bak.tmp replace data.json.bak. A save that
// fails at any step leaves data.json and data.json.bak as they were.
Status save_data_with(StoreLocation& location, const Data& data, const SaveHooks& hooks) {
    const auto data_path = location.dir / DATA_FILE;
    const auto tmp_path = location.dir / DATA_TMP_FILE;
    const auto bak_path = location.dir / DATA_BAK_FILE;
    const auto bak_tmp_path = location.dir / DATA_BAK_TMP_FILE;
    const auto rename = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
        return hooks.rename ? hooks.rename(from, to) : platform::rename_over(from, to);
    };
    std::error_code ec;

    if (auto st = write_temp_file(tmp_path, data, hooks); !st) return st;

    const bool data_exists = std::filesystem::exists(std::filesystem::symlink_status(data_path, ec));
    bool bak_pending = false;
    if (location.data_file_ok) {
        if (data_exists) bak_pending = keep_previous(data_path, bak_tmp_path);
    } else if (std::filesystem::is_regular_file(std::filesystem::symlink_status(data_path, ec))) {
        // data.json is one that start-up could not read: keep it aside before it is replaced,
        // so whatever it still holds can be recovered by hand. Anything but a regular file (a
        // FIFO, a link) holds nothing to recover and is simply replaced.
        auto aside =
            location.dir / (std::string(DATA_FILE) + std::string(SET_ASIDE_MARK) + model::local_file_stamp());
        if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(aside, ec))) {
            if (auto st = platform::copy_to_new_file(data_path, aside); !st) return st;
        }
    }
    // A failed rename leaves the new text in data.json.tmp, where it can still be recovered.
    if (auto st = rename(tmp_path, data_path); !st) {
        if (bak_pending) std::filesystem::remove(bak_tmp_path, ec);
        return st;
    }
    if (bak_pending && !rename(bak_tmp_path, bak_path)) std::filesystem::remove(bak_tmp_path, ec);
    platform::sync_folder(location.dir);
    location.data_file_ok = true;
    return {};
}

Status save_data(StoreLocation& location, const Data& data) { return save_data_with(location, data, {}); }

}  // namespace kavelo::store
