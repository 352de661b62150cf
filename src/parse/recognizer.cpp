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
    std::string normalized_storage;
    const std::string_view normalized = normalized_text(text, normalized_storage);

    // The date phrase is often cut over lines of the right column, which the layout puts
    // apart; the lines as written keep it whole. They are looked at first and let go before
    // the layout's lines are made, so that a long text's lines are not held twice.
    std::optional<std::string> written_date;
    {
        std::vector<std::string> written = clean_lines(normalized);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < written.size(); ++i) {
            if (const std::size_t skip = running_head_lines(written, i)) {
                i += skip - 1;
                continue;
            }
            if (kept != i) written[kept] = std::move(written[i]);
            ++kept;
        }
        written.resize(kept);
        const auto written_code = find_code(written);
        written_date =
            find_date(written, written_code ? std::optional<std::size_t>(written_code->line) : std::nullopt);
    }
    const std::vector<std::string> lines = layout_lines(normalized);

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
    result.date = written_date ? std::move(written_date) : find_date(lines, code_line);

    const TypeFinding type = find_type(lines, result.code, known_types);
    result.type = type.type;
    result.title = find_title(lines, normalized, type, known_issuers, result.type);

    const std::optional<std::size_t> type_line =
        type.from_line ? std::optional<std::size_t>(type.line) : std::nullopt;
    result.issuer = find_issuer(lines, code_line, known_issuers, type_line);

    SignerFinding signer = find_signer(lines, body_start_line(lines, code_line, type_line));
    result.position = std::move(signer.position);
    result.signer = std::move(signer.signer);

    result.field = find_field(normalized, result.code, result.title);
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
