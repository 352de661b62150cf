// Prints the time field recognition takes on generated documents of one to ten pages and on
// a pathological one-megabyte single line (what a broken PDF text layer can yield).
//
//   parse_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "model/categories.h"
#include "parse/recognizer.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const HEADER =
    "ỦY BAN NHÂN DÂN\nTỈNH ĐẮK LẮK\nCỘNG HÒA XÃ HỘI CHỦ NGHĨA VIỆT NAM\nĐộc lập - Tự do - Hạnh phúc\n"
    "Số: 1234/QĐ-UBND\nĐắk Lắk, ngày 05 tháng 3 năm 2024\nQUYẾT ĐỊNH\n"
    "Về việc phê duyệt kế hoạch cải cách hành chính năm 2024\nCHỦ TỊCH ỦY BAN NHÂN DÂN TỈNH\n";
const char* const BODY_LINE =
    "Căn cứ Luật Tổ chức chính quyền địa phương ngày 19 tháng 6 năm 2015; xét đề nghị của Giám đốc Sở Nội vụ "
    "tại Tờ trình số 125/TTr-SNV về việc triển khai nhiệm vụ cải cách hành chính trên địa bàn tỉnh.\n";
const char* const FOOTER =
    "Nơi nhận:\n- Như Điều 3;\n- Lưu: VT.\nTM. ỦY BAN NHÂN DÂN\nCHỦ TỊCH\nNguyễn Văn Thành\n";

std::string document(int pages) {
    std::string text = HEADER;
    // About 3.5 kB of text a page, as an A4 page of a typed decision holds.
    for (int i = 0; i < pages * 15; ++i) text += BODY_LINE;
    return text + FOOTER;
}

}  // namespace

int main() {
    std::vector<std::string> types(kavelo::model::DEFAULT_DOC_TYPES.begin(),
                                   kavelo::model::DEFAULT_DOC_TYPES.end());
    std::vector<std::string> issuers;
    for (int i = 0; i < 200; ++i) issuers.push_back("Ủy ban nhân dân huyện số " + std::to_string(i));
    issuers.push_back("Ủy ban nhân dân tỉnh Đắk Lắk");

    std::printf("%-22s %10s %12s %10s\n", "case", "bytes", "ms (best)", "target");
    for (int pages : {1, 3, 10}) {
        std::string text = document(pages);
        double best = 1e9;
        for (int run = 0; run < 20; ++run) {
            auto t = Clock::now();
            auto r = kavelo::parse::recognize_fields(text, types, issuers);
            best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t).count());
            if (!r.code) std::printf("  (no number recognised)\n");
        }
        std::printf("document_%02d_pages      %10zu %12.3f %10s %s\n", pages, text.size(), best, "< 2 ms",
                    best < 2.0 ? "ok" : "SLOW");
    }
    std::string line;
    while (line.size() < (1u << 20)) line += "Quyết định số 12/QĐ-UBND ngày 05 tháng 3 năm 2024 về việc ";
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        auto t = Clock::now();
        (void)kavelo::parse::recognize_fields(line, types, issuers);
        best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    std::printf("single_line_1mb        %10zu %12.3f %10s %s\n", line.size(), best, "< 1000 ms",
                best < 1000.0 ? "ok" : "SLOW");
    return 0;
}
