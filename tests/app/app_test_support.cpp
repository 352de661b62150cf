#include "app_test_support.h"

#include "app/refresh.h"
#include "model/search_text.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <system_error>

#include "app/startup.h"
#include "store/data_file.h"

namespace kavelo::testing {

namespace {

QtMessageHandler g_previous = nullptr;

bool from_qml(const QMessageLogContext& context, const QString& message) {
    const QString category = QString::fromUtf8(context.category ? context.category : "");
    const QString file = QString::fromUtf8(context.file ? context.file : "");
    return category.startsWith(u"qml") || category.startsWith(u"js") || category.startsWith(u"qt.qml") ||
           file.endsWith(u".qml") || message.contains(u".qml:");
}

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && from_qml(context, message)) {
        ADD_FAILURE() << "QML message: " << message.toStdString();
    }
    if (g_previous) g_previous(type, context, message);
}

}  // namespace

void install_qml_warning_check() { g_previous = qInstallMessageHandler(handler); }

void StoreFixture::set_docs(std::vector<model::Doc> docs, std::vector<model::Doc> trash) {
    auto s = app.state->borrow_mut();
    s->data.docs = std::move(docs);
    s->data.trash = std::move(trash);
    for (model::Doc& d : s->data.docs) model::rebuild_search_text(d);
    for (model::Doc& d : s->data.trash) model::rebuild_search_text(d);
    app::refresh_ui(*s, w);
}

StartedApp start_in(const std::filesystem::path& dir) {
    StartedApp started;
    started.window = std::make_unique<app::MainWindow>();
    started.state = app::start_app_in(*started.window, dir);
    return started;
}

model::Doc make_doc(const std::string& id, const std::string& title) {
    model::Doc doc;
    doc.id = id;
    doc.title = title;
    doc.updatedAt = "2024-01-02T03:04:05.000Z";
    return doc;
}

model::Doc doc_with(const std::string& id, const std::string& title, const std::string& code) {
    model::Doc doc = make_doc(id, title);
    doc.code = code;
    return doc;
}

const std::vector<std::string> TWIN_TYPES = {"Quyết định", "Công văn", "CONG VAN"};

model::Data store_with(std::vector<model::Doc> docs, std::vector<model::Doc> trash,
                       std::vector<std::string> types) {
    model::Data data;
    data.docs = std::move(docs);
    data.trash = std::move(trash);
    data.types = std::move(types);
    data.fields = {"Dân sự"};
    return data;
}

void write_store(const std::filesystem::path& dir, const model::Data& data) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    store::StoreLocation location{dir, true};
    const Status saved = store::save_data(location, data);
    ASSERT_TRUE(saved.ok()) << saved.error();
}

WriteRecorder::WriteRecorder(app::MainWindow& window) {
    const QMetaObject* meta = window.metaObject();
    const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("changed()"));
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.hasNotifySignal()) {
            auto* model = property.read(&window).value<QAbstractListModel*>();
            if (!model) continue;
            const std::string name = property.name();
            auto hit = [this, name] { record(name); };
            connect(model, &QAbstractItemModel::modelReset, this, hit);
            connect(model, &QAbstractItemModel::rowsInserted, this, hit);
            connect(model, &QAbstractItemModel::rowsRemoved, this, hit);
            connect(model, &QAbstractItemModel::dataChanged, this, hit);
            continue;
        }
        signal_names_.emplace_back(property.notifySignalIndex(), property.name());
        connect(&window, property.notifySignal(), this, slot);
    }
}

void WriteRecorder::changed() {
    const int index = senderSignalIndex();
    for (const auto& [signal, name] : signal_names_) {
        if (signal == index) writes_.push_back(name);
    }
}

void WriteRecorder::record(const std::string& name) {
    if (writes_.empty() || writes_.back() != name) writes_.push_back(name);
}

QString qs(const char* utf8) { return QString::fromUtf8(utf8); }

std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace kavelo::testing
