// Confirmations, messages and toasts through the real accept and cancel handlers, and the
// handler frame around every callback.

#include "app/feedback.h"

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/handler_frame.h"
#include "app_test_support.h"
#include "support/temp_dir.h"

namespace kavelo::app {
namespace {

using namespace std::chrono_literals;
using testing::qs;

struct Fixture {
    testing::TempDir temp;
    testing::StartedApp app = testing::start_in(temp.path());
    MainWindow& w = *app.window;
};

TEST(AskConfirmation, FillsTheDialogAndShowsItLast) {
    Fixture f;
    testing::WriteRecorder recorder(f.w);
    f.w.set_confirm_show_cancel(false);  // so that the opening changes it
    recorder.clear();
    {
        auto s = f.app.state->borrow_mut();
        ask_confirmation(*s, f.w, qs("Xóa văn bản?"), qs("Văn bản sẽ vào Thùng rác."), qs("Xóa"), true,
                         PendingAction{ActionKind::MOVE_TO_TRASH, false, "doc_1"});
        ASSERT_TRUE(s->pending_action.has_value());
        EXPECT_EQ(s->pending_action->kind, ActionKind::MOVE_TO_TRASH);
        EXPECT_EQ(s->pending_action->payload, "doc_1");
    }
    EXPECT_EQ(f.w.confirm_title(), qs("Xóa văn bản?"));
    EXPECT_EQ(f.w.confirm_message(), qs("Văn bản sẽ vào Thùng rác."));
    EXPECT_EQ(f.w.confirm_button_text(), qs("Xóa"));
    EXPECT_TRUE(f.w.confirm_danger());
    EXPECT_TRUE(f.w.confirm_show_cancel());
    EXPECT_TRUE(f.w.confirm_dialog_visible());
    EXPECT_EQ(recorder.writes(),
              (std::vector<std::string>{"confirm_title", "confirm_message", "confirm_button_text",
                                        "confirm_danger", "confirm_show_cancel", "confirm_dialog_visible"}));
}

TEST(ShowMessage, ReplacesAWaitingConfirmationWhoseActionThenNeverRuns) {
    Fixture f;
    {
        auto s = f.app.state->borrow_mut();
        ask_confirmation(*s, f.w, qs("Dọn sạch?"), qs("..."), qs("Dọn sạch"), true,
                         PendingAction{ActionKind::EMPTY_TRASH, false, {}});
        show_message(*s, f.w, qs("Thông báo"), qs("Nội dung"));
        ASSERT_TRUE(s->pending_action.has_value());
        EXPECT_EQ(s->pending_action->kind, ActionKind::MESSAGE);
    }
    EXPECT_EQ(f.w.confirm_title(), qs("Thông báo"));
    EXPECT_EQ(f.w.confirm_message(), qs("Nội dung"));
    EXPECT_EQ(f.w.confirm_button_text(), qs("Đóng"));
    EXPECT_FALSE(f.w.confirm_danger());
    EXPECT_FALSE(f.w.confirm_show_cancel());
    EXPECT_TRUE(f.w.confirm_dialog_visible());

    f.w.on_confirm_accepted();
    EXPECT_FALSE(f.w.confirm_dialog_visible());
    EXPECT_FALSE(f.app.state->borrow()->pending_action.has_value());
    // The dialog keeps its last texts while closed.
    EXPECT_EQ(f.w.confirm_button_text(), qs("Đóng"));
}

TEST(ShowMessage, TheNextConfirmationBringsBackItsButtonAndCancel) {
    Fixture f;
    auto s = f.app.state->borrow_mut();
    show_message(*s, f.w, qs("A"), qs("B"));
    ask_confirmation(*s, f.w, qs("C"), qs("D"), qs("Vẫn lưu"), false,
                     PendingAction{ActionKind::SAVE_ANYWAY, false, {}});
    EXPECT_EQ(f.w.confirm_button_text(), qs("Vẫn lưu"));
    EXPECT_TRUE(f.w.confirm_show_cancel());
    EXPECT_FALSE(f.w.confirm_danger());
}

TEST(ConfirmCancelled, DropsTheActionAndHidesTheDialog) {
    Fixture f;
    {
        auto s = f.app.state->borrow_mut();
        ask_confirmation(*s, f.w, qs("T"), qs("M"), qs("Xóa hẳn"), true,
                         PendingAction{ActionKind::PURGE, false, "doc_2"});
    }
    f.w.on_confirm_cancelled();
    EXPECT_FALSE(f.w.confirm_dialog_visible());
    EXPECT_FALSE(f.app.state->borrow()->pending_action.has_value());
    // Cancelling an open message closes it just like its button.
    {
        auto s = f.app.state->borrow_mut();
        show_message(*s, f.w, qs("T"), qs("M"));
    }
    f.w.on_confirm_cancelled();
    EXPECT_FALSE(f.w.confirm_dialog_visible());
    EXPECT_FALSE(f.app.state->borrow()->pending_action.has_value());
}

TEST(ConfirmAccepted, WithNothingWaitingOnlyHidesTheDialog) {
    Fixture f;
    f.w.set_confirm_dialog_visible(true);
    f.w.on_confirm_accepted();
    EXPECT_FALSE(f.w.confirm_dialog_visible());
    EXPECT_FALSE(f.app.state->borrow()->pending_action.has_value());
}

TEST(ConfirmAccepted, TakesTheActionBeforeItRuns) {
    Fixture f;
    {
        auto s = f.app.state->borrow_mut();
        ask_confirmation(*s, f.w, qs("T"), qs("M"), qs("OK"), false,
                         PendingAction{ActionKind::DELETE_CATEGORY, true, "Quyết định"});
    }
    f.w.on_confirm_accepted();
    EXPECT_FALSE(f.w.confirm_dialog_visible());
    EXPECT_FALSE(f.app.state->borrow()->pending_action.has_value());
}

TEST(ShowToast, ShowsTheTextUntilItsTimerFires) {
    Fixture f;
    show_toast(f.w, qs("Đã lưu văn bản."), 20ms);
    EXPECT_EQ(f.w.toast_text(), qs("Đã lưu văn bản."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.w.toast_text().isEmpty(); }, 5000));
}

TEST(ShowToast, AnEarlierToastsTimerClearsALaterToast) {
    Fixture f;
    show_toast(f.w, qs("Đã chuyển vào Thùng rác."), 20ms);
    show_toast(f.w, qs("Đã khôi phục văn bản."), std::chrono::hours(1));
    EXPECT_EQ(f.w.toast_text(), qs("Đã khôi phục văn bản."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.w.toast_text().isEmpty(); }, 5000));
}

TEST(HandlerFrame, DoesNothingOnceTheWindowIsGone) {
    testing::TempDir temp;
    testing::StartedApp app = testing::start_in(temp.path());
    int runs = 0;
    auto handler = handler_mut(app.state, *app.window, [&](AppState&, MainWindow&) { ++runs; });
    handler();
    EXPECT_EQ(runs, 1);
    app.window.reset();
    handler();
    EXPECT_EQ(runs, 1);
}

TEST(HandlerFrame, AFailingHandlerIsReportedWithAMessage) {
    Fixture f;
    auto handler = handler_mut(f.app.state, f.w, [](AppState&, MainWindow&, const QString& what) {
        throw std::runtime_error(what.toStdString());
    });
    EXPECT_NO_THROW(handler(qs("hết bộ nhớ")));
    EXPECT_TRUE(f.w.confirm_dialog_visible());
    EXPECT_EQ(f.w.confirm_title(), qs("Đã xảy ra lỗi"));
    EXPECT_EQ(f.w.confirm_message(), qs("Thao tác chưa hoàn thành: hết bộ nhớ"));
    EXPECT_FALSE(f.app.state->borrowed());
}

}  // namespace
}  // namespace kavelo::app
