#include "text/legacy_vietnamese.h"

#include <gtest/gtest.h>

#include <string>

namespace kavelo::text {
namespace {

struct LegacyRow {
    const char* name;
    std::string shown;  // the legacy bytes as Latin-1 shows them
    LegacyEncoding encoding;
    std::string unicode;
};

TEST(LegacyVietnamese, DetectsAndConvertsTheOldEncodings) {
    const LegacyRow rows[] = {
        {"TCVN3 circular", "Th«ng t\u00AD liªn tÞch h\u00ADíng dÉn thi hµnh", LegacyEncoding::tcvn3,
         "Thông tư liên tịch hướng dẫn thi hành"},
        {"TCVN3 office", "Phßng Qu¶n lý ®Êt ®ai cña Së Tµi chÝnh", LegacyEncoding::tcvn3,
         "Phòng Quản lý đất đai của Sở Tài chính"},
        {"VNI motto", "Coäng hoøa xaõ hoäi chuû nghóa Vieät Nam - Ñoäc laäp - Töï do - Haïnh phuùc",
         LegacyEncoding::vni, "Cộng hòa xã hội chủ nghĩa Việt Nam - Độc lập - Tự do - Hạnh phúc"},
        {"VNI capitals", "UÛY BAN NHAÂN DAÂN TÆNH BAÉC NINH - SÔÛ TÖ PHAÙP", LegacyEncoding::vni,
         "ỦY BAN NHÂN DÂN TỈNH BẮC NINH - SỞ TƯ PHÁP"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(detect_legacy_vietnamese(row.shown), row.encoding);
        EXPECT_EQ(legacy_vietnamese_to_unicode(row.shown), row.unicode);
    }
}

TEST(LegacyVietnamese, LeavesUnicodeAndOtherTextsAlone) {
    const std::string texts[] = {
        "Thông tư liên tịch hướng dẫn thi hành Nghị định số 12/2024/NĐ-CP",
        "Café © 2024 — « Dữ liệu » ®",
        "Plain ASCII text with no accents at all",
        "",
        "invalid \xFF\xFE bytes",
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(detect_legacy_vietnamese(t), LegacyEncoding::none);
        EXPECT_EQ(legacy_vietnamese_to_unicode(t), t);
    }
}

}  // namespace
}  // namespace kavelo::text
