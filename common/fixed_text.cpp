// Blank trimming for fixed-length texts.
#include "fixed_text.h"

std::string TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // A text with nothing but blanks ends here, so the search below always finds a character.
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}
