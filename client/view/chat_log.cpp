// The chat log and plain text boxes.
#include "client/view/chat_log.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <array>

#include "client/view/game_window.h"
#include "client/view/widget_text.h"

namespace {

// Writes lines at the end of the chat log and of plain text boxes. A colour number is an index
// into this palette, looked up by TextColorRgb for AppendChatLine. Both append functions edit
// through a cursor of their own, which has no selection and so replaces nothing, then give it to
// the box to scroll there.
constexpr std::array<QRgb, 16> ChatPalette{
    qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
};

}  // namespace

QColor TextColorRgb(int color) {
    // Tested while still signed: -1 cast to size_t would be a huge index.
    if (color < 0 || color >= static_cast<int>(ChatPalette.size())) {
        return QColor(Qt::black);
    }
    return QColor(ChatPalette[static_cast<std::size_t>(color)]);
}

void AppendChatLine(std::string_view text, int color) {
    QTextEdit& log = *frmVelmar().txtChat;
    QTextCursor cursor(log.document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(TextColorRgb(color));
    // The break comes before the text, so the log does not end in an empty line.
    cursor.insertBlock(QTextBlockFormat(), format);
    cursor.insertText(WidgetText(text), format);
    log.setTextCursor(cursor);
    log.ensureCursorVisible();
}

void AppendTextBoxLine(QPlainTextEdit& box, std::string_view text, bool newLine) {
    QString added = WidgetText(text);
    if (newLine) {
        added += QLatin1Char('\n');
    }
    QTextCursor cursor(box.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(added);
    box.setTextCursor(cursor);
    box.ensureCursorVisible();
}
