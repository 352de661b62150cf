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

// "line L, column C" of a reader's message.
std::string position_of(const std::string& message) {
    const std::size_t at = message.find("at line ");
    if (at == std::string::npos) return {};
    std::size_t end = message.find(", column ", at);
    if (end == std::string::npos) return {};
    end += 9;
    while (end < message.size() && message[end] >= '0' && message[end] <= '9') ++end;
    return message.substr(at, end - at);
}

TEST(ParseJsonStream, NamesTheErrorsPositionAfterAnyRunOfBlanks) {
    const std::string lines(5000, '\n');
    const std::string spaces(9000, ' ');
    const std::string mixed = std::string(3000, ' ') + std::string(3000, '\n') + std::string(3000, '\t');
    const std::vector<std::string> texts = {
        "[1," + lines + "x]",
        "[1," + spaces + "x]",
        "[1," + mixed + "  x]",
        "{\"a\":" + lines + "1," + spaces + "\n \"b\" 2}",
        "[" + spaces + "1" + lines + "," + spaces + "]",
        "[1]" + lines + "2",
        "[\"s\"," + mixed + mixed + "tru]",
        "[" + lines + "1",
    };
    for (const auto& text : texts) {
        for (std::size_t piece : {1u, 1000u, 1u << 16}) {
            SCOPED_TRACE(std::to_string(text.size()) + " bytes in pieces of " + std::to_string(piece));
            TextSource source(text, piece);
            StreamedJson streamed = parse_json_stream(source);
            Result<JsonValue> whole = parse_json(text);
            ASSERT_FALSE(whole.ok());
            ASSERT_FALSE(streamed.value);
            EXPECT_FALSE(position_of(whole.error()).empty()) << whole.error();
            EXPECT_EQ(position_of(streamed.error), position_of(whole.error())) << streamed.error;
        }
    }
}

// Keeps what a diverted string delivered.
class KeepingDivert : public StringDivert {
public:
    bool wants(const StringPlace& place) override {
        return place.key == "big" &&
               (place.top_is_array ? place.depth == 2 : place.depth == 3 && place.top_key == "documents");
    }
    void begin() override { texts.emplace_back(); }
    void feed(std::string_view bytes) override { texts.back() += bytes; }
    void end() override { ++ended; }
    std::vector<std::string> texts;
    int ended = 0;
};

TEST(ParseJsonStream, DivertsChosenStringsAndStreamsListsUnderKeys) {
    const std::string big(200000, 'A');
    const std::string text = R"({"documents":[{"id":"1","big":")" + big +
                             R"("},{"id":"2","big":"a\/b\u0041\n"}],)"
                             R"("big":"top","trash":[{"id":"3"}],"other":[5]})";
    for (std::size_t piece : {1u, 13u, 1u << 16}) {
        SCOPED_TRACE(piece);
        TextSource source(text, piece);
        KeepingDivert divert;
        std::vector<std::string> seen;
        JsonStreamHandlers handlers;
        handlers.lists = {"documents", "trash"};
        handlers.divert = &divert;
        handlers.each_element = [&](std::string_view list, JsonValue&& v, std::size_t i) {
            seen.push_back(std::string(list) + std::to_string(i) + ":" + v.dump());
            return true;
        };
        StreamedJson out = parse_json_stream(source, handlers);
        ASSERT_TRUE(out.value) << out.error;
        EXPECT_EQ(seen,
                  (std::vector<std::string>{R"(documents0:{"big":"","id":"1"})",
                                            R"(documents1:{"big":"","id":"2"})", R"(trash0:{"id":"3"})"}));
        EXPECT_EQ(divert.texts, (std::vector<std::string>{big, "a/bA\n"}));
        EXPECT_EQ(divert.ended, 2);
        EXPECT_EQ(out.value->dump(), R"({"big":"top","documents":[],"other":[5],"trash":[]})");
    }
}

TEST(ParseJsonStream, ADivertedStringIsAsStrictAsAnyOther) {
    const std::vector<std::string> bad = {
        "[{\"big\":\"abc\ndef\"}]",
        "[{\"big\":\"abc\\qdef\"}]",
        "[{\"big\":\"abc\\u12G4\"}]",
        "[{\"big\":\"abc",
    };
    for (const auto& text : bad) {
        SCOPED_TRACE(text);
        TextSource source(text, 2);
        KeepingDivert divert;
        JsonStreamHandlers handlers;
        handlers.divert = &divert;
        handlers.each_element = [](std::string_view, JsonValue&&, std::size_t) { return true; };
        StreamedJson out = parse_json_stream(source, handlers);
        EXPECT_FALSE(out.value);
        EXPECT_EQ(position_of(out.error), position_of(parse_json(text).error())) << out.error;
    }
}

}  // namespace
}  // namespace kavelo::store
