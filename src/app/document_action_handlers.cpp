#include "app/document_action_handlers.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "app/data_saving.h"
#include "app/desktop_services.h"
#include "app/feedback.h"
#include "app/handler_frame.h"
#include "app/refresh.h"
#include "app/relation_handlers.h"
#include "model/attachments.h"
#include "model/dates.h"
#include "model/doc_query.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/attachment_files.h"
#include "text/unicode.h"

namespace kavelo::app {

namespace fs = std::filesystem;

namespace {

// Dropped from a suggested name: they cannot stand in a Windows file name.
constexpr std::u32string_view RESERVED_FILE_NAME_CHARS = U"\"*:<>?\\|";
constexpr std::string_view NO_NUMBER = "khong-so";
constexpr std::string_view DEFAULT_COPY_TYPE = "Văn bản";

bool reserved(char32_t cp) { return RESERVED_FILE_NAME_CHARS.find(cp) != std::u32string_view::npos; }

// "/" becomes "."; the reserved characters are dropped.
std::u32string number_part(const std::u32string& number) {
    std::u32string out;
    for (char32_t cp : number) {
        if (cp == U'/') {
            out += U'.';
        } else if (!reserved(cp)) {
            out += cp;
        }
    }
    return out;
}

bool is_ascii_alnum(char32_t cp) {
    return (cp >= U'a' && cp <= U'z') || (cp >= U'A' && cp <= U'Z') || (cp >= U'0' && cp <= U'9');
}

std::string copy_extension(const model::Doc& doc) {
    if (doc.fileName) {
        const std::string_view name = *doc.fileName;
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos) {
            const std::u32string ext =
                text::to_code_points(text::to_lower(std::string_view(name).substr(dot + 1)));
            bool usable = !ext.empty() && ext.size() <= 10;
            for (char32_t cp : ext) usable = usable && is_ascii_alnum(cp);
            if (usable) return text::from_code_points(ext);
        }
    }
    if (doc.fileType == "text/plain") return "txt";
    if (doc.fileType == "application/pdf") return "pdf";
    return "bin";
}

void on_open_attachment(AppState& s, MainWindow& w, const QString& qid) {
    const std::string id = qid.toStdString();
    const model::Doc* doc = model::find_doc(s.data.docs, id);
    if (!doc) return;
    if (!doc->hasFile) {
        show_toast(w, QString::fromUtf8(NO_ATTACHMENT_TOAST));
        show_document_detail(s, w, id);
        return;
    }
    const std::optional<fs::path> path = store::existing_attachment_path(s.data_dir, *doc);
    if (!path) {
        show_toast(w, QString::fromUtf8(ATTACHMENT_MISSING_TOAST));
        return;
    }
    if (!openable_attachment(*path) || !desktop_services().open_path(*path)) {
        show_toast(w, QString::fromUtf8(ATTACHMENT_OPEN_FAILED_TOAST));
    }
}

// True when `to` names the same file as `from`: copying would truncate the source.
bool same_file(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(to, ec)) return false;
    const bool same = fs::equivalent(from, to, ec);
    return ec || same;
}

void on_save_attachment_copy(const SharedState& cell, MainWindow& w, const QString& qid) {
    fs::path source;
    QString suggested;
    {
        auto s = cell->borrow();
        const model::Doc* found = model::find_doc(s->data.docs, qid.toStdString());
        if (!found) return;
        const model::Doc doc = *found;
        const std::optional<fs::path> path = store::existing_attachment_path(s->data_dir, doc);
        if (!path) {
            show_toast(w, QString::fromUtf8(ATTACHMENT_MISSING_TOAST));
            return;
        }
        source = *path;
        suggested = QString::fromStdString(suggested_copy_name(doc));
    }
    // No borrow of the state is held while the dialog is open.
    const std::optional<fs::path> target = choose_file_to_save(suggested, {});
    if (!target) return;
    if (same_file(source, *target)) return;  // a failed copy is silent
    if (platform::copy_file_replace(source, *target))
        show_toast(w, QString::fromUtf8(ATTACHMENT_COPIED_TOAST));
}

void on_toggle_starred(AppState& s, MainWindow& w, const QString& qid) {
    if (refuse_while_backup_runs(s, w)) return;
    const std::string id = qid.toStdString();
    if (model::Doc* doc = model::find_doc(s.data.docs, id)) doc->starred = !doc->starred;
    static_cast<void>(save_data_and_report(s, w, std::nullopt));
    refresh_ui(s, w);
}

}  // namespace

std::string suggested_copy_name(const model::Doc& doc) {
    std::string first = text::trim(doc.type);
    if (first.empty()) first = std::string(DEFAULT_COPY_TYPE);
    std::string number = text::trim(doc.code);
    if (number.empty()) number = doc.id;
    if (number.empty()) number = std::string(NO_NUMBER);
    std::string date = model::format_display_date(doc.date);
    for (char& c : date)
        if (c == '/') c = '.';

    std::string joined =
        text::trim(first + " " + text::from_code_points(number_part(text::to_code_points(number))));
    if (!date.empty()) joined += "_" + date;

    // Reserved characters go; "/" and the other control characters, which cannot stand in a
    // file name either, become "." as in the number; runs of white space become one blank.
    std::u32string base;
    bool pending_blank = false;
    for (char32_t cp : text::to_code_points(joined)) {
        if (reserved(cp)) continue;
        if (text::is_white_space(cp)) {
            pending_blank = !base.empty();
            continue;
        }
        if (pending_blank) base += U' ';
        pending_blank = false;
        base += (cp == U'/' || cp < 0x20 || cp == 0x7F) ? U'.' : cp;
    }
    while (!base.empty() && (base.back() == U'.' || base.back() == U' ')) base.pop_back();
    std::string out = base.empty() ? std::string(DEFAULT_COPY_BASE) : text::from_code_points(base);
    return out + "." + copy_extension(doc);
}

bool openable_attachment(const fs::path& path) {
    std::error_code ec;
    // A link could lead outside the attachments folder; only plain files are handed on.
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return false;
    // Only the kinds the choosers offer are handed to the system (stored names are lower case).
    const std::string ext = platform::path_to_utf8(path.extension());
    if (ext.size() < 2) return false;
    const model::FileType* type = model::find_file_type(std::string_view(ext).substr(1));
    return type && type->group != model::FileGroup::OTHER;
}

void install_document_action_handlers(const SharedState& state, MainWindow& window) {
    window.install_on_open_attachment(handler_mut(state, window, on_open_attachment));
    window.install_on_save_attachment_copy(handler_staged(state, window, on_save_attachment_copy));
    window.install_on_toggle_starred(handler_mut(state, window, on_toggle_starred));
}

}  // namespace kavelo::app
