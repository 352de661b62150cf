#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/records.h"

namespace kavelo::model {

// Built-in lists, in NFC (every comparison with them is byte for byte).
inline constexpr std::array<std::string_view, 30> DEFAULT_DOC_TYPES{
    "Bản án",    "Cáo trạng",       "Nghị quyết", "Quyết định",   "Chỉ thị",        "Quy chế",
    "Quy định",  "Thông cáo",       "Thông báo",  "Hướng dẫn",    "Chương trình",   "Kế hoạch",
    "Phương án", "Đề án",           "Dự án",      "Báo cáo",      "Biên bản",       "Tờ trình",
    "Hợp đồng",  "Công văn",        "Công điện",  "Bản ghi nhớ",  "Bản thỏa thuận", "Giấy ủy quyền",
    "Giấy mời",  "Giấy giới thiệu", "Phiếu gửi",  "Phiếu chuyển", "Lệnh",           "Yêu cầu",
};

inline constexpr std::array<std::string_view, 5> DEFAULT_FIELDS{
    "Hình sự", "Dân sự", "Hành chính", "Đảng - Đoàn thể", "Chuyên môn nghiệp vụ",
};

// Fills empty type/field lists with the defaults, then appends the missing types and
// fields of the active documents (exact byte comparison). Never removes or reorders.
void ensure_categories(Data& data);

// Non-empty issuing bodies, stably sorted by the bytes of their lower-cased form, with
// entries equal to their predecessor dropped.
std::vector<std::string> distinct_issuers(const std::vector<Doc>& docs);

void insert_doc_front(std::vector<Doc>& list, Doc doc);
// `index` must lie inside the list.
Doc remove_doc_at(std::vector<Doc>& list, std::size_t index);

Doc clone_doc(const Doc& doc);
Data clone_data(const Data& data);

}  // namespace kavelo::model
