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
// Slices built ahead of the one being written, at most: enough that a builder woken late on
// a busy machine still finds the writer behind it, few enough to stay a few megabytes.
constexpr std::size_t RING_SLICES = 16;
// Write-back of the temporary file is started every this many bytes, so the final sync has
// little left to wait for.
constexpr std::uint64_t WRITE_BACK_STEP = 8u << 20;

unsigned builder_count(std::size_t slices) {
    if (slices < THREADED_FROM_SLICES) return 0;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return std::min({MAX_BUILDERS, cores > 1 ? cores - 1 : 1u, static_cast<unsigned>(slices)});
}

// Writes the data file's text to `file` and finishes it, slice after slice on this thread.
Status write_data_text_alone(ByteSink& file, const DataJsonSlices& slices) {
    std::string buffer;
    std::uint64_t written = 0;
    std::uint64_t write_back_from = 0;
    for (std::size_t i = 0; i < slices.count(); ++i) {
        const std::size_t used = slices.write(i, buffer);  // may move the buffer: before data()
        if (auto st = file.write(std::string_view(buffer.data(), used)); !st) {
            (void)file.finish();
            return st;
        }
        written += used;
        if (written - write_back_from >= WRITE_BACK_STEP) {
            file.start_write_back(write_back_from, written - write_back_from);
            write_back_from = written;
        }
    }
    return file.finish();
}

// Writes the data file's text to `file` and finishes it. Builder threads fill a ring of
// reused buffers with the slices while this thread writes each one, in order, as soon as it
// is ready; one more thread starts the write-back of what has been written, so that this
// thread only copies bytes.
Status write_data_text(ByteSink& file, const Data& data) {
    const DataJsonSlices slices(data, SLICE_ITEMS);
    const std::size_t n = slices.count();
    const unsigned builders = builder_count(n);
    if (builders == 0) return write_data_text_alone(file, slices);

    struct Slot {
        std::string buffer;
        std::size_t used = 0;
        std::size_t free_for = 0;                          // the slice that may fill this slot next
        std::size_t ready = static_cast<std::size_t>(-1);  // the slice it holds, once built
    };
    const std::size_t ring = std::min(n, RING_SLICES);
    std::vector<Slot> slots(ring);
    for (std::size_t k = 0; k < ring; ++k) slots[k].free_for = k;
    std::mutex mutex;
    std::condition_variable slot_built;         // the writer waits on it for its next slice
    std::condition_variable slot_freed;         // builders wait on it for a slot to fill
    std::condition_variable write_back;         // the write-back thread waits on it for bytes to start
    std::atomic<std::size_t> next{0};           // the next slice nobody has taken yet
    std::atomic<std::size_t> largest_slice{0};  // bytes of the largest slice built so far
    bool stopped = false;
    std::string build_error;
    std::uint64_t written = 0;          // bytes in the file so far
    std::uint64_t write_back_from = 0;  // where the next write-back starts
    bool writing_back = false;          // the write-back thread is using the file

    // Builds slice `i` into its slot, which must be free; false (with the reason kept) when
    // it could not be built.
    auto build_into_slot = [&](std::size_t i) {
        Slot& slot = slots[i % ring];
        std::size_t used = 0;
        try {
            // A new slot starts at about the size of the largest slice so far rather than
            // growing to it by doubling, which would copy and clear its bytes again and again.
            const std::size_t hint = largest_slice.load(std::memory_order_relaxed);
            if (slot.buffer.size() < hint) slot.buffer.resize(hint + hint / 4);
            used = slices.write(i, slot.buffer);
            std::size_t largest = largest_slice.load(std::memory_order_relaxed);
            while (used > largest &&
                   !largest_slice.compare_exchange_weak(largest, used, std::memory_order_relaxed)) {
            }
        } catch (const std::exception& e) {
            std::lock_guard lock(mutex);
            stopped = true;
            build_error = e.what();
            slot_built.notify_all();
            slot_freed.notify_all();
            return false;
        }
        std::lock_guard lock(mutex);
        slot.used = used;
        slot.ready = i;
        slot_built.notify_one();
        return true;
    };
    auto build = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= n) return;
            {
                std::unique_lock lock(mutex);
                slot_freed.wait(lock, [&] { return stopped || slots[i % ring].free_for == i; });
                if (stopped) return;
            }
            if (!build_into_slot(i)) return;
        }
    };
    auto start_write_backs = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            write_back.wait(lock, [&] { return stopped || written - write_back_from >= WRITE_BACK_STEP; });
            if (stopped) return;
            const std::uint64_t from = write_back_from;
            const std::uint64_t size = written - from;
            write_back_from = written;
            writing_back = true;
            lock.unlock();
            file.start_write_back(from, size);
            lock.lock();
            writing_back = false;
            slot_built.notify_all();  // the writer may be waiting to finish the file
        }
    };
    // Stops every thread; once it returns, none of them touches the file again.
    auto stop = [&] {
        std::unique_lock lock(mutex);
        stopped = true;
        slot_freed.notify_all();
        write_back.notify_all();
        slot_built.wait(lock, [&] { return !writing_back; });
    };
    std::vector<std::thread> threads;
    threads.reserve(builders + 1);
    auto join = [&] {
        for (auto& thread : threads) thread.join();
    };
    try {
        threads.emplace_back(start_write_backs);
        for (unsigned t = 0; t < builders; ++t) threads.emplace_back(build);
    } catch (const std::exception& e) {
        stop();
        join();
        (void)file.finish();
        return Status::failure(e.what());
    }

    // While its next slice is not ready, this thread builds one that nobody has taken yet
    // and whose slot is free, rather than sleep: on a busy machine a woken builder may wait
    // long for a core.
    enum class Helped { NOTHING_LEFT, BUILT, FAILED };
    auto help = [&](std::size_t writing) {
        std::size_t j = next.load();
        while (j < n && j < writing + ring) {
            if (next.compare_exchange_weak(j, j + 1))
                return build_into_slot(j) ? Helped::BUILT : Helped::FAILED;
        }
        return Helped::NOTHING_LEFT;
    };

    Status result;
    for (std::size_t i = 0; i < n && result; ++i) {
        Slot& slot = slots[i % ring];
        for (;;) {
            {
                std::unique_lock lock(mutex);
                if (slot.ready == i || stopped) break;
            }
            const Helped helped = help(i);
            if (helped == Helped::FAILED) break;
            if (helped == Helped::BUILT) continue;
            std::unique_lock lock(mutex);
            slot_built.wait(lock, [&] { return stopped || slot.ready == i; });
            break;
        }
        {
            std::lock_guard lock(mutex);
            if (slot.ready != i) {
                result = Status::failure(build_error);
                break;
            }
        }
        result = file.write(std::string_view(slot.buffer.data(), slot.used));
        std::lock_guard lock(mutex);
        written += slot.used;
        slot.free_for = i + ring;
        slot_freed.notify_all();
        if (written - write_back_from >= WRITE_BACK_STEP) write_back.notify_one();
    }
    stop();
    // The file is finished before the threads are joined: a thread that has yet to see the
    // stop may wait long for a core on a busy machine, and the sync need not wait for it.
    Status finished = file.finish();
    join();
    return result ? finished : result;
}

class FileSink final : public ByteSink {
public:
    explicit FileSink(std::unique_ptr<platform::OutputFile> file) : file_(std::move(file)) {}
    Status write(std::string_view bytes) override { return file_->write(bytes); }
    void start_write_back(std::uint64_t offset, std::uint64_t size) override {
        file_->start_write_back(offset, size);
    }
    Status finish() override { return file_->finish(true); }

private:
    std::unique_ptr<platform::OutputFile> file_;
};

// Writes and finishes the temporary file. On failure the file is left as it is, for the next
// save to replace.
Status write_temp_file(const std::filesystem::path& tmp_path, const Data& data, const SaveHooks& hooks) {
    auto sink = hooks.open_temp ? hooks.open_temp(tmp_path) : open_file_sink(tmp_path);
    if (!sink) return Status::failure(sink.error());
    try {
        return write_data_text(**sink, data);  // finishes the file
    } catch (const std::exception& e) {
        // Memory ran out before the file was finished; the first failure is the one to tell.
        (void)(*sink)->finish();
        return Status::failure(e.what());
    }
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
    // A file that a rename takes the last name of is freed in the background: the old
    // backup copy, or the old data.json where it could not get a second name. The save has
    // no need to wait for that.
    const auto rename = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
        return hooks.rename ? hooks.rename(from, to) : platform::rename_over_freeing_later(from, to);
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
