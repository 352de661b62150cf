#pragma once

// A save that fails after so many bytes, as on a full disk: the real file sink takes the
// first `limit` bytes of the text, then every write fails with the system's disk-full text.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "store/data_writer.h"

namespace kavelo::testing {

class FailAfterSink final : public store::ByteSink {
public:
    FailAfterSink(std::unique_ptr<store::ByteSink> inner, std::size_t limit)
        : inner_(std::move(inner)), left_(limit) {}

    Status write(std::string_view bytes) override {
        const std::size_t take = std::min(bytes.size(), left_);
        if (take > 0)
            if (auto st = inner_->write(bytes.substr(0, take)); !st) return st;
        left_ -= take;
        if (take < bytes.size()) return Status::failure(disk_full_text());
        return {};
    }
    Status finish() override { return inner_->finish(); }

    static std::string disk_full_text() {
        return platform::error_message(std::make_error_code(std::errc::no_space_on_device));
    }

private:
    std::unique_ptr<store::ByteSink> inner_;
    std::size_t left_;
};

// Save steps whose temporary file takes only `limit` bytes.
inline store::SaveHooks disk_full_after(std::size_t limit) {
    store::SaveHooks hooks;
    hooks.open_temp = [limit](const std::filesystem::path& path) -> Result<std::unique_ptr<store::ByteSink>> {
        auto file = store::open_file_sink(path);
        if (!file) return file;
        return std::unique_ptr<store::ByteSink>(std::make_unique<FailAfterSink>(std::move(*file), limit));
    };
    return hooks;
}

}  // namespace kavelo::testing
