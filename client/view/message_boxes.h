// The client's message boxes, each titled with the product name. Both wait, running the event
// loop, until the player answers.
#pragma once

#include <string_view>

// A box with the text and an OK button.
void ShowMessageBox(std::string_view text);
// A box with the question and Yes and No buttons; true for Yes.
bool AskYesNo(std::string_view question);
