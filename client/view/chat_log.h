// Lines in the game window's coloured chat log and in plain text boxes.
#pragma once

#include <QColor>
#include <string_view>

class QPlainTextEdit;

// The colour of a TextColor value 0 to 15; black for any other value.
QColor TextColorRgb(int color);

// Appends the text on a new line of the chat log txtChat, in the colour, and scrolls to it. The
// log's first line stays empty.
void AppendChatLine(std::string_view text, int color);

// Appends the text to the box, with a line break after it when newLine is set, and scrolls to
// the end.
void AppendTextBoxLine(QPlainTextEdit& box, std::string_view text, bool newLine);
