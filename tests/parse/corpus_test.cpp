#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "model/folding.h"
#include "parse/recognizer.h"
#include "parse_test_util.h"
#include "text/unicode.h"

namespace kavelo::parse {
namespace {

using testing::default_types;

// The corpus of document texts in tests/fixtures/recognition: texts written after the
// layouts of real documents, with their true values in truth.tsv.
const std::string CORPUS = std::string(KAVELO_FIXTURES_DIR) + "/recognition";

struct Truth {
    std::string file;
    std::string number, date, type, issuer, signer;  // empty: the document has none
};

std::vector<Truth> read_truth() {
    std::vector<Truth> rows;
    std::ifstream in(CORPUS + "/truth.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cells;
        std::stringstream cut(line);
        for (std::string cell; std::getline(cut, cell, '\t');) cells.push_back(cell);
        cells.resize(6);
        rows.push_back({cells[0], cells[1], cells[2], cells[3], cells[4], cells[5]});
    }
    return rows;
}

std::string read_text(const std::string& file) {
    std::ifstream in(CORPUS + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Without case, accents or extra blanks.
std::string loose(std::string_view text) {
    std::istringstream words(model::fold_accents(text));
    std::string out, word;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

struct FieldRow {
    const char* name;
    double target;  // share of right answers, in percent
    std::string Truth::*truth;
    std::optional<std::string> RecognitionResult::*found;
    bool exact;        // else compared without case and accents
    bool signed_only;  // counted only over documents that have the value
};

const FieldRow FIELDS[] = {
    {"number", 96, &Truth::number, &RecognitionResult::code, true, false},
    {"date", 94, &Truth::date, &RecognitionResult::date, true, false},
    {"type", 90, &Truth::type, &RecognitionResult::type, false, false},
    {"issuer", 85, &Truth::issuer, &RecognitionResult::issuer, false, false},
    {"signer", 80, &Truth::signer, &RecognitionResult::signer, false, true},
};

TEST(RecognitionCorpus, EachFieldReachesItsTarget) {
    const std::vector<Truth> corpus = read_truth();
    ASSERT_GE(corpus.size(), 50u);
    const std::vector<std::string> types = default_types();
    for (const char* form : {"composed", "decomposed"}) {
        SCOPED_TRACE(form);
        std::vector<RecognitionResult> results;
        for (const Truth& t : corpus) {
            const std::string text = read_text(t.file);
            ASSERT_FALSE(text.empty()) << t.file;
            results.push_back(recognize_fields(
                std::string_view(form) == "composed" ? text : text::to_nfd(text), types, {}));
        }
        for (const FieldRow& field : FIELDS) {
            SCOPED_TRACE(field.name);
            int right = 0, counted = 0;
            std::string misses;
            for (std::size_t i = 0; i < corpus.size(); ++i) {
                const std::string& want = corpus[i].*field.truth;
                if (field.signed_only && want.empty()) continue;
                ++counted;
                const std::string got = (results[i].*field.found).value_or("");
                if (field.exact ? got == want : loose(got) == loose(want))
                    ++right;
                else
                    misses += "\n  " + corpus[i].file + ": want \"" + want + "\", got \"" + got + "\"";
            }
            ASSERT_GT(counted, 0);
            EXPECT_GE(100.0 * right / counted, field.target) << right << " of " << counted << misses;
        }
    }
}

// A signer is never made up from the lines of a document that has no signing block.
TEST(RecognitionCorpus, InventsNoSigner) {
    for (const Truth& t : read_truth()) {
        if (!t.signer.empty()) continue;
        SCOPED_TRACE(t.file);
        const RecognitionResult r = recognize_fields(read_text(t.file), default_types(), {});
        EXPECT_FALSE(r.signer.has_value()) << *r.signer;
    }
}

}  // namespace
}  // namespace kavelo::parse
