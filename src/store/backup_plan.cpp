#include "store/backup_plan.h"

#include <set>
#include <utility>

#include "model/attachments.h"
#include "model/categories.h"
#include "model/search_text.h"
#include "platform/paths.h"
#include "text/unicode.h"

namespace kavelo::store {

using model::Data;
using model::Doc;

UniqueStrings::UniqueStrings(std::vector<std::string>& list, std::size_t* comparisons)
    : list_(list), seen_(0, std::hash<std::string>(), Equal{comparisons}) {
    seen_.reserve(list.size());
    for (const auto& s : list) seen_.insert(s);
}

bool UniqueStrings::add(std::string s) {
    if (s.empty() || !seen_.insert(s).second) return false;
    list_.push_back(std::move(s));
    return true;
}

Doc apply_staged_attachment(Doc doc, const std::optional<StagedAttachment>& attachment) {
    doc.hasFile = attachment.has_value();
    doc.fileName = attachment ? std::optional<std::string>(attachment->file_name) : std::nullopt;
    doc.fileType =
        attachment ? model::OptionalText(model::SharedText::pooled(attachment->file_type)) : std::nullopt;
    return doc;
}

Result<ImportPlan> plan_import(const Data& current, ImportedBackup backup, ImportMode mode) {
    const bool merge = mode == ImportMode::MERGE;
    if (!merge && backup.documents.empty() && backup.trash.empty())
        return Result<ImportPlan>::failure(std::string(NO_VALID_DOCUMENT_ERROR));
    Data start;
    if (merge) {
        start = model::clone_data(current);
    } else {
        start.types = current.types;
        start.fields = current.fields;
    }

    std::set<std::string> seen_codes;
    std::set<model::SharedText, std::less<>> seen_ids;
    for (const auto& d : start.docs) {
        if (auto key = model::code_key(d.code); !key.empty()) seen_codes.insert(key);
        seen_ids.insert(d.id);
    }
    ImportPlan plan;
    ImportSummary& summary = plan.summary;
    std::vector<ImportedDoc> kept, kept_trash;
    for (auto& item : backup.documents) {
        std::string key = model::code_key(item.doc.code);
        if (merge && ((!key.empty() && seen_codes.count(key)) || seen_ids.count(item.doc.id))) {
            ++summary.skipped;
            continue;
        }
        if (!key.empty()) seen_codes.insert(key);
        seen_ids.insert(item.doc.id);
        kept.push_back(std::move(item));
    }
    std::set<model::SharedText, std::less<>> seen_trash;
    for (const auto& d : start.trash) seen_trash.insert(d.id);
    for (auto& item : backup.trash) {
        if (merge && (seen_trash.count(item.doc.id) || seen_ids.count(item.doc.id))) continue;
        seen_trash.insert(item.doc.id);
        kept_trash.push_back(std::move(item));
    }

    // A merge only adds files: an attachment whose name a document of the store already uses
    // (ids that differ only in replaced characters share a stem) is left out rather than
    // written over that document's file. A file at the name that no document uses is left
    // to the move, which takes or replaces it.
    if (merge) {
        std::unordered_set<std::string> claimed;  // names in the attachments folder
        for (const auto* list : {&start.docs, &start.trash})
            for (const auto& d : *list)
                if (d.hasFile)
                    claimed.insert(platform::path_to_utf8(
                        model::attachment_path(
                            {}, d.id, d.fileName ? d.fileName->view() : model::DEFAULT_ATTACHMENT_NAME)
                            .filename()));
        for (auto* list : {&kept, &kept_trash}) {
            for (auto& item : *list) {
                if (!item.attachment) continue;
                std::string name = platform::path_to_utf8(item.attachment->staged_path.filename());
                if (!claimed.insert(name).second) {
                    item.attachment.reset();
                    item.attachment_lost = true;
                    continue;
                }
                plan.moves.push_back({item.attachment->staged_path, std::move(name)});
            }
        }
    }

    Data& next = plan.next;
    next.types = start.types;
    next.fields = start.fields;
    for (auto& item : kept)
        next.docs.push_back(apply_staged_attachment(std::move(item.doc), item.attachment));
    for (auto& d : start.docs) next.docs.push_back(std::move(d));
    for (auto& item : kept_trash)
        next.trash.push_back(apply_staged_attachment(std::move(item.doc), item.attachment));
    for (auto& d : start.trash) next.trash.push_back(std::move(d));
    model::SharedTextSlab slab;
    for (auto& d : next.docs) model::rebuild_search_text(d, slab);
    for (auto& d : next.trash) model::rebuild_search_text(d, slab);

    std::set<model::SharedText, std::less<>> active_ids;
    for (const auto& d : next.docs) active_ids.insert(d.id);
    std::set<model::SharedText, std::less<>> seen_relations;
    for (const auto& r : start.relations) seen_relations.insert(r.id);
    next.relations = std::move(start.relations);
    for (auto& r : backup.relations) {
        if (!active_ids.count(r.from) || !active_ids.count(r.to) || seen_relations.count(r.id)) continue;
        seen_relations.insert(r.id);
        next.relations.push_back(std::move(r));
    }
    for (auto [from, to] : {std::pair{&backup.types, &next.types}, std::pair{&backup.fields, &next.fields}}) {
        UniqueStrings into(*to);
        for (auto& s : *from) into.add(std::move(s));
    }
    model::ensure_categories(next);

    for (const auto* list : {&kept, &kept_trash})
        for (const auto& item : *list)
            if (item.attachment_lost) ++summary.files_not_restored;
    summary.imported = kept.size();
    summary.trash_imported = kept_trash.size();
    return plan;
}

}  // namespace kavelo::store
