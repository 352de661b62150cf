// Prints how often field recognition gets each field right on a corpus of document texts
// with their true values: one text file per document and a table `truth.tsv` (file, number,
// date, type, issuing body, signer; an empty cell means the document has none).
// Number and date must be equal; type, issuing body and signer are compared without case,
// accents or extra blanks. The signer counts only over the documents with a signing block.
//
//   recognition_accuracy [corpus folder] [-v]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/categories.h"
#include "model/folding.h"
#include "parse/recognizer.h"

namespace {

struct Truth {
    std::string file;
    std::string values[5];  // number, date, type, issuer, signer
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

}  // namespace

int main(int argc, char** argv) {
    std::string folder = KAVELO_RECOGNITION_CORPUS;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "-v")
            verbose = true;
        else
            folder = argv[i];
    }
    std::ifstream table(folder + "/truth.tsv");
    if (!table) {
        std::fprintf(stderr, "cannot read %s/truth.tsv\n", folder.c_str());
        return 1;
    }
    std::vector<Truth> corpus;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> cells = split_tabs(line);
        if (cells.size() != 6) {
            std::fprintf(stderr, "bad row: %s\n", line.c_str());
            return 1;
        }
        Truth t{cells[0], {cells[1], cells[2], cells[3], cells[4], cells[5]}};
        corpus.push_back(std::move(t));
    }

    const std::vector<std::string> types(kavelo::model::DEFAULT_DOC_TYPES.begin(),
                                         kavelo::model::DEFAULT_DOC_TYPES.end());
    const char* const names[5] = {"number", "date", "type", "issuer", "signer"};
    const double targets[5] = {96, 94, 90, 85, 80};
    int right[5] = {}, counted[5] = {}, invented_signers = 0, unsigned_docs = 0;
    for (const Truth& t : corpus) {
        std::ifstream in(folder + "/" + t.file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", t.file.c_str());
            return 1;
        }
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const kavelo::parse::RecognitionResult r = kavelo::parse::recognize_fields(text, types, {});
        const std::optional<std::string>* found[5] = {&r.code, &r.date, &r.type, &r.issuer, &r.signer};
        for (int f = 0; f < 5; ++f) {
            const std::string got = found[f]->value_or("");
            if (f == 4 && t.values[4].empty()) {
                ++unsigned_docs;
                if (!got.empty()) {
                    ++invented_signers;
                    if (verbose)
                        std::printf("  %-44s signer: invented \"%s\"\n", t.file.c_str(), got.c_str());
                }
                continue;
            }
            ++counted[f];
            const bool ok = f < 2 ? got == t.values[f] : loose(got) == loose(t.values[f]);
            if (ok)
                ++right[f];
            else if (verbose)
                std::printf("  %-44s %s: want \"%s\", got \"%s\"\n", t.file.c_str(), names[f],
                            t.values[f].c_str(), got.c_str());
        }
    }

    std::printf("%zu documents\n%-8s %8s %8s %9s %8s\n", corpus.size(), "field", "right", "of", "accuracy",
                "target");
    for (int f = 0; f < 5; ++f) {
        const double share = counted[f] ? 100.0 * right[f] / counted[f] : 0.0;
        std::printf("%-8s %8d %8d %8.1f %% %6.0f %% %s\n", names[f], right[f], counted[f], share, targets[f],
                    share >= targets[f] ? "ok" : "LOW");
    }
    std::printf("signers invented on %d of %d documents without a signing block\n", invented_signers,
                unsigned_docs);
    return 0;
}
