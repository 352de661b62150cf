#pragma once

#include <string>

#include "model/records.h"

namespace kavelo::model {

// Rebuilds doc.cached_search_text: the non-empty texts among title, code, issuer, signer,
// position and note, joined by single blanks, then folded.
void rebuild_search_text(Doc& doc);

// The cached text when set, otherwise a freshly built one (the doc is not changed).
std::string doc_search_text(const Doc& doc);

}  // namespace kavelo::model
