#include "store/backup_io.h"

#include <cerrno>
#include <mutex>

#include <sodium.h>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>
#endif

#include "platform/files.h"

namespace kavelo::store {
namespace {

void ensure_sodium() {
    static std::once_flag once;
    // A failed init leaves only the random source unusable; hashing and base64 still work.
    std::call_once(once, [] {
        if (sodium_init() < 0) return;
    });
}

std::error_code last_errno(int fallback = EIO) {
    return std::error_code(errno != 0 ? errno : fallback, std::generic_category());
}

}  // namespace

struct Sha256::State {
    crypto_hash_sha256_state st;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
    ensure_sodium();
    crypto_hash_sha256_init(&state_->st);
}

Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) {
    crypto_hash_sha256_update(&state_->st, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Sha256::hex_final() {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state_->st, digest);
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (unsigned char b : digest) {
        out += HEX[b >> 4];
        out += HEX[b & 15];
    }
    return out;
}

std::string base64_encode(std::string_view bytes) {
    ensure_sodium();
    const std::size_t len = sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    std::string out(len, '\0');
    sodium_bin2base64(out.data(), len, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(len - 1);  // the encoder's terminating NUL
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    ensure_sodium();
    std::string out(text.size() / 4 * 3 + 3, '\0');
    for (int variant : {sodium_base64_VARIANT_ORIGINAL, sodium_base64_VARIANT_ORIGINAL_NO_PADDING}) {
        std::size_t len = 0;
        // With no end pointer the decoder fails unless the whole text is consumed.
        if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(),
                              nullptr, &len, nullptr, variant) == 0) {
            out.resize(len);
            return out;
        }
    }
    return std::nullopt;
}

Result<std::unique_ptr<OutputFile>> OutputFile::create_new(const std::filesystem::path& path) {
    std::unique_ptr<OutputFile> f(new OutputFile());
#ifdef _WIN32
    f->file_ = _wfopen(path.c_str(), L"wbx");
    if (!f->file_) return Result<std::unique_ptr<OutputFile>>::failure(platform::error_message(last_errno()));
#else
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return Result<std::unique_ptr<OutputFile>>::failure(platform::error_message(last_errno()));
    f->file_ = ::fdopen(fd, "wb");
    if (!f->file_) {
        auto ec = last_errno();
        ::close(fd);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return Result<std::unique_ptr<OutputFile>>::failure(platform::error_message(ec));
    }
#endif
    std::setvbuf(f->file_, f->buffer_, _IOFBF, sizeof f->buffer_);
    return f;
}

OutputFile::~OutputFile() {
    if (file_) std::fclose(file_);
}

std::string OutputFile::error_text() const {
    return platform::error_message(error_ ? error_ : std::error_code(EIO, std::generic_category()));
}

Status OutputFile::write(std::string_view bytes) {
    if (bytes.empty()) return {};
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        error_ = last_errno();
        return Status::failure(error_text());
    }
    return {};
}

Status OutputFile::finish(bool sync) {
    errno = 0;
    if (std::fflush(file_) != 0) error_ = last_errno();
#ifndef _WIN32
    if (!error_ && sync && ::fsync(::fileno(file_)) != 0) error_ = last_errno();
#else
    if (!error_ && sync && _commit(_fileno(file_)) != 0) error_ = last_errno();
#endif
    errno = 0;
    if (std::fclose(file_) != 0 && !error_) error_ = last_errno();
    file_ = nullptr;
    if (error_) return Status::failure(error_text());
    return {};
}

Result<std::unique_ptr<InputFile>> InputFile::open(const std::filesystem::path& path) {
    std::unique_ptr<InputFile> f(new InputFile());
    errno = 0;
#ifdef _WIN32
    f->file_ = _wfopen(path.c_str(), L"rb");
#else
    f->file_ = std::fopen(path.c_str(), "rbe");
#endif
    if (!f->file_) return Result<std::unique_ptr<InputFile>>::failure(platform::error_message(last_errno()));
    std::setvbuf(f->file_, f->buffer_, _IOFBF, sizeof f->buffer_);
    return f;
}

InputFile::~InputFile() {
    if (file_) std::fclose(file_);
}

Result<std::size_t> InputFile::read(char* out, std::size_t size) {
    errno = 0;
    std::size_t n = std::fread(out, 1, size, file_);
    if (n == 0 && std::ferror(file_)) return Result<std::size_t>::failure(platform::error_message(last_errno()));
    return n;
}

std::FILE* InputFile::release() {
    // The buffer lives in this object, so the new owner gets the stream unbuffered.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    std::FILE* f = file_;
    file_ = nullptr;
    return f;
}

std::error_code rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    if (errno != EINVAL && errno != ENOSYS) return last_errno();
#endif
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec)))
        return std::make_error_code(std::errc::file_exists);
    std::filesystem::rename(from, to, ec);
    return ec;
}

std::error_code exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b) {
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return {};
    if (errno == EINVAL || errno == ENOSYS) return std::make_error_code(std::errc::not_supported);
    return last_errno();
#else
    (void)a;
    (void)b;
    return std::make_error_code(std::errc::not_supported);
#endif
}

}  // namespace kavelo::store
