// The main window frame: loading, sizes, sidebar, header, toast, banner, pages, overlays,
// the confirmation dialog and the Escape key.

#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "ui/support/ui_harness.h"

namespace kavelo::testing {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

TEST(MainWindow, LoadsWithoutWarningsOnAFreshDataFolder) {
    UiWindow ui(UiWindow::Mode::started);
    ASSERT_NE(ui.quick_window(), nullptr);
    EXPECT_EQ(ui.quick_window()->title(), u8("Kavelo – Kho tài liệu cá nhân"));
    EXPECT_EQ(ui.quick_window()->minimumSize(), QSize(760, 520));
    EXPECT_EQ(ui.quick_window()->size(), QSize(1120, 700));
    ui.screenshot();
}

}  // namespace
}  // namespace kavelo::testing
