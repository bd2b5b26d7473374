// Texts cross between the modules' single bytes and the widgets' QString here, as Latin-1.
#pragma once

#include <QLineEdit>
#include <QString>
#include <string>
#include <string_view>

inline QString WidgetText(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A character beyond Latin-1 becomes "?", as a single-byte code page would make it.
inline std::string BoxText(const QString& text) {
    return text.toLatin1().toStdString();
}
inline std::string BoxText(const QLineEdit& box) {
    return BoxText(box.text());
}
