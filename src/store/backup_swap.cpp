// The swap of a restore and its recovery. A replacing restore sets the attachments folder
// aside as "files.old-" + the run's token and puts the staging folder, marked inside with the
// same token, in its place; before anything moves, a journal beside the set-aside folder
// records the token and the digest of the data file about to be saved. Start-up settles a
// journal only against an attachments folder that carries its run's mark, so a journal left
// by one run never decides about the folders of another.
#include "store/backup_swap.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "model/ids.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/backup_import.h"
#include "store/backup_io.h"

namespace kavelo::store {
namespace {

namespace fs = std::filesystem;
using model::Data;

constexpr std::size_t HASH_CHUNK = 1 << 18;

Status failure_of(const std::error_code& ec) { return Status::failure(platform::error_message(ec)); }

bool is_hex(std::string_view text, std::size_t size) {
    return text.size() == size && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// prefix + 16 lower-case hexadecimal digits, as the restore names its folders.
bool is_restore_folder_name(const std::string& name, std::string_view prefix) {
    return name.size() == prefix.size() + 16 && name.compare(0, prefix.size(), prefix) == 0 &&
           is_hex(std::string_view(name).substr(prefix.size()), 16);
}

// "files.old-" + 16 hex digits + ".restore".
bool is_journal_name(const std::string& name) {
    const std::size_t suffix = RESTORE_JOURNAL_SUFFIX.size();
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, RESTORE_JOURNAL_SUFFIX) != 0)
        return false;
    return is_restore_folder_name(name.substr(0, name.size() - suffix), OLD_FILES_PREFIX);
}

bool exists_no_follow(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool is_folder_no_follow(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(fs::symlink_status(p, ec));
}

void remove_quietly(const fs::path& p) {
    std::error_code ignored;
    fs::remove(p, ignored);  // a link goes, never what it points to
}

// A name in the data folder that nothing holds yet.
std::optional<fs::path> unused_name(const fs::path& dir, std::string_view prefix) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        fs::path p = dir / (std::string(prefix) + model::random_hex_token());
        if (!exists_no_follow(p)) return p;
    }
    return std::nullopt;
}

fs::path journal_path(const fs::path& set_aside) {
    fs::path p = set_aside;
    p += RESTORE_JOURNAL_SUFFIX;
    return p;
}

fs::path mark_path(const fs::path& folder, std::string_view token) {
    return folder / platform::path_from_utf8(std::string(RESTORE_MARK_PREFIX) + std::string(token));
}

// The SHA-256 of a regular file (never through a link); nothing when it cannot be read.
std::optional<std::string> file_digest(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return std::nullopt;
    auto in = InputFile::open(path, 1);
    if (!in) return std::nullopt;
    Sha256 sha;
    std::vector<char> buffer(HASH_CHUNK);
    while (true) {
        auto n = (*in)->read(buffer.data(), buffer.size());
        if (!n) return std::nullopt;
        if (*n == 0) break;
        sha.update(std::string_view(buffer.data(), *n));
    }
    return sha.hex_final();
}

// Creates an empty file exclusively (never through a link) and forces it and, with
// `folder_too`, its folder entry to the disk. On failure nothing of it is left.
Status write_synced(const fs::path& path, const std::string& text) {
    auto out = OutputFile::create_new(path, 128);
    if (!out) return Status::failure(out.error());
    const Status written = (*out)->write(text);
    const Status finished = (*out)->finish(true);  // repeats the write's failure, if any
    if (!written || !finished) {
        remove_quietly(path);
        return written ? finished : written;
    }
    platform::sync_folder(path.parent_path());
    return {};
}

// A journal's token and digest; nothing when it is not a plain file holding both, or its
// token is not the one of its name.
struct JournalText {
    std::string token, digest;
};

std::optional<JournalText> read_journal(const fs::path& journal, std::string_view token) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(journal, ec))) return std::nullopt;
    auto in = InputFile::open(journal, 256);
    if (!in) return std::nullopt;
    char buffer[160];
    std::size_t length = 0;
    while (length < sizeof buffer) {
        auto n = (*in)->read(buffer + length, sizeof buffer - length);
        if (!n) return std::nullopt;
        if (*n == 0) break;
        length += *n;
    }
    std::string_view text(buffer, length);
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    // "<token> <digest>"
    if (text.size() != 16 + 1 + 64 || text[16] != ' ') return std::nullopt;
    JournalText out{std::string(text.substr(0, 16)), std::string(text.substr(17))};
    if (out.token != token || !is_hex(out.digest, 64)) return std::nullopt;
    return out;
}

// The SHA-256 of data.json as it is on the disk: empty when there is none, nothing when it
// cannot be read.
std::optional<std::string> stored_data_digest(const fs::path& data_dir) {
    const fs::path path = data_dir / DATA_FILE;
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (status.type() == fs::file_type::not_found) return std::string();
    if (ec) return std::nullopt;
    return file_digest(path);
}

std::string token_of_journal(const fs::path& journal) {
    const std::string name = platform::path_to_utf8(journal.filename());
    return name.substr(OLD_FILES_PREFIX.size(), 16);
}

// Settles the journal of run `token`: afterwards the attachments folder is the one data.json
// describes, and neither the journal nor that run's set-aside folder and mark are left. Where
// the attachments folder is not that run's (no mark of it), the journal says nothing about
// it: the journal goes and the set-aside folder stays as any folder without a journal.
void settle_journal(const fs::path& data_dir, const fs::path& journal) {
    const std::string token = token_of_journal(journal);
    const fs::path old = data_dir / platform::path_from_utf8(std::string(OLD_FILES_PREFIX) + token);
    const fs::path files = data_dir / "files";
    const fs::path mark = mark_path(files, token);
    auto drop_journal = [&] {
        remove_quietly(journal);
        platform::sync_folder(data_dir);
    };
    if (!is_folder_no_follow(old)) {
        // Stopped before the swap, or after the previous folder was removed.
        if (is_folder_no_follow(files)) remove_quietly(mark);
        drop_journal();
        return;
    }
    if (!exists_no_follow(files)) {
        // Set aside, and the new attachments never arrived: data.json is still the old one.
        if (!rename_no_replace(old, files)) {
            platform::sync_folder(data_dir);
            drop_journal();
        }
        return;
    }
    const auto text = read_journal(journal, token);
    const auto stored = text && exists_no_follow(mark) ? stored_data_digest(data_dir) : std::nullopt;
    if (!stored) {
        // Not this run's attachments, or nothing to tell the two folders apart by.
        drop_journal();
        return;
    }
    std::error_code ec;
    if (*stored == text->digest) {
        // The new data file was saved: only the removal of the previous folder was left.
        fs::remove_all(old, ec);
        if (ec) return;  // the journal stays for the next start to finish
        remove_quietly(mark);
        drop_journal();
        return;
    }
    // The save never happened: the previous attachments go back with the data file that
    // describes them, and the new ones go the way of a staging folder.
    auto aside = unused_name(data_dir, STAGING_PREFIX);
    if (!aside || rename_no_replace(files, *aside)) return;
    if (rename_no_replace(old, files)) {
        (void)rename_no_replace(*aside, files);
        platform::sync_folder(data_dir);
        return;
    }
    platform::sync_folder(data_dir);
    drop_journal();
    fs::remove_all(*aside, ec);
}

}  // namespace

std::string restore_token(const fs::path& staging) {
    const std::string name = platform::path_to_utf8(staging.filename());
    if (is_restore_folder_name(name, STAGING_PREFIX)) return name.substr(STAGING_PREFIX.size());
    return model::random_hex_token();
}

Status replace_attachments_and_save(StoreLocation& location, const Data& store, const fs::path& staging) {
    const fs::path files = location.dir / "files";
    if (!exists_no_follow(files)) {
        if (auto e = rename_no_replace(staging, files)) return failure_of(e);
        platform::sync_folder(location.dir);
        if (auto st = save_data(location, store); !st) {
            (void)rename_no_replace(files, staging);
            return st;
        }
        return {};
    }
    const std::string token = restore_token(staging);
    const fs::path old = location.dir / platform::path_from_utf8(std::string(OLD_FILES_PREFIX) + token);
    const fs::path journal = journal_path(old);
    if (exists_no_follow(old) || exists_no_follow(journal))
        return failure_of(std::make_error_code(std::errc::file_exists));
    // The mark first, then the journal: a journal always finds its run's mark where the run
    // got as far as the swap.
    const fs::path staged_mark = mark_path(staging, token);
    if (auto st = write_synced(staged_mark, {}); !st) return st;
    if (auto st = write_synced(journal, token + " " + data_file_sha256(store) + "\n"); !st) {
        remove_quietly(staged_mark);
        return st;
    }
    auto drop_journal = [&] {
        remove_quietly(journal);
        platform::sync_folder(location.dir);
    };
    if (auto e = rename_no_replace(files, old)) {
        drop_journal();
        remove_quietly(staged_mark);
        return failure_of(e);
    }
    if (auto e = rename_no_replace(staging, files)) {
        // Where the previous folder cannot go back, the journal stays for start-up to finish.
        if (!rename_no_replace(old, files)) drop_journal();
        remove_quietly(staged_mark);
        return failure_of(e);
    }
    platform::sync_folder(location.dir);

    if (auto st = save_data(location, store); !st) {
        bool restored = false;
        if (!rename_no_replace(files, staging)) restored = !rename_no_replace(old, files);
        platform::sync_folder(location.dir);
        if (restored) drop_journal();
        return st;
    }
    // Saved: the previous folder, then the mark, then the journal go. A run cut short in
    // between leaves a journal whose start-up settling finishes the same steps.
    std::error_code ec;
    fs::remove_all(old, ec);
    remove_quietly(mark_path(files, token));
    platform::sync_folder(files);
    // The journal goes even when part of the previous folder stays: kept, it would describe
    // a data file that later saves replace.
    drop_journal();
    return {};
}

Status merge_attachments_and_save(StoreLocation& location, const Data& store,
                                  const std::vector<AttachmentMove>& moves) {
    const fs::path files = location.dir / "files";
    std::error_code ec;
    fs::create_directories(files, ec);
    if (ec) return failure_of(ec);
    std::vector<fs::path> made;
    auto undo = [&] {
        for (const auto& p : made) remove_quietly(p);
    };
    for (const AttachmentMove& move : moves) {
        const fs::path dest = files / platform::path_from_utf8(move.name);
        if (exists_no_follow(dest)) {
            // Left by an earlier run cut short, or a file no document uses: the same bytes are
            // taken as they are, other ones replaced.
            const auto there = file_digest(dest);
            if (there && there == file_digest(move.staged)) {
                remove_quietly(move.staged);
                continue;
            }
            fs::remove(dest, ec);
            if (ec) {
                undo();
                return failure_of(ec);
            }
        }
        if (rename_no_replace(move.staged, dest)) {
            std::error_code copy_ec;
            fs::copy_file(move.staged, dest, fs::copy_options::none, copy_ec);
            if (copy_ec) {
                undo();
                return failure_of(copy_ec);
            }
        }
        made.push_back(dest);
    }
    platform::sync_folder(files);
    if (auto st = save_data(location, store); !st) {
        undo();
        return st;
    }
    return {};
}

void recover_interrupted_restore(const fs::path& data_dir) {
    std::error_code ec;
    std::vector<fs::path> old_folders, journals;
    fs::directory_iterator it(data_dir, ec), end;
    if (ec) return;
    for (; it != end; it.increment(ec)) {
        if (ec) return;
        const std::string name = platform::path_to_utf8(it->path().filename());
        std::error_code st_ec;
        const bool is_folder = fs::is_directory(fs::symlink_status(it->path(), st_ec));
        if (is_restore_folder_name(name, STAGING_PREFIX)) {
            std::error_code ignored;
            fs::remove_all(it->path(), ignored);  // a link of that name goes, never what it points to
        } else if (is_folder && is_restore_folder_name(name, OLD_FILES_PREFIX)) {
            old_folders.push_back(it->path());
        } else if (!is_folder && is_journal_name(name)) {
            journals.push_back(it->path());
        }
    }
    // The run whose mark the attachments folder carries is settled first; settling it may put
    // back a folder that carries an earlier run's mark, whose journal is then next.
    const fs::path files = data_dir / "files";
    for (bool settled = true; settled;) {
        settled = false;
        for (auto j = journals.begin(); j != journals.end(); ++j) {
            if (!exists_no_follow(mark_path(files, token_of_journal(*j)))) continue;
            settle_journal(data_dir, *j);
            journals.erase(j);
            settled = true;
            break;
        }
    }
    for (const auto& journal : journals) settle_journal(data_dir, journal);
    std::erase_if(old_folders, [](const fs::path& p) { return !is_folder_no_follow(p); });
    if (old_folders.empty() || exists_no_follow(files)) return;
    // The attachments were set aside and the new ones never arrived: the data file still
    // describes the set-aside ones. The most recent set-aside folder is the one of that run.
    auto newest =
        std::max_element(old_folders.begin(), old_folders.end(), [](const fs::path& a, const fs::path& b) {
            std::error_code e1, e2;
            return fs::last_write_time(a, e1) < fs::last_write_time(b, e2);
        });
    if (!rename_no_replace(*newest, files)) platform::sync_folder(data_dir);
}

Result<fs::path> create_staging_folder(const fs::path& data_dir) {
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    if (ec) return Result<fs::path>::failure(platform::error_message(ec));
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string token = model::random_hex_token();
        fs::path p = data_dir / (std::string(STAGING_PREFIX) + token);
        // A token is the run's name in the journal too: one whose set-aside name is taken is
        // never used.
        if (exists_no_follow(data_dir / (std::string(OLD_FILES_PREFIX) + token))) continue;
        if (fs::create_directory(p, ec)) return p;
        if (ec) return Result<fs::path>::failure(platform::error_message(ec));
    }
    return Result<fs::path>::failure(platform::error_message(std::make_error_code(std::errc::file_exists)));
}

}  // namespace kavelo::store
