// Search and refresh speed over generated stores, printed one line per case. Not a test: run
// it by hand (build target app_list_bench). Targets: a keystroke (on_search_changed) within
// 16 ms at 10,000 documents and 50 ms at 100,000; refresh_ui within 100 ms at 100,000.

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/app_state.h"
#include "app/main_window.h"
#include "app/refresh.h"
#include "app/startup.h"
#include "model/search_text.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const ISSUERS[] = {"UBND tỉnh Lâm Đồng", "Bộ Tư pháp", "Sở Nội vụ", "Tòa án nhân dân huyện", "Công an tỉnh"};
const char* const TYPES[] = {"Quyết định", "Công văn", "Kế hoạch", "Báo cáo", "Thông báo", "Nghị quyết"};
const char* const FIELDS[] = {"Hình sự", "Dân sự", "Hành chính", "Đảng - Đoàn thể", "Chuyên môn nghiệp vụ"};
const char* const WORDS[] = {"về việc", "phê duyệt", "kế hoạch", "triển khai", "công tác", "năm", "quản lý",
                             "đất đai", "khen thưởng", "tổ chức", "cán bộ", "đầu tư", "xây dựng", "phòng chống"};

kavelo::model::Doc generated(std::size_t i) {
    kavelo::model::Doc d;
    d.id = "doc_" + std::to_string(i);
    d.code = std::to_string(i % 997) + "/QĐ-UBND";
    d.title = std::string(TYPES[i % 6]) + " " + WORDS[i % 14] + " " + WORDS[(i / 14) % 14] + " " + WORDS[(i / 7) % 14];
    d.issuer = ISSUERS[i % 5];
    d.type = TYPES[i % 6];
    d.field = FIELDS[i % 5];
    d.signer = "Nguyễn Văn " + std::to_string(i % 50);
    d.position = "Chủ tịch";
    d.date = std::to_string(2000 + i % 25) + "-0" + std::to_string(1 + i % 9) + "-1" + std::to_string(i % 10);
    d.starred = i % 13 == 0;
    kavelo::model::rebuild_search_text(d);
    return d;
}

template <class F>
double best_ms(F f) {
    double best = 1e18;
    for (int run = 0; run < 7; ++run) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const auto dir = std::filesystem::temp_directory_path() / ("kavelo_list_bench_" + std::to_string(::getpid()));
    for (std::size_t n : {std::size_t{10'000}, std::size_t{100'000}}) {
        kavelo::app::MainWindow window;
        kavelo::app::SharedState state = kavelo::app::start_app_in(window, dir);
        {
            auto s = state->borrow_mut();
            s->data.docs.clear();
            for (std::size_t i = 0; i < n; ++i) s->data.docs.push_back(generated(i));
        }
        const double keystroke_target = n <= 10'000 ? 16.0 : 50.0;
        for (const char* query : {"q", "quyết định", "zzzz không có"}) {
            const QString text = QString::fromUtf8(query);
            const double ms = best_ms([&] { window.on_search_changed(text); });
            std::printf("on_search_changed  %7zu docs  %-16s %8.2f ms  (target %.0f ms)  matches %d\n", n, query, ms,
                        keystroke_target, window.match_count());
        }
        window.on_search_changed(QString());
        const double ms = best_ms([&] {
            auto s = state->borrow_mut();
            kavelo::app::refresh_ui(*s, window);
        });
        std::printf("refresh_ui         %7zu docs  %-16s %8.2f ms  (target %s)\n", n, "", ms,
                    n == 100'000 ? "100 ms" : "-");
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
