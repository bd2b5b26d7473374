// Lines in the game window's coloured chat log and in plain text boxes.
#pragma once

#include <QColor>
#include <string_view>

class QPlainTextEdit;
class QTextEdit;

// The colour of a TextColor value 0 to 15 in the palette that the view's name tags, map title
// and editor letters are drawn in; black for any other value.
QColor TextColorRgb(int color);

// The chat log's background: black, as the inventory and spell lists.
inline constexpr QRgb ChatLogBackground = qRgb(0, 0, 0);

// The colour a line of that TextColor value is written in in the chat log: the palette's, except
// that the darkest entries (black, blue, red, magenta and light blue), which fall short of a
// contrast of 3:1 on the black background, are drawn lighter with their hue kept (no background
// shows the whole palette at 3:1); black for any other value.
QColor ChatLogColor(int color);

// Gives the chat log its background.
void StyleChatLog(QTextEdit& log);

// Appends the text on a new line of the chat log txtChat, in the colour, and scrolls to it. The
// log's first line stays empty.
void AppendChatLine(std::string_view text, int color);

// Appends the text to the box, with a line break after it when newLine is set, and scrolls to
// the end.
void AppendTextBoxLine(QPlainTextEdit& box, std::string_view text, bool newLine);
