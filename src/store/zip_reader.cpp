#include "store/zip_reader.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <vector>

#include <zip.h>

#include "platform/files.h"
#include "platform/input_file.h"
#include "store/backup_import.h"
#include "store/backup_readers.h"

namespace kavelo::store {
namespace {

// The archive file as a libzip source, read at offsets through a read-ahead window so that
// libzip's small reads do not each cost a system call.
struct FileSource {
    std::unique_ptr<platform::InputFile> file;
    std::uint64_t size = 0;
    std::uint64_t pos = 0;
    std::vector<char> window = std::vector<char>(1 << 18);
    std::uint64_t window_at = 0;
    std::size_t window_len = 0;
    zip_error_t error;
};

zip_int64_t read_source(FileSource& s, char* out, zip_uint64_t len) {
    std::size_t done = 0;
    while (done < len && s.pos < s.size) {
        if (s.pos < s.window_at || s.pos >= s.window_at + s.window_len) {
            auto n = s.file->read_at(s.pos, s.window.data(), s.window.size());
            if (!n) {
                zip_error_set(&s.error, ZIP_ER_READ, 0);
                return -1;
            }
            s.window_at = s.pos;
            s.window_len = *n;
            if (*n == 0) break;
        }
        std::size_t offset = static_cast<std::size_t>(s.pos - s.window_at);
        std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(len) - done, s.window_len - offset);
        std::memcpy(out + done, s.window.data() + offset, take);
        done += take;
        s.pos += take;
    }
    return static_cast<zip_int64_t>(done);
}

zip_int64_t source_callback(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto& s = *static_cast<FileSource*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            s.pos = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return read_source(s, static_cast<char*>(data), len);
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &s.error);
            if (!st) return -1;
            zip_stat_init(st);
            st->size = s.size;
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&s.error, data, len);
        case ZIP_SOURCE_FREE:
            zip_error_fini(&s.error);
            delete &s;
            return 0;
        case ZIP_SOURCE_SEEK: {
            zip_int64_t at = zip_source_seek_compute_offset(s.pos, s.size, data, len, &s.error);
            if (at < 0) return -1;
            s.pos = static_cast<std::uint64_t>(at);
            return 0;
        }
        case ZIP_SOURCE_TELL:
            return static_cast<zip_int64_t>(s.pos);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                                  ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&s.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
    }
}

// A failed system call in the archive reader speaks through the program's own texts; the
// reader's other faults (a damaged archive) keep its own words.
std::string zip_error_message(zip_error_t* error) {
    std::string text =
        zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0
            ? platform::error_message(std::error_code(zip_error_code_system(error), std::generic_category()))
            : zip_error_strerror(error);
    zip_error_fini(error);
    return text;
}

}  // namespace

Result<std::unique_ptr<ZipReader>> ZipReader::open(const std::filesystem::path& path) {
    using R = Result<std::unique_ptr<ZipReader>>;
    auto in = open_backup_file(path, ZIP_BACKUP_SIZE_LIMIT, 1);
    if (!in) return R::failure(in.error());
    auto size = (*in)->size();
    if (!size) return R::failure(std::string(CANNOT_READ_FILE_ERROR) + size.error());
    auto* state = new FileSource();
    state->file = std::move(*in);
    state->size = *size;
    zip_error_init(&state->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_function_create(source_callback, state, &error);
    if (!source) {
        zip_error_fini(&state->error);
        delete state;
        return R::failure(zip_error_message(&error));
    }
    zip_t* za = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!za) {
        zip_source_free(source);
        return R::failure(zip_error_message(&error));
    }
    zip_error_fini(&error);
    std::unique_ptr<ZipReader> reader(new ZipReader());
    reader->zip_ = za;
    return reader;
}

ZipReader::~ZipReader() {
    if (zip_) zip_discard(zip_);
}

std::optional<std::uint64_t> ZipReader::locate(const std::string& name) {
    if (!names_built_) {
        names_built_ = true;
        zip_int64_t n = zip_get_num_entries(zip_, 0);
        names_.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(n, 0)));
        for (zip_int64_t i = 0; i < n; ++i) {
            const char* entry = zip_get_name(zip_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
            if (entry) names_.emplace(entry, static_cast<std::uint64_t>(i));  // the first of a name wins
        }
    }
    auto it = names_.find(name);
    if (it == names_.end()) return std::nullopt;
    return it->second;
}

std::uint64_t ZipReader::declared_size(std::uint64_t index) const {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip_, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return 0;
    return st.size;
}

std::unique_ptr<ZipReader::Entry> ZipReader::open_entry(std::uint64_t index) {
    zip_file_t* file = zip_fopen_index(zip_, index, 0);
    if (!file) return nullptr;
    return std::unique_ptr<Entry>(new Entry(file));
}

std::unique_ptr<ZipReader::Entry> ZipReader::open_entry(const std::string& name) {
    auto index = locate(name);
    if (!index) return nullptr;
    return open_entry(*index);
}

ZipReader::Entry::~Entry() {
    if (file_) zip_fclose(file_);
}

Result<std::size_t> ZipReader::Entry::pull(char* out, std::size_t size) {
    if (ended_) return std::size_t{0};
    zip_int64_t n = zip_fread(file_, out, size);
    if (n < 0) {
        zip_error_t* error = zip_file_get_error(file_);
        if (error && zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
            return Result<std::size_t>::failure(platform::error_message(
                std::error_code(zip_error_code_system(error), std::generic_category())));
        std::string text = zip_file_strerror(file_);
        return Result<std::size_t>::failure(text);
    }
    if (n == 0) {
        ended_ = true;
        // The checksum is compared when the entry ends; a mismatch shows here.
        int closed = zip_fclose(file_);
        file_ = nullptr;
        if (closed != 0) {
            zip_error_t error;
            zip_error_init_with_code(&error, closed);
            return Result<std::size_t>::failure(zip_error_message(&error));
        }
    }
    return static_cast<std::size_t>(n);
}

}  // namespace kavelo::store
