#pragma once

// JSON read as it arrives: the text is pulled piece by piece from a source (a ZIP entry as
// it inflates, a file as it is read) and never held whole, so memory follows the values
// built, not the length of the text.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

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

// Parses one JSON text from `source` with the strictness of parse_json: only blanks may follow
// the value, and input nested JSON_DEPTH_LIMIT levels deep is refused with parse_json's
// message. With `each_element` and an array at the top, the elements go to it one by one and
// the value given back is an empty array.
StreamedJson parse_json_stream(ByteSource& source, const JsonElementFn& each_element = {});

}  // namespace kavelo::store
