#include "model/search_text.h"

#include "model/folding.h"

namespace kavelo::model {
namespace {

std::string build(const Doc& doc) {
    std::string joined;
    for (const std::string* part :
         {&doc.title, &doc.code, &doc.issuer, &doc.signer, &doc.position, &doc.note}) {
        if (part->empty()) continue;
        if (!joined.empty()) joined += ' ';
        joined += *part;
    }
    return fold_accents(joined);
}

}  // namespace

void rebuild_search_text(Doc& doc) { doc.cached_search_text = build(doc); }

std::string doc_search_text(const Doc& doc) {
    return doc.cached_search_text.empty() ? build(doc) : doc.cached_search_text;
}

}  // namespace kavelo::model
