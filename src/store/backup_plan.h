#pragma once

// What a restore makes of the store and a backup, decided without touching a file: the new
// store, the counts, and which staged attachments go into the attachments folder under which
// names. Internal to the store library.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/records.h"
#include "platform/result.h"
#include "store/backup_import.h"

namespace kavelo::store {

// Appends strings to a list, each once and never an empty one, through a hash set of what the
// list holds. `comparisons`, when given, counts the equality tests made.
class UniqueStrings {
public:
    explicit UniqueStrings(std::vector<std::string>& list, std::size_t* comparisons = nullptr);
    // False when `s` is empty or already in the list.
    bool add(std::string s);
    std::size_t size() const { return list_.size(); }

private:
    struct Equal {
        std::size_t* count;
        bool operator()(const std::string& a, const std::string& b) const {
            if (count) ++*count;
            return a == b;
        }
    };
    std::vector<std::string>& list_;
    std::unordered_set<std::string, std::hash<std::string>, Equal> seen_;
};

// A staged attachment to move into the attachments folder under `name`.
struct AttachmentMove {
    std::filesystem::path staged;
    std::string name;
};

struct ImportPlan {
    model::Data next;       // the store after the restore
    ImportSummary summary;  // complete
    // A merge's attachments to move in; a replacing restore swaps the whole staging folder.
    std::vector<AttachmentMove> moves;
};

// The restore of `backup` into `current`. A merge skips duplicates (by number, then by id)
// and leaves out an attachment whose name a document of `current` already uses; a replacing
// restore of a backup without any valid document is refused with NO_VALID_DOCUMENT_ERROR.
Result<ImportPlan> plan_import(const model::Data& current, ImportedBackup backup, ImportMode mode);

}  // namespace kavelo::store
