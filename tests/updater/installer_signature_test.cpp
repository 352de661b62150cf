#include "updater/installer_signature.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/temp_dir.h"
#include "updater/test_signing.h"

namespace kavelo::updater {
namespace {

using testing::base64;
using testing::SignatureLines;
using testing::TestKey;

const std::string INSTALLER = std::string("MZ\x90\0installer body\r\n\xFF", 22) + std::string(1000, 'k');

class VerifyInstallerSignature : public ::testing::Test {
protected:
    void SetUp() override {
        key_ = testing::make_test_key();
        path_ = dir_ / "Setup_2.0.4.exe";
        testing::write_bytes(path_, INSTALLER);
    }
    testing::TempDir dir_;
    TestKey key_;
    std::filesystem::path path_;
};

struct SignatureRow {
    const char* name;
    std::function<std::string(const TestKey&, SignatureLines)> text;
    const char* error;  // nullptr: verifies
};

TEST_F(VerifyInstallerSignature, ChecksTheSignatureText) {
    const TestKey other = testing::make_test_key();
    const SignatureRow rows[] = {
        {"plain", [](const TestKey&, SignatureLines l) { return l.join(); }, nullptr},
        {"windows_line_ends", [](const TestKey&, SignatureLines l) { return l.join("\r\n"); }, nullptr},
        {"no_final_line_end",
         [](const TestKey&, SignatureLines l) {
             auto t = l.join();
             t.pop_back();
             return t;
         },
         nullptr},
        {"wrapped_in_base64", [](const TestKey&, SignatureLines l) { return base64(l.join()); }, nullptr},
        {"wrapped_with_blanks",
         [](const TestKey&, SignatureLines l) { return "  " + base64(l.join()) + "\n"; }, nullptr},
        {"blanks_around_signature_lines",
         [](const TestKey&, SignatureLines l) {
             l.file_signature = "  " + l.file_signature + "\t";
             l.global_signature = " " + l.global_signature + " ";
             return l.join();
         },
         nullptr},
        {"fifth_line_ignored",
         [](const TestKey&, SignatureLines l) { return l.join() + "anything at all\n"; }, nullptr},
        {"free_rest_of_line_0",
         [](const TestKey&, SignatureLines l) {
             l.untrusted = "untrusted comment: signatures by anyone";
             return l.join();
         },
         nullptr},
        {"base64_of_other_text_taken_literally",
         [](const TestKey&, SignatureLines) { return base64("hello\nworld\nthree\nfour\n"); },
         TEXT_SIGNATURE_FORMAT},
        {"three_lines",
         [](const TestKey&, SignatureLines l) {
             return l.untrusted + "\n" + l.file_signature + "\n" + l.trusted + "\n";
         },
         TEXT_SIGNATURE_FORMAT},
        {"empty", [](const TestKey&, SignatureLines) { return std::string(); }, TEXT_SIGNATURE_FORMAT},
        {"prefix_cut_short",
         [](const TestKey&, SignatureLines l) {
             l.untrusted = "untrusted comment: signatur";
             return l.join();
         },
         TEXT_SIGNATURE_FORMAT},
        {"prefix_after_a_blank",
         [](const TestKey&, SignatureLines l) {
             l.untrusted = " " + l.untrusted;
             return l.join();
         },
         TEXT_SIGNATURE_FORMAT},
        {"truncated_inside_line_3",
         [](const TestKey&, SignatureLines l) {
             auto t = l.join();
             return t.substr(0, t.size() - 10);
         },
         TEXT_GLOBAL_SIGNATURE_BASE64},
        {"truncated_after_line_1",
         [](const TestKey&, SignatureLines l) { return l.untrusted + "\n" + l.file_signature + "\n"; },
         TEXT_SIGNATURE_FORMAT},
        {"line_1_not_base64_reported_before_line_3",
         [](const TestKey&, SignatureLines l) {
             l.file_signature = "not*base64";
             l.global_signature = "also not";
             return l.join();
         },
         TEXT_SIGNATURE_BASE64},
        {"line_1_missing_padding",
         [](const TestKey&, SignatureLines l) {
             l.file_signature.pop_back();
             return l.join();
         },
         TEXT_SIGNATURE_BASE64},
        {"line_3_not_base64",
         [](const TestKey&, SignatureLines l) {
             l.global_signature = "%%%";
             return l.join();
         },
         TEXT_GLOBAL_SIGNATURE_BASE64},
        {"file_signature_63_bytes",
         [](const TestKey&, SignatureLines l) {
             l.file_signature = base64(std::string(63, 'x'));
             return l.join();
         },
         TEXT_SIGNATURE_LENGTH},
        {"global_signature_65_bytes",
         [](const TestKey&, SignatureLines l) {
             l.global_signature = base64(std::string(65, 'x'));
             return l.join();
         },
         TEXT_SIGNATURE_LENGTH},
        {"trusted_comment_changed",
         [](const TestKey&, SignatureLines l) {
             l.trusted.back() = 'X';
             return l.join();
         },
         TEXT_GLOBAL_SIGNATURE_MISMATCH},
        {"trusted_comment_with_trailing_blank",
         [](const TestKey&, SignatureLines l) {
             l.trusted += " ";
             return l.join();
         },
         TEXT_GLOBAL_SIGNATURE_MISMATCH},
        {"global_signature_forged",
         [&other](const TestKey&, SignatureLines l) {
             testing::resign_global(other, l);
             return l.join();
         },
         TEXT_GLOBAL_SIGNATURE_MISMATCH},
        {"file_signature_forged_global_valid",
         [&other](const TestKey& key, SignatureLines l) {
             l.file_signature = base64(testing::sign_raw(other, INSTALLER));
             testing::resign_global(key, l);
             return l.join();
         },
         TEXT_FILE_SIGNATURE_MISMATCH},
        {"signature_of_other_file",
         [](const TestKey& key, SignatureLines) { return testing::sign_file(key, INSTALLER + "x").join(); },
         TEXT_FILE_SIGNATURE_MISMATCH},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto status = verify_installer_signature(path_, row.text(key_, testing::sign_file(key_, INSTALLER)),
                                                 key_.key_file());
        if (!row.error) {
            EXPECT_TRUE(status.ok()) << status.error();
        } else {
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error(), row.error);
        }
    }
}

TEST_F(VerifyInstallerSignature, RefusesATamperedInstaller) {
    auto text = testing::sign_file(key_, INSTALLER).join();
    ASSERT_TRUE(verify_installer_signature(path_, text, key_.key_line()).ok());
    for (std::size_t at : {std::size_t{0}, INSTALLER.size() / 2, INSTALLER.size() - 1}) {
        SCOPED_TRACE(at);
        std::string tampered = INSTALLER;
        tampered[at] = static_cast<char>(tampered[at] ^ 1);
        testing::write_bytes(path_, tampered);
        auto status = verify_installer_signature(path_, text, key_.key_line());
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error(), TEXT_FILE_SIGNATURE_MISMATCH);
    }
    testing::write_bytes(path_, INSTALLER + "appended");
    EXPECT_EQ(verify_installer_signature(path_, text, key_.key_line()).error(), TEXT_FILE_SIGNATURE_MISMATCH);
}

TEST_F(VerifyInstallerSignature, NeedsAConfiguredKeyAndAReadableFile) {
    auto text = testing::sign_file(key_, INSTALLER).join();
    EXPECT_EQ(verify_installer_signature(path_, text, std::string_view("")).error(), TEXT_NO_PUBLIC_KEY);
    EXPECT_EQ(verify_installer_signature(path_, text, std::string_view(" \n\t")).error(), TEXT_NO_PUBLIC_KEY);
    EXPECT_EQ(verify_installer_signature(path_, text, std::string_view("???")).error(),
              TEXT_PUBLIC_KEY_BASE64);

    auto missing = verify_installer_signature(dir_ / "absent.exe", text, key_.key_line());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().rfind(TEXT_INSTALLER_UNREADABLE, 0), 0u) << missing.error();
    EXPECT_GT(missing.error().size(), std::string(TEXT_INSTALLER_UNREADABLE).size());
}

TEST_F(VerifyInstallerSignature, UsesTheKeyOfTheConfig) {
    auto text = testing::sign_file(key_, INSTALLER).join();
    UpdaterConfig config;
    config.public_key = key_.key_file();
    EXPECT_TRUE(verify_installer_signature(path_, text, config).ok());
    config.public_key = testing::make_test_key().key_line();
    EXPECT_EQ(verify_installer_signature(path_, text, config).error(), TEXT_GLOBAL_SIGNATURE_MISMATCH);
}

TEST(ParsePublicKey, ReadsKeyTexts) {
    const TestKey key = testing::make_test_key();
    auto raw_key = [&](std::string prefix, std::size_t key_bytes) {
        std::string raw = prefix;
        raw.append(reinterpret_cast<const char*>(key.key_id.data()), 8);
        raw.append(reinterpret_cast<const char*>(key.public_key.data()), key_bytes);
        return base64(raw);
    };
    struct Row {
        const char* name;
        std::string text;
        const char* error;
    };
    const Row rows[] = {
        {"key_line", key.key_line(), nullptr},
        {"key_line_with_blanks", "\n  " + key.key_line() + "  \n", nullptr},
        {"key_file", key.key_file(), nullptr},
        {"key_file_crlf", "untrusted comment: x\r\n" + key.key_line() + "\r\n", nullptr},
        {"key_file_wrapped_in_base64", base64(key.key_file()), nullptr},
        {"blank_lines_before_key", "untrusted comment: minisign public key\n\n   \n" + key.key_line(),
         nullptr},
        {"empty", "", TEXT_PUBLIC_KEY_EMPTY},
        {"comment_only", "untrusted comment: minisign public key\n", TEXT_PUBLIC_KEY_EMPTY},
        {"not_base64", "untrusted comment: c\nnot base64!", TEXT_PUBLIC_KEY_BASE64},
        {"wrapped_other_text_taken_as_key", base64("untrusted comment: hello"), TEXT_PUBLIC_KEY_LENGTH},
        {"41_bytes", raw_key("Ed", 31), TEXT_PUBLIC_KEY_LENGTH},
        {"43_bytes", base64("Ed" + std::string(41, 'k')), TEXT_PUBLIC_KEY_LENGTH},
        {"wrong_algorithm_prefix", raw_key("ED", 32), TEXT_PUBLIC_KEY_LENGTH},
        {"not_a_curve_point", base64("Ed" + std::string(8, '\1') + std::string(32, '\0')),
         TEXT_PUBLIC_KEY_POINT},
        {"small_order_point", base64("Ed" + std::string(8, '\1') + "\x01" + std::string(31, '\0')),
         TEXT_PUBLIC_KEY_POINT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto parsed = parse_public_key(row.text);
        if (!row.error) {
            ASSERT_TRUE(parsed.ok()) << parsed.error();
            EXPECT_EQ(parsed->key, key.public_key);
            EXPECT_EQ(parsed->key_id, key.key_id);
        } else {
            ASSERT_FALSE(parsed.ok());
            EXPECT_EQ(parsed.error(), row.error);
        }
    }
}

}  // namespace
}  // namespace kavelo::updater
