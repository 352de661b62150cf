#pragma once

// JSON read as it arrives: the text is pulled piece by piece from a source (a ZIP entry as
// it inflates, a file as it is read) and never held whole, so memory follows the values
// built, not the length of the text.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "store/backup_values.h"

namespace kavelo::store {

// Where the bytes come from. `pull` fills `out` with up to `size` bytes and gives how many
// (0 at the end); a failure ends the text and is kept in `failure`.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual Result<std::size_t> pull(char* out, std::size_t size) = 0;
};

// Outcome of a streamed parse: the value, or the reader's message; `read_failed` says that
// the source itself failed (the text is then incomplete, whatever the parser said).
struct StreamedJson {
    std::optional<JsonValue> value;
    std::string error;
    bool read_failed = false;
    std::string read_error;
};

// Called with every element of a top-level array as soon as it is complete, with its index;
// the element is not kept. Returning false stops the parse with `error` left empty.
using JsonElementFn = std::function<bool(JsonValue&& element, std::size_t index)>;

// The same for the arrays under chosen keys of a top-level object (`list` is the key; empty
// for a top-level array).
using JsonListElementFn = std::function<bool(std::string_view list, JsonValue&& element, std::size_t index)>;

// Takes the text of chosen string values instead of the value being built: the value keeps an
// empty string and its bytes go here, as they arrive, with JSON's escapes already decoded.
// Used for values too large to hold (a document's attachment as a data URL).
// Where a string value stands: the member `key` of an object `depth` levels down (the
// top-level value is at depth 1), under the top-level object's member `top_key` (empty when
// the top-level value is an array).
struct StringPlace {
    std::string_view key;
    std::size_t depth = 0;
    bool top_is_array = false;
    std::string_view top_key;
};

class StringDivert {
public:
    virtual ~StringDivert() = default;
    // Whether the string value at `place` goes here.
    virtual bool wants(const StringPlace& place) = 0;
    virtual void begin() = 0;
    virtual void feed(std::string_view bytes) = 0;
    virtual void end() = 0;
};

// What a streamed parse hands out as it goes; both parts are optional.
struct JsonStreamHandlers {
    // With a top-level array, its elements (the list name empty); with a top-level object,
    // the elements of its arrays under `lists`.
    JsonListElementFn each_element;
    std::vector<std::string> lists;
    StringDivert* divert = nullptr;
};

// Parses one JSON text from `source` with the strictness of parse_json: only blanks may follow
// the value, and input nested JSON_DEPTH_LIMIT levels deep is refused with parse_json's
// message. With `each_element` and an array at the top, the elements go to it one by one and
// the value given back is an empty array.
StreamedJson parse_json_stream(ByteSource& source, const JsonElementFn& each_element = {});
// The same with lists under keys and diverted strings. A position in an error message counts
// every byte of the text, the diverted and skipped ones included.
StreamedJson parse_json_stream(ByteSource& source, const JsonStreamHandlers& handlers);

}  // namespace kavelo::store
