// What a screen reader can do to the inputs and combo boxes beyond reading them, sent through
// Qt's accessibility interfaces to the real window: set an input's text (one edited
// notification with the whole new text, as typing gives), set its selection, and open a combo
// box's list, which then reports itself expanded.

#include <gtest/gtest.h>

#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QMetaProperty>
#include <QSignalSpy>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/a11y/a11y_window.h"

namespace kavelo::testing {
namespace {

using Calls = std::vector<std::string>;
using Properties = std::vector<std::pair<const char*, QVariant>>;

// "Quyết định" with the letter ế decomposed: e, combining circumflex, combining acute.
const QString DECOMPOSED_TITLE = QStringLiteral("Quye\u0302\u0301t \u0111i\u0323nh");

void set_properties(A11yWindow& w, const Properties& properties) {
    for (const auto& [name, value] : properties) {
        ASSERT_TRUE(w.win().setProperty(name, value)) << name;
    }
    w.ui().settle();
}

// Counts the writes of a window property through its change notification.
std::unique_ptr<QSignalSpy> notify_spy(app::MainWindow& win, const char* property) {
    const QMetaObject* meta = win.metaObject();
    const QMetaProperty found = meta->property(meta->indexOfProperty(property));
    EXPECT_TRUE(found.hasNotifySignal()) << property;
    return std::make_unique<QSignalSpy>(&win, found.notifySignal());
}

QAccessibleInterface* interface_of(QQuickItem* item) {
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

// Replaces the whole text the way AT-SPI's SetTextContents does.
void set_value(QAccessibleInterface* node, const QString& text) {
    node->editableTextInterface()->replaceText(0, node->textInterface()->characterCount(), text);
}

struct SetValueCase {
    std::string name;
    Properties setup;      // window properties that show the input
    QString input;         // its objectName
    QString under;         // objectName of an item to look in, or empty
    const char* property;  // the window property the input's edited handler writes
    QString before;        // the text the input holds first
    QString value;
    Calls expected;  // the callbacks the edit raises
};

void PrintTo(const SetValueCase& c, std::ostream* os) { *os << c.name; }

const QString TITLE = QStringLiteral("Quyết định về việc giao đất ở Đắk Lắk");

const std::vector<SetValueCase>& set_value_cases() {
    static const std::vector<SetValueCase> all = {
        {"SearchEntry",
         {{"search_popup_visible", true}},
         QStringLiteral("searchField"),
         {},
         "search_text",
         {},
         QStringLiteral("giao đất"),
         {"on_search_changed(\"giao đất\")"}},
        {"SearchEntryOverText",
         {{"search_popup_visible", true}},
         QStringLiteral("searchField"),
         {},
         "search_text",
         QStringLiteral("nghị định"),
         QStringLiteral("Đắk Lắk"),
         {"on_search_changed(\"Đắk Lắk\")"}},
        {"SearchEntryEmptied",
         {{"search_popup_visible", true}},
         QStringLiteral("searchField"),
         {},
         "search_text",
         QStringLiteral("nghị định"),
         QString(),
         {"on_search_changed(\"\")"}},
        {"FormTitle",
         {{"document_form_visible", true}},
         QStringLiteral("FormTitleInput"),
         {},
         "form_title",
         {},
         TITLE,
         {}},
        {"FormTitleOverText",
         {{"document_form_visible", true}},
         QStringLiteral("FormTitleInput"),
         {},
         "form_title",
         QStringLiteral("Công văn cũ"),
         TITLE,
         {}},
        {"FormTitleDecomposed",
         {{"document_form_visible", true}},
         QStringLiteral("FormTitleInput"),
         {},
         "form_title",
         {},
         DECOMPOSED_TITLE,
         {}},
        {"FormDate",
         {{"document_form_visible", true}},
         QStringLiteral("FormDateInput"),
         {},
         "form_date",
         QStringLiteral("26/12/2026"),
         QStringLiteral("12/05/2024"),
         {}},
        {"FormCode",
         {{"document_form_visible", true}},
         QStringLiteral("FormCodeInput"),
         {},
         "form_code",
         {},
         QStringLiteral("15/2024/NĐ-CP"),
         {}},
        {"FormNote",
         {{"document_form_visible", true}},
         QStringLiteral("FormNoteInput"),
         {},
         "form_note",
         QStringLiteral("Bản cũ"),
         QStringLiteral("Bản gốc lưu tại tủ số 2\nBản sao ở phòng văn thư"),
         {}},
        {"NewType",
         {{"current_section", 3}},
         QStringLiteral("newEntryInput"),
         QStringLiteral("typesCard"),
         "new_type_text",
         {},
         QStringLiteral("Thông tư liên tịch"),
         {}},
        {"NewField",
         {{"current_section", 3}},
         QStringLiteral("newEntryInput"),
         QStringLiteral("fieldsCard"),
         "new_field_text",
         QStringLiteral("Đất"),
         QStringLiteral("Đất đai"),
         {}},
        {"RelationsFilter",
         {{"relations_dialog_visible", true}},
         QStringLiteral("RelationFilterInput"),
         {},
         "link_filter_text",
         {},
         QStringLiteral("15/2024"),
         {"on_link_filter_changed(\"15/2024\")"}},
    };
    return all;
}

class SetValue : public ::testing::TestWithParam<SetValueCase> {};

TEST_P(SetValue, RaisesOneEditWithTheWholeText) {
    const SetValueCase& c = GetParam();
    A11yWindow w(UiWindow::Mode::recording);
    set_properties(w, c.setup);
    if (!c.before.isEmpty()) set_properties(w, {{c.property, c.before}});
    QQuickItem* under = c.under.isEmpty() ? nullptr : w.ui().get(c.under);
    QQuickItem* input = w.ui().get(c.input, under);
    ASSERT_NE(input, nullptr);
    ASSERT_EQ(UiWindow::text_of(input), c.before);
    QAccessibleInterface* node = interface_of(input);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->editableTextInterface(), nullptr);
    const Exposed reported = exposed_of(node);

    const std::unique_ptr<QSignalSpy> writes = notify_spy(w.win(), c.property);
    w.ui().clear_calls();

    set_value(node, c.value);
    w.ui().settle();
    EXPECT_EQ(w.ui().calls(), c.expected);
    EXPECT_EQ(writes->count(), 1);
    EXPECT_EQ(str(w.win().property(c.property).toString()), str(c.value));
    EXPECT_EQ(str(node->text(QAccessible::Value)), str(c.value));
    EXPECT_EQ(node->textInterface()->characterCount(), c.value.size());
    // Role, name and placeholder are what they were.
    EXPECT_EQ(exposed_of(node), reported);
}

INSTANTIATE_TEST_SUITE_P(Inputs, SetValue, ::testing::ValuesIn(set_value_cases()),
                         [](const ::testing::TestParamInfo<SetValueCase>& param) {
                             return param.param.name;
                         });

// The search entry set through accessibility filters the list as typing the same text does.
TEST(SetValue, FiltersTheSearchResultsAsTyping) {
    A11yWindow w;
    w.fill(sample_store());
    w.win().setProperty("search_popup_visible", true);
    w.ui().settle();
    QAccessibleInterface* node = interface_of(w.ui().get(QStringLiteral("searchField")));
    ASSERT_NE(node, nullptr);
    set_value(node, QStringLiteral("quyết toán"));
    w.ui().settle();
    EXPECT_EQ(str(w.win().property("search_text").toString()), "quyết toán");
    EXPECT_EQ(w.win().property("result_count").toInt(), 1);
    EXPECT_EQ(w.win().property("match_count").toInt(), 1);
}

// Partial edits (AT-SPI's InsertText, DeleteText) also arrive as one edit of the whole text;
// offsets inside a letter and its combining marks move to the letter's start.
struct PartialEditCase {
    std::string name;
    QString before;
    int start;
    int end;       // equal to start for an insertion
    QString text;  // empty for a deletion
    QString after;
};

TEST(SetValue, PartialEditsArriveAsOneEdit) {
    const std::vector<PartialEditCase> cases = {
        {"Insert", QStringLiteral("Quyết định giao đất"), 10, 10, QStringLiteral(" về việc"),
         QStringLiteral("Quyết định về việc giao đất")},
        {"InsertAtTheEnd", QStringLiteral("Quyết định"), 10, 10, QStringLiteral(" số 5"),
         QStringLiteral("Quyết định số 5")},
        {"Delete",
         QStringLiteral("Quyết định về việc giao đất"),
         10,
         18,
         {},
         QStringLiteral("Quyết định giao đất")},
        {"DeleteReversedOffsets",
         QStringLiteral("Quyết định về việc"),
         18,
         10,
         {},
         QStringLiteral("Quyết định")},
        {"InsertInsideADecomposedLetter", DECOMPOSED_TITLE, 4, 4, QStringLiteral("x"),
         QStringLiteral("Quyxe\u0302\u0301t \u0111i\u0323nh")},
        {"DeleteADecomposedLetter", DECOMPOSED_TITLE, 3, 6, {}, QStringLiteral("Quyt \u0111i\u0323nh")},
        {"OffsetsPastTheEnd", QStringLiteral("Đắk Lắk"), 3, 400, {}, QStringLiteral("Đắk")},
    };
    A11yWindow w(UiWindow::Mode::recording);
    set_properties(w, {{"document_form_visible", true}});
    QAccessibleInterface* node = interface_of(w.ui().get(QStringLiteral("FormTitleInput")));
    ASSERT_NE(node, nullptr);
    const std::unique_ptr<QSignalSpy> writes = notify_spy(w.win(), "form_title");
    for (const PartialEditCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_properties(w, {{"form_title", c.before}});
        writes->clear();
        if (c.text.isEmpty()) {
            node->editableTextInterface()->deleteText(c.start, c.end);
        } else {
            node->editableTextInterface()->insertText(c.start, c.text);
        }
        w.ui().settle();
        EXPECT_EQ(writes->count(), 1);
        EXPECT_EQ(str(w.win().property("form_title").toString()), str(c.after));
    }
    EXPECT_TRUE(w.ui().calls().empty());
}

// An input that refuses typing refuses these edits too, and reports no edit.
TEST(SetValue, RefusedByReadOnlyAndDisabledInputs) {
    A11yWindow w(UiWindow::Mode::recording);
    for (const char* state : {"readOnly: true", "enabled: false"}) {
        SCOPED_TRACE(state);
        QQuickItem* input = w.ui().create(QByteArray(R"(
            import QtQuick
            import QtQuick.Controls
            TextField {
                property int edits: 0
                text: "Giữ nguyên"
                Accessible.role: Accessible.EditableText
                onTextEdited: edits += 1
                )") + state + "\n}");
        ASSERT_NE(input, nullptr);
        QAccessibleInterface* node = interface_of(input);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->editableTextInterface(), nullptr);
        set_value(node, QStringLiteral("Đổi"));
        node->editableTextInterface()->insertText(0, QStringLiteral("Đổi"));
        node->editableTextInterface()->deleteText(0, 3);
        w.ui().settle();
        EXPECT_EQ(str(UiWindow::text_of(input)), "Giữ nguyên");
        EXPECT_EQ(input->property("edits").toInt(), 0);
    }
}

// Setting a selection: anchor at the first offset, cursor at the second, both on character
// boundaries within the text. The selection reads back in order, start before end.
struct SelectionCase {
    std::string name;
    QString input;
    QString text;
    int anchor;
    int cursor;
    bool add;  // through addSelection rather than setSelection
    int start;
    int end;
    int cursor_after;
};

void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

const QString NOTE = QStringLiteral("Bản gốc\nlưu tại tủ số 2");

const std::vector<SelectionCase>& selection_cases() {
    static const std::vector<SelectionCase> all = {
        {"Forward", QStringLiteral("FormTitleInput"), TITLE, 0, 10, false, 0, 10, 10},
        {"Backward", QStringLiteral("FormTitleInput"), TITLE, 10, 0, false, 0, 10, 0},
        {"Added", QStringLiteral("FormTitleInput"), TITLE, 11, 18, true, 11, 18, 18},
        {"WholeText", QStringLiteral("FormTitleInput"), TITLE, 0, static_cast<int>(TITLE.size()), false, 0,
         static_cast<int>(TITLE.size()), static_cast<int>(TITLE.size())},
        {"PastTheEnd", QStringLiteral("FormTitleInput"), TITLE, 29, 999, false, 29,
         static_cast<int>(TITLE.size()), static_cast<int>(TITLE.size())},
        {"NegativeOffset", QStringLiteral("FormTitleInput"), TITLE, 5, -3, false, 0, 5, 0},
        {"InsideADecomposedLetter", QStringLiteral("FormTitleInput"), DECOMPOSED_TITLE, 0, 4, false, 0, 3, 3},
        {"FromInsideADecomposedLetter", QStringLiteral("FormTitleInput"), DECOMPOSED_TITLE, 5, 7, false, 3, 7,
         7},
        {"Empty", QStringLiteral("FormTitleInput"), TITLE, 6, 6, false, 6, 6, 6},
        {"NoteAcrossLines", QStringLiteral("FormNoteInput"), NOTE, 4, 11, false, 4, 11, 11},
        {"NoteBackward", QStringLiteral("FormNoteInput"), NOTE, 11, 4, false, 4, 11, 4},
    };
    return all;
}

class SetSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(SetSelection, PutsTheAnchorAndCursorWhereAsked) {
    const SelectionCase& c = GetParam();
    A11yWindow w(UiWindow::Mode::recording);
    set_properties(w, {{"document_form_visible", true}});
    QQuickItem* input = w.ui().get(c.input);
    ASSERT_NE(input, nullptr);
    input->setProperty("text", c.text);
    w.ui().settle();
    QAccessibleInterface* node = interface_of(input);
    ASSERT_NE(node, nullptr);
    QAccessibleTextInterface* text = node->textInterface();
    ASSERT_NE(text, nullptr);
    w.ui().clear_calls();

    if (c.add) {
        text->addSelection(c.anchor, c.cursor);
    } else {
        text->setSelection(0, c.anchor, c.cursor);
    }
    w.ui().settle();
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(text->selectionCount(), c.start == c.end ? 0 : 1);
    if (c.start != c.end) {
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(str(input->property("selectedText").toString().replace(QChar(0x2029), u'\n')),
                  str(c.text.mid(c.start, c.end - c.start)));
    }
    EXPECT_EQ(text->cursorPosition(), c.cursor_after);
    // Selecting changes no text and raises nothing.
    EXPECT_EQ(str(UiWindow::text_of(input)), str(c.text));
    EXPECT_TRUE(w.ui().calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, SetSelection, ::testing::ValuesIn(selection_cases()),
                         [](const ::testing::TestParamInfo<SelectionCase>& param) {
                             return param.param.name;
                         });

TEST(SetSelection, RemovingItLeavesTheCursor) {
    A11yWindow w(UiWindow::Mode::recording);
    set_properties(w, {{"document_form_visible", true}, {"form_title", TITLE}});
    QAccessibleInterface* node = interface_of(w.ui().get(QStringLiteral("FormTitleInput")));
    ASSERT_NE(node, nullptr);
    node->textInterface()->setSelection(0, 0, 10);
    ASSERT_EQ(node->textInterface()->selectionCount(), 1);
    node->textInterface()->removeSelection(0);
    EXPECT_EQ(node->textInterface()->selectionCount(), 0);
    EXPECT_EQ(str(node->text(QAccessible::Value)), str(TITLE));
}

// Every combo box opens its list through the ShowMenu action, as a click does, and reports
// expandable always and expanded while the list is open.
struct ExpandCase {
    std::string name;
    Properties setup;
    QString combo;
};

void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.name; }

const std::vector<ExpandCase>& expand_cases() {
    static const std::vector<ExpandCase> all = {
        {"AgencyFilter", {}, QStringLiteral("agencyFilter")},
        {"TypeFilter", {}, QStringLiteral("typeFilter")},
        {"YearFilter", {}, QStringLiteral("yearFilter")},
        {"FieldFilter", {}, QStringLiteral("fieldFilter")},
        {"FormType", {{"document_form_visible", true}}, QStringLiteral("FormTypeInput")},
        {"FormField", {{"document_form_visible", true}}, QStringLiteral("FormFieldInput")},
        {"RelationKind", {{"relations_dialog_visible", true}}, QStringLiteral("RelationKindInput")},
        {"RelationDirection", {{"relations_dialog_visible", true}}, QStringLiteral("RelationDirectionInput")},
        {"RelationTarget", {{"relations_dialog_visible", true}}, QStringLiteral("RelationTargetInput")},
    };
    return all;
}

QObject* popup_of(QQuickItem* combo) { return combo->property("popup").value<QObject*>(); }

class ExpandAction : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandAction, OpensTheListAndReportsItExpanded) {
    const ExpandCase& c = GetParam();
    A11yWindow w(UiWindow::Mode::recording);
    set_properties(w, c.setup);
    QQuickItem* combo = w.ui().get(c.combo);
    ASSERT_NE(combo, nullptr);
    QAccessibleInterface* node = interface_of(combo);
    ASSERT_NE(node, nullptr);
    const Exposed reported = exposed_of(node);
    EXPECT_EQ(reported.role, "combo box");
    EXPECT_TRUE(node->state().expandable);
    EXPECT_FALSE(node->state().expanded);
    EXPECT_TRUE(action_names(node).contains(QAccessibleActionInterface::showMenuAction()));
    w.ui().clear_calls();

    EXPECT_TRUE(do_action(node, QAccessibleActionInterface::showMenuAction()));
    w.ui().settle();
    ASSERT_NE(popup_of(combo), nullptr);
    EXPECT_TRUE(popup_of(combo)->property("visible").toBool());
    EXPECT_TRUE(node->state().expandable);
    EXPECT_TRUE(node->state().expanded);
    // A second expand leaves the list open.
    EXPECT_TRUE(do_action(node, QAccessibleActionInterface::showMenuAction()));
    w.ui().settle();
    EXPECT_TRUE(node->state().expanded);
    // Opening the list picks nothing.
    EXPECT_TRUE(w.ui().calls().empty());
    EXPECT_EQ(exposed_of(node), reported);

    QMetaObject::invokeMethod(popup_of(combo), "close");
    w.ui().settle();
    EXPECT_FALSE(node->state().expanded);
    EXPECT_TRUE(node->state().expandable);
}

INSTANTIATE_TEST_SUITE_P(ComboBoxes, ExpandAction, ::testing::ValuesIn(expand_cases()),
                         [](const ::testing::TestParamInfo<ExpandCase>& param) { return param.param.name; });

// A disabled combo box does not open, through accessibility as under the pointer.
TEST(ExpandAction, DisabledComboBoxStaysClosed) {
    A11yWindow w(UiWindow::Mode::recording);
    QQuickItem* combo = w.ui().create(R"(
        import QtQuick
        import QtQuick.Controls
        ComboBox {
            enabled: false
            model: ["Nghị định", "Công văn"]
            Accessible.role: Accessible.ComboBox
        }
    )");
    ASSERT_NE(combo, nullptr);
    QAccessibleInterface* node = interface_of(combo);
    ASSERT_NE(node, nullptr);
    do_action(node, QAccessibleActionInterface::showMenuAction());
    w.ui().settle();
    EXPECT_FALSE(popup_of(combo)->property("visible").toBool());
    EXPECT_FALSE(node->state().expanded);
    EXPECT_TRUE(node->state().expandable);
}

// An entry of the open list picks itself through Press, as a click does: the combo box reports
// the pick once and closes its list. (On a desktop the toolkit makes the entries accessible
// itself; here the role is declared so that they have an interface at all.)
TEST(ExpandAction, AnEntryOfTheOpenListPicksItselfThroughPress) {
    A11yWindow w(UiWindow::Mode::recording);
    QQuickItem* combo = w.ui().create(R"(
        import QtQuick
        import QtQuick.Controls
        ComboBox {
            property var picks: []
            model: ["Nghị định", "Quyết định", "Công văn"]
            delegate: ItemDelegate {
                required property int index
                required property var modelData
                objectName: "entry" + index
                text: modelData
                Accessible.role: Accessible.ListItem
            }
            onActivated: (index) => picks = picks.concat([index])
            Accessible.role: Accessible.ComboBox
        }
    )");
    ASSERT_NE(combo, nullptr);
    QAccessibleInterface* node = interface_of(combo);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(do_action(node, QAccessibleActionInterface::showMenuAction()));
    w.ui().settle();
    ASSERT_TRUE(node->state().expanded);
    QAccessibleInterface* entry = interface_of(w.ui().get(QStringLiteral("entry1")));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(action_names(entry).contains(QAccessibleActionInterface::pressAction()));

    EXPECT_TRUE(do_action(entry, QAccessibleActionInterface::pressAction()));
    w.ui().settle();
    EXPECT_EQ(combo->property("picks").toList(), QVariantList{1});
    EXPECT_EQ(combo->property("currentIndex").toInt(), 1);
    EXPECT_FALSE(popup_of(combo)->property("visible").toBool());
    EXPECT_FALSE(node->state().expanded);
}

}  // namespace
}  // namespace kavelo::testing
