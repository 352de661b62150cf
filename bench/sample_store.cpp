#include "bench/sample_store.h"

#include <iterator>
#include <random>
#include <string>
#include <utility>

#include "model/categories.h"
#include "model/ids.h"

namespace kavelo::bench {
namespace {

const char* const TITLES[] = {
    "Quyết định về việc phê duyệt kế hoạch phát triển kinh tế - xã hội năm 2024",
    "Công văn về việc hướng dẫn triển khai công tác cải cách hành chính",
    "Nghị quyết về nhiệm vụ, giải pháp chủ yếu thực hiện kế hoạch đầu tư công",
    "Báo cáo kết quả thực hiện nhiệm vụ quý III và phương hướng quý IV",
    "Thông báo kết luận của Chủ tịch Ủy ban nhân dân tỉnh tại buổi làm việc",
};
const char* const ISSUERS[] = {"Ủy ban nhân dân tỉnh Đắk Lắk", "Sở Tư pháp", "Bộ Tài chính",
                               "Tòa án nhân dân huyện Cư M'gar", "Văn phòng Chính phủ"};
const char* const TYPES[] = {"Quyết định", "Công văn", "Nghị quyết", "Báo cáo", "Thông báo"};
const char* const FIELDS[] = {"Hình sự", "Dân sự", "Hành chính", "Đảng - Đoàn thể", "Chuyên môn nghiệp vụ"};
const char* const SIGNERS[] = {"Nguyễn Văn An", "Trần Thị Bích", "Lê Hoàng Cường", "Phạm Đức Dũng"};

}  // namespace

model::Data sample_store(std::size_t n, const SampleVariety& variety) {
    std::mt19937 rng(42);
    model::Data data;
    data.docs.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        model::Doc d;
        d.id = model::new_record_id("doc");
        d.code = std::to_string(rng() % 3000) + "/QĐ-UBND";
        d.title = TITLES[rng() % 5];
        if (variety.numbered_titles) d.title = d.title + " " + std::to_string(i);
        d.type = TYPES[rng() % 5];
        d.field = FIELDS[rng() % 5];
        d.issuer = ISSUERS[rng() % 5];
        d.signer = SIGNERS[rng() % 4];
        d.position = "Phó Chủ tịch";
        const std::string year = variety.spread_years ? std::to_string(2000 + rng() % 25) : "2024";
        d.date = year + "-0" + std::to_string(1 + rng() % 9) + "-1" + std::to_string(rng() % 10);
        d.note = (i % 3 == 0) ? "Lưu ý: văn bản gốc lưu tại phòng Hành chính - Tổng hợp" : "";
        d.starred = i % 7 == 0;
        d.hasFile = i % 2 == 0;
        if (d.hasFile) {
            d.fileName = "van_ban_" + std::to_string(i) + ".pdf";
            d.fileType = "application/pdf";
        }
        d.updatedAt = "2024-06-10T07:05:09.042Z";
        if (variety.trash_and_relations && i % 20 == 19) {
            d.deletedAt = "2024-06-11T08:00:00.000Z";
            data.trash.push_back(std::move(d));
        } else {
            data.docs.push_back(std::move(d));
        }
    }
    if (variety.trash_and_relations) {
        const char* const kinds[] = {"amendment", "replaces", "guides", "basis", "related"};
        for (std::size_t i = 10; i < data.docs.size(); i += 10) {
            model::Relation r;
            r.id = model::new_record_id("rel");
            r.from = data.docs[i].id;
            r.to = data.docs[rng() % i].id;
            r.type = kinds[rng() % 5];
            r.createdAt = "2024-06-10T07:05:09.042Z";
            data.relations.push_back(std::move(r));
        }
    }
    if (variety.default_categories) {
        model::ensure_categories(data);
    } else {
        data.types.assign(std::begin(TYPES), std::end(TYPES));
        data.fields.assign(std::begin(FIELDS), std::end(FIELDS));
    }
    return data;
}

}  // namespace kavelo::bench
