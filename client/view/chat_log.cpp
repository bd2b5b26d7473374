// The chat log and plain text boxes.
#include "client/view/chat_log.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <array>

#include "client/view/game_window.h"
#include "client/view/widget_text.h"
#include "common/game_constants.h"

namespace {

// The index is the TextColor value, so the order is fixed, and ChatLogPalette must keep the same
// order: value 4 is (128, 0, 0) here and (200, 0, 0) there.
constexpr std::array<QRgb, 16> ChatPalette{
    qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255),
};

// The palette on the log's black background: every entry reads at a contrast of at least 3:1
// (black 3.3, blue 3.4, red 3.5, magenta 3.5 and light blue 5.0 once lightened; light blue stays
// lighter than blue so that the two still differ).
constexpr std::array<QRgb, 16> ChatLogPalette{
    qRgb(96, 96, 96),    qRgb(64, 64, 255),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(200, 0, 0),     qRgb(176, 0, 176),   qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(104, 104, 255), qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0), qRgb(255, 255, 255),
};

QColor PaletteColor(const std::array<QRgb, 16>& palette, int color) {
    // Checked before the cast, since a negative value would turn into a huge index and the array's
    // operator[] checks nothing; 15 is the last value that passes.
    if (color < 0 || color >= static_cast<int>(palette.size())) {
        return QColor(Qt::black);
    }
    return QColor(palette[static_cast<std::size_t>(color)]);
}

}  // namespace

QColor TextColorRgb(int color) {
    return PaletteColor(ChatPalette, color);
}

QColor ChatLogColor(int color) {
    return PaletteColor(ChatLogPalette, color);
}

void StyleChatLog(QTextEdit& log) {
    QPalette palette = log.palette();
    palette.setColor(QPalette::Base, QColor(ChatLogBackground));
    // Covers only text without a colour of its own; AppendChatLine gives each line its own
    // foreground.
    palette.setColor(QPalette::Text, ChatLogColor(ColorBrightWhite));
    log.setPalette(palette);
}

void AppendChatLine(std::string_view text, int color) {
    QTextEdit& log = *frmVelmar().txtChat;
    QTextCursor cursor(log.document());
    // A new cursor stands at the start of the document, so without this move lines would go in at
    // the top.
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(ChatLogColor(color));
    // The break comes before the text, so the log never ends in an empty line.
    cursor.insertBlock(QTextBlockFormat(), format);
    cursor.insertText(WidgetText(text), format);
    // ensureCursorVisible follows the widget's own cursor, so that one must be moved to the end
    // first; this also drops a selection made in the log.
    log.setTextCursor(cursor);
    log.ensureCursorVisible();
}

void AppendTextBoxLine(QPlainTextEdit& box, std::string_view text, bool newLine) {
    QString added = WidgetText(text);
    // The break follows the text here: "a" with newLine and then "b" without it give "a" and "b"
    // on two lines.
    if (newLine) {
        added += QLatin1Char('\n');
    }
    QTextCursor cursor(box.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(added);
    box.setTextCursor(cursor);
    box.ensureCursorVisible();
}
