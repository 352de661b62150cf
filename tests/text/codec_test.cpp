#include "text/codec.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kavelo::text {
namespace {

TEST(Base64, EncodesAndDecodesStrictly) {
    struct Row {
        std::string name;
        std::string text;
        Base64Padding padding;
        std::optional<std::string> bytes;
    };
    const std::vector<Row> rows = {
        {"empty", "", Base64Padding::required, std::string()},
        {"padded", "Y8O0bmc=", Base64Padding::required, std::string("c\xC3\xB4ng")},
        {"full quantum", "YWJj", Base64Padding::required, std::string("abc")},
        {"missing padding refused", "Y8O0bmc", Base64Padding::required, std::nullopt},
        {"missing padding allowed", "Y8O0bmc", Base64Padding::optional, std::string("c\xC3\xB4ng")},
        {"padding still accepted", "Y8O0bmc=", Base64Padding::optional, std::string("c\xC3\xB4ng")},
        {"blank inside", "YW Jj", Base64Padding::required, std::nullopt},
        {"text after the end", "YWJj\n", Base64Padding::required, std::nullopt},
        {"url alphabet", "_-8=", Base64Padding::optional, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(base64_decode(row.text, row.padding), row.bytes);
        if (row.bytes && row.text.size() % 4 == 0) {
            EXPECT_EQ(base64_encode(*row.bytes), row.text);
        }
    }
}

TEST(Sha256, MatchesKnownDigestsWholeAndInPieces) {
    EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256 pieces;
    pieces.update("a");
    pieces.update("");
    pieces.update("bc");
    EXPECT_EQ(pieces.hex_final(), sha256_hex("abc"));
}

}  // namespace
}  // namespace kavelo::text
