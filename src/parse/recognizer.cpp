#include "parse/recognizer.h"

#include "parse/field.h"
#include "parse/issuer.h"
#include "parse/layout.h"
#include "parse/lines.h"
#include "parse/number_date.h"
#include "parse/signer.h"
#include "parse/type_title.h"

namespace kavelo::parse {
namespace {

RecognitionResult recognize(std::string_view text, const std::vector<std::string>& known_types,
                            const std::vector<std::string>& known_issuers) {
    RecognitionResult result;
    const PreparedText prepared = split_clean_lines(text);
    const std::vector<std::string> lines = layout_lines(prepared.normalized);

    std::optional<std::size_t> code_line;
    if (auto code = find_code(lines)) {
        result.code = repair_code_symbols(strip_glued_date_word(code->code));
        code_line = code->line;
    }
    // A judgment or an old act carries its number in its type line ("BẢN ÁN 60/2024/DS-PT
    // NGÀY …"); a number found further down is a cited one.
    if (auto titled = number_in_type_line(lines); titled && (!code_line || *code_line > titled->line)) {
        result.code = repair_code_symbols(titled->code);
        code_line = titled->line;
    }
    // The date phrase is often cut over lines of the right column, which the layout puts
    // apart; the lines as written keep it whole.
    {
        std::vector<std::string> written;
        for (std::size_t i = 0; i < prepared.lines.size(); ++i) {
            if (const std::size_t skip = running_head_lines(prepared.lines, i)) {
                i += skip - 1;
                continue;
            }
            written.push_back(prepared.lines[i]);
        }
        const auto written_code = find_code(written);
        result.date =
            find_date(written, written_code ? std::optional<std::size_t>(written_code->line) : std::nullopt);
        if (!result.date) result.date = find_date(lines, code_line);
    }

    const TypeFinding type = find_type(lines, result.code, known_types);
    result.type = type.type;
    result.title = find_title(lines, prepared.normalized, type, known_issuers, result.type);

    const std::optional<std::size_t> type_line =
        type.from_line ? std::optional<std::size_t>(type.line) : std::nullopt;
    result.issuer = find_issuer(lines, code_line, known_issuers, type_line);

    SignerFinding signer = find_signer(lines, body_start_line(lines, code_line, type_line));
    result.position = std::move(signer.position);
    result.signer = std::move(signer.signer);

    result.field = find_field(prepared.normalized, result.code, result.title);
    return result;
}

}  // namespace

RecognitionResult recognize_fields(std::string_view text, const std::vector<std::string>& known_types,
                                   const std::vector<std::string>& known_issuers) {
    // Only running out of memory can throw here; the contract is that recognition never
    // fails, so that case gives the empty record.
    try {
        return recognize(text, known_types, known_issuers);
    } catch (...) {
        return RecognitionResult{};
    }
}

}  // namespace kavelo::parse
