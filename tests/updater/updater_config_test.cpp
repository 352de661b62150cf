#include "updater/updater_config.h"

#include <gtest/gtest.h>

#include <string>

namespace kavelo::updater {
namespace {

TEST(UpdaterConfig, DefaultsAreTheBuiltInValues) {
    UpdaterConfig config;
    EXPECT_EQ(config.manifest_url, built_in_manifest_url());
    EXPECT_EQ(config.public_key, built_in_public_key());
    EXPECT_EQ(config.manifest_url.rfind("https://", 0), 0u) << config.manifest_url;
    const std::string path = "/cap-nhat/kavelo-pc.json";
    ASSERT_GE(config.manifest_url.size(), path.size());
    EXPECT_EQ(config.manifest_url.substr(config.manifest_url.size() - path.size()), path);
    EXPECT_TRUE(config.ca_file.empty());
    EXPECT_TRUE(config.temp_parent.empty());
    EXPECT_EQ(config.current_version, "2.0.3");
    EXPECT_EQ(config.manifest_timeout, std::chrono::seconds(15));
    EXPECT_EQ(config.installer_timeout, std::chrono::seconds(300));
    EXPECT_EQ(config.manifest_max_bytes, 10'485'760u);
    EXPECT_EQ(config.installer_max_mb * 1'048'576ULL, 209'715'200ULL);
}

}  // namespace
}  // namespace kavelo::updater
