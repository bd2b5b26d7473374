// The chat line under the game view: typing into it, and Enter, which says the line on the map,
// sends it on another channel by its first character, or runs the slash command it begins with.
#pragma once

class QKeyEvent;
class QLineEdit;

inline constexpr int KeyAsciiBackspace = 8;
inline constexpr int KeyAsciiEnter = 13;

// One typed key as the game window previews it: Backspace takes the last character off
// ChatInput, a character from 32 to 126 is added to it, Enter runs the line; any other code does
// nothing.
void OnChatKey(int keyAscii);

// The chat box holds only what OnChatKey adds, the characters 32 to 126: whatever else reaches
// it, typed, pasted, committed by an input method or set by a program, is taken out at once, so
// no other character ever enters the line.
void KeepOnlyChatCharacters(QLineEdit& box);

// Empties ChatInput and the chat box txtMyChat.
void ClearChatLine();

// The character code a key press types: 13 for Enter, 8 for Backspace, the Latin-1 code of a
// typed character, 0 for anything else.
int KeyAsciiOf(const QKeyEvent& event);
