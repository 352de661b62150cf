// Prints how often field recognition gets each field right on a corpus of document texts
// with their true values, and how often it fills a field with a wrong value (worse than
// leaving it empty, since users trust a filled field).
//
// The corpus is either a folder with one text file per document and a table `truth.tsv`
// (file, number, date, type, issuing body, signer; an empty cell means the document has
// none), or a JSON file {"docs": [{"text", "code", "date", "type", "issuer", "signer",
// "position", "signer_in_text"}, …]}.
// Number compares without blanks, case or dash variants; date must be equal; the other
// fields compare without case, accents or extra blanks. The signer and position count only
// over the documents with a signing block.
//
//   recognition_accuracy [corpus folder | file.json] [-v] [--holdout N]
//
// With --holdout N, every N-th document (the N-th, the 2N-th, …) is held out: the figures
// are printed for the other documents, for the held-out ones and for all.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/categories.h"
#include "model/folding.h"
#include "parse/recognizer.h"

namespace {

constexpr int FIELDS = 6;
const char* const NAMES[FIELDS] = {"number", "date", "type", "issuer", "signer", "position"};
const double TARGETS[FIELDS] = {95, 95, 93, 90, 85, 85};

struct Doc {
    std::string name;
    std::string text;
    std::optional<std::string> values[FIELDS];  // absent: not counted
};

struct Tally {
    int right[FIELDS] = {};
    int wrong[FIELDS] = {};
    int counted[FIELDS] = {};
    int invented_signers = 0;
    int unsigned_docs = 0;
    int docs = 0;
};

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

std::string loose(std::string_view text) {
    std::istringstream words(kavelo::model::fold_accents(text));
    std::string out, word;
    while (words >> word) out += (out.empty() ? "" : " ") + word;
    return out;
}

// The code without blanks, with every dash made "-" and folded like the other fields.
std::string loose_code(std::string_view text) {
    std::string s(text);
    for (std::string_view dash : {"–", "—", "‐", "−"})
        for (std::size_t at; (at = s.find(dash)) != std::string::npos;) s.replace(at, dash.size(), "-");
    std::string out;
    for (char c : kavelo::model::fold_accents(s))
        if (c != ' ') out += c;
    return out;
}

bool read_folder(const std::string& folder, std::vector<Doc>& docs) {
    std::ifstream table(folder + "/truth.tsv");
    if (!table) {
        std::fprintf(stderr, "cannot read %s/truth.tsv\n", folder.c_str());
        return false;
    }
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> cells = split_tabs(line);
        if (cells.size() != 6) {
            std::fprintf(stderr, "bad row: %s\n", line.c_str());
            return false;
        }
        std::ifstream in(folder + "/" + cells[0], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", cells[0].c_str());
            return false;
        }
        Doc d{cells[0],
              std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              {}};
        for (int f = 0; f < 5; ++f) d.values[f] = cells[f + 1];
        docs.push_back(std::move(d));
    }
    return true;
}

bool read_json(const std::string& path, std::vector<Doc>& docs) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.contains("docs") || !root["docs"].is_array()) {
        std::fprintf(stderr, "%s: not a corpus of documents\n", path.c_str());
        return false;
    }
    const char* const keys[FIELDS] = {"code", "date", "type", "issuer", "signer", "position"};
    int index = 0;
    for (const nlohmann::json& j : root["docs"]) {
        ++index;
        if (!j.is_object() || !j.contains("text") || !j["text"].is_string()) continue;
        Doc d{"#" + std::to_string(index), j["text"].get<std::string>(), {}};
        for (int f = 0; f < FIELDS; ++f)
            if (j.contains(keys[f]) && j[keys[f]].is_string()) d.values[f] = j[keys[f]].get<std::string>();
        const bool signed_copy = j.contains("signer_in_text") && j["signer_in_text"].is_boolean()
                                     ? j["signer_in_text"].get<bool>()
                                     : !d.values[4].value_or("").empty();
        if (!signed_copy) {
            d.values[4] = std::string();
            d.values[5].reset();
        }
        docs.push_back(std::move(d));
    }
    return true;
}

void measure(const Doc& d, Tally& t, bool verbose) {
    static const std::vector<std::string> types(kavelo::model::DEFAULT_DOC_TYPES.begin(),
                                                kavelo::model::DEFAULT_DOC_TYPES.end());
    const kavelo::parse::RecognitionResult r = kavelo::parse::recognize_fields(d.text, types, {});
    const std::optional<std::string>* found[FIELDS] = {&r.code,   &r.date,   &r.type,
                                                       &r.issuer, &r.signer, &r.position};
    ++t.docs;
    for (int f = 0; f < FIELDS; ++f) {
        if (!d.values[f]) continue;
        const std::string got = found[f]->value_or("");
        const std::string& want = *d.values[f];
        if (f == 4 && want.empty()) {
            ++t.unsigned_docs;
            if (!got.empty()) {
                ++t.invented_signers;
                if (verbose) std::printf("  %-6s signer: invented \"%s\"\n", d.name.c_str(), got.c_str());
            }
            continue;
        }
        ++t.counted[f];
        const bool ok = f == 0   ? loose_code(got) == loose_code(want)
                        : f == 1 ? got == want
                                 : loose(got) == loose(want);
        if (ok) {
            ++t.right[f];
            continue;
        }
        if (!got.empty()) ++t.wrong[f];
        if (verbose)
            std::printf("  %-6s %-8s want \"%s\", got \"%s\"%s\n", d.name.c_str(), NAMES[f], want.c_str(),
                        got.c_str(), got.empty() ? "" : "  WRONG");
    }
}

void print(const char* label, const Tally& t) {
    std::printf("%s: %d documents\n%-8s %6s %6s %6s %9s %8s %7s\n", label, t.docs, "field", "right", "wrong",
                "of", "accuracy", "wrong", "target");
    for (int f = 0; f < FIELDS; ++f) {
        const double share = t.counted[f] ? 100.0 * t.right[f] / t.counted[f] : 0.0;
        const double bad = t.counted[f] ? 100.0 * t.wrong[f] / t.counted[f] : 0.0;
        std::printf("%-8s %6d %6d %6d %7.1f %% %6.1f %% %5.0f %% %s\n", NAMES[f], t.right[f], t.wrong[f],
                    t.counted[f], share, bad, TARGETS[f], share >= TARGETS[f] && bad <= 5.0 ? "ok" : "LOW");
    }
    std::printf("signers invented on %d of %d documents without a signing block\n\n", t.invented_signers,
                t.unsigned_docs);
}

}  // namespace

int main(int argc, char** argv) {
    std::string corpus = KAVELO_RECOGNITION_CORPUS;
    bool verbose = false;
    int holdout = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "-v")
            verbose = true;
        else if (arg == "--holdout" && i + 1 < argc)
            holdout = std::atoi(argv[++i]);
        else
            corpus = argv[i];
    }
    std::vector<Doc> docs;
    const bool json = corpus.size() > 5 && corpus.ends_with(".json");
    if (!(json ? read_json(corpus, docs) : read_folder(corpus, docs))) return 1;

    Tally all, dev, held;
    for (std::size_t i = 0; i < docs.size(); ++i) {
        const bool is_held = holdout > 0 && (i + 1) % static_cast<std::size_t>(holdout) == 0;
        Tally& part = is_held ? held : dev;
        measure(docs[i], part, verbose);
        measure(docs[i], all, false);
    }
    if (holdout > 0) {
        print("developed on", dev);
        print("held out", held);
    }
    print("all", all);
    return 0;
}
