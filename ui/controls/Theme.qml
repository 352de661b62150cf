pragma Singleton
import QtQuick

// The forms' one palette. Names say what a colour is, not where it is used.
QtObject {
    readonly property color text_dark: "#111827"
    readonly property color icon_grey: "#374151"
    readonly property color muted: "#6b7280"
    readonly property color border: "#d1d5db"
    readonly property color border_light: "#e5e7eb"
    readonly property color fill_light: "#f3f4f6"
    readonly property color fill_lighter: "#f9fafb"
    readonly property color white: "#ffffff"
    readonly property color window_background: "#f4f6f5"
    readonly property color primary: "#2d5e40"
    readonly property color primary_hover: "#244d34"
    readonly property color primary_pressed: "#1e402c"
    readonly property color primary_tint: "#e8f1ec"
    readonly property color danger: "#ef4444"
    readonly property color danger_hover: "#dc2626"
    readonly property color danger_pressed: "#b91c1c"
    readonly property color danger_tint: "#fee2e2"
    readonly property color backdrop: "#80000000"
    readonly property color banner_fill: "#ecfdf5"
    readonly property color banner_rule: "#a7f3d0"
}
