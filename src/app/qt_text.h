#pragma once

// Conversions between the core's UTF-8 texts and Qt's strings, for the controller's writes
// to the window and its reads from it.

#include <QString>

#include <string>
#include <string_view>

namespace kavelo::app {

inline QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string to_utf8(const QString& text) { return text.toStdString(); }

}  // namespace kavelo::app
