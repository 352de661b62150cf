#include "store/json_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kavelo::store {
namespace {

// A text handed out in pieces of `piece` bytes, failing after `fail_after` bytes if set.
class TextSource : public ByteSource {
public:
    TextSource(std::string text, std::size_t piece, std::size_t fail_after = std::string::npos)
        : text_(std::move(text)), piece_(piece), fail_after_(fail_after) {}
    Result<std::size_t> pull(char* out, std::size_t size) override {
        if (pos_ >= fail_after_) return Result<std::size_t>::failure("read failed here");
        std::size_t n = std::min({size, piece_, text_.size() - pos_, fail_after_ - pos_});
        std::copy_n(text_.data() + pos_, n, out);
        pos_ += n;
        return n;
    }

private:
    std::string text_;
    std::size_t piece_;
    std::size_t fail_after_;
    std::size_t pos_ = 0;
};

TEST(ParseJsonStream, AgreesWithTheWholeTextReader) {
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::string deep_later = "{\"a\": [1,\n  " + std::string(130, '[') + std::string(130, ']') + "]}";
    const std::vector<std::string> texts = {
        "[]",
        "{}",
        "  [1, 2.5, -3, true, null, \"x\\u00e9\"]  ",
        R"({"a":{"b":[{"c":1}]},"a2":"v"})",
        R"({"k":1,"k":2})",
        "18446744073709551615",
        "1e400",
        "xyz",
        "[1,]",
        "[{\"title\":\"a\"}] x",
        "",
        "   ",
        "[\"unterminated",
        deep,
        deep_later,
        std::string(127, '[') + std::string(127, ']'),
        "\xEF\xBB\xBF[1]",
        "[\"\xff\"]",
        "[1," + std::string(10000, ' ') + "\n2]",
    };
    for (const auto& text : texts) {
        for (std::size_t piece : {1u, 7u, 1u << 16}) {
            SCOPED_TRACE(text.substr(0, 40) + " in pieces of " + std::to_string(piece));
            TextSource source(text, piece);
            StreamedJson streamed = parse_json_stream(source);
            Result<JsonValue> whole = parse_json(text);
            EXPECT_FALSE(streamed.read_failed);
            ASSERT_EQ(streamed.value.has_value(), whole.ok()) << streamed.error << " / " << whole.error();
            if (whole.ok()) {
                EXPECT_EQ(*streamed.value, *whole);
            } else {
                EXPECT_EQ(streamed.error, whole.error());
            }
        }
    }
}

TEST(ParseJsonStream, HandsOutTopLevelElementsOneByOne) {
    struct Row {
        std::string text;
        std::vector<std::string> elements;  // as dumped, with their index
        bool ok;
        bool is_array;
    };
    const std::vector<Row> rows = {
        {R"([{"t":1},[2,[3]],"s",4])", {"0:{\"t\":1}", "1:[2,[3]]", "2:\"s\"", "3:4"}, true, true},
        {"[]", {}, true, true},
        {R"({"a":[1,2]})", {}, true, false},  // not an array: built whole, nothing handed out
        {R"([1,2,)", {"0:1", "1:2"}, false, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        TextSource source(row.text, 3);
        std::vector<std::string> seen;
        StreamedJson out = parse_json_stream(source, [&](JsonValue&& v, std::size_t i) {
            seen.push_back(std::to_string(i) + ":" + v.dump());
            return true;
        });
        EXPECT_EQ(seen, row.elements);
        ASSERT_EQ(out.value.has_value(), row.ok) << out.error;
        if (row.ok) {
            EXPECT_EQ(out.value->is_array(), row.is_array);
            if (row.is_array) {
                EXPECT_TRUE(out.value->empty());  // the elements were not kept
            }
        }
    }
}

TEST(ParseJsonStream, AFailingSourceIsNeverAValue) {
    // The text is complete by byte 3, but the source fails before its end.
    TextSource source("[1]       ", 2, 6);
    StreamedJson out = parse_json_stream(source);
    EXPECT_TRUE(out.read_failed);
    EXPECT_FALSE(out.value);
    EXPECT_EQ(out.read_error, "read failed here");
}

}  // namespace
}  // namespace kavelo::store
