import QtQuick
import Kavelo

// The overview's four counts, side by side in equal widths.
Item {
    id: root
    objectName: "DashboardCards"

    property int document_count: 0
    property int starred_count: 0
    property int type_count: 0
    property int field_count: 0

    readonly property real card_width: (width - 30) / 4

    implicitHeight: Math.max(76, documents.implicitHeight, starred.implicitHeight, types.implicitHeight,
                             fields.implicitHeight)

    DashboardStat {
        id: documents

        width: root.card_width
        height: root.height
        caption: "TỔNG VĂN BẢN"
        description: "Toàn bộ kho tài liệu"
        icon: "file"
        accent: "#374151"
        tint: "#f3f4f6"
        value: root.document_count
    }
    DashboardStat {
        id: starred
        x: root.card_width + 10
        width: root.card_width
        height: root.height
        caption: "QUAN TRỌNG"
        description: "Văn bản cần lưu ý"
        icon: "star"
        accent: "#d97706"
        tint: "#fef3c7"
        value: root.starred_count
    }
    DashboardStat {
        id: types
        x: 2 * (root.card_width + 10)
        width: root.card_width
        height: root.height
        caption: "LOẠI VĂN BẢN"
        description: "Phân loại theo hình thức"
        icon: "folder"
        accent: "#2563eb"
        tint: "#dbeafe"
        value: root.type_count
    }
    DashboardStat {
        id: fields
        x: 3 * (root.card_width + 10)
        width: root.card_width
        height: root.height
        caption: "LĨNH VỰC"
        description: "Phân loại theo nội dung"
        icon: "layers"
        accent: "#2d5e40"
        tint: "#e8f1ec"
        value: root.field_count
    }
}
