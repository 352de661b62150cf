#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/process.h"
#include "support/temp_dir.h"
#include "tools/sign/release_signing.h"
#include "updater/installer_signature.h"

namespace kavelo::updater {
namespace {

using testing::read_bytes;
using testing::TempDir;
using testing::write_bytes;

TEST(SigningTool, SignaturesItMakesVerifyAndTamperingIsCaught) {
    auto key = signing::generate_key();
    ASSERT_TRUE(key.ok()) << key.error();
    TempDir tmp;
    write_bytes(tmp / "Kavelo_Setup_2.0.4.exe", "installer bytes");
    auto text = signing::sign(*key, "installer bytes", "timestamp:1735689600\tfile:Kavelo_Setup_2.0.4.exe");
    ASSERT_TRUE(text.ok()) << text.error();

    for (const std::string& public_key : {signing::public_key_line(*key), signing::public_key_file(*key)}) {
        auto st = verify_installer_signature(tmp / "Kavelo_Setup_2.0.4.exe", *text, public_key);
        EXPECT_TRUE(st.ok()) << st.error();
    }
    write_bytes(tmp / "Kavelo_Setup_2.0.4.exe", "installer bytes!");
    auto tampered =
        verify_installer_signature(tmp / "Kavelo_Setup_2.0.4.exe", *text, signing::public_key_line(*key));
    ASSERT_FALSE(tampered.ok());
    EXPECT_EQ(tampered.error(), TEXT_FILE_SIGNATURE_MISMATCH);

    EXPECT_FALSE(signing::sign(*key, "x", "two\nlines").ok());
}

TEST(SigningTool, SecretKeyFileRoundTrips) {
    auto key = signing::generate_key();
    ASSERT_TRUE(key.ok());
    auto back = signing::read_secret_key_file(signing::secret_key_file(*key));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back->public_key, key->public_key);
    EXPECT_EQ(back->key_id, key->key_id);
    EXPECT_FALSE(signing::read_secret_key_file("untrusted comment: something else\nAAAA\n").ok());
    EXPECT_FALSE(signing::read_secret_key_file(signing::secret_key_file(*key).substr(0, 70)).ok());
}

TEST(SigningTool, CommandLineMakesKeysAndSignsFiles) {
    TempDir tmp;
    auto pub = (tmp / "release.pub").string();
    auto sec = (tmp / "release.key").string();
    auto keygen = platform::run_process(KAVELO_SIGN_TOOL, {"keygen", pub, sec});
    ASSERT_TRUE(keygen.ok()) << keygen.error();
    ASSERT_EQ(keygen->exit_code, 0) << keygen->err;
    EXPECT_EQ(std::filesystem::status(sec).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);

    write_bytes(tmp / "setup.exe", "the installer");
    auto signed_run = platform::run_process(KAVELO_SIGN_TOOL, {"sign", sec, (tmp / "setup.exe").string()});
    ASSERT_TRUE(signed_run.ok()) << signed_run.error();
    ASSERT_EQ(signed_run->exit_code, 0) << signed_run->err;
    auto st = verify_installer_signature(tmp / "setup.exe", signed_run->out, read_bytes(tmp / "release.pub"));
    EXPECT_TRUE(st.ok()) << st.error();
}

}  // namespace
}  // namespace kavelo::updater
