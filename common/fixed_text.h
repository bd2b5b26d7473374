// Fixed-length text fields: assigning keeps the first N characters, readers trim the blanks.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Removes leading and trailing blanks (the space character only, as the files and the wire pad
// with spaces).
std::string TrimBlanks(std::string_view text);

template <std::size_t N>
class FixedText {
  public:
    FixedText() { chars_.fill(' '); }
    FixedText(std::string_view text) { Assign(text); }  // NOLINT: assignment from text is the point

    FixedText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }

    void Assign(std::string_view text) {
        chars_.fill(' ');
        text.copy(chars_.data(), N);
    }

    // The field as every reader sees it: without leading and trailing blanks.
    std::string Trimmed() const { return TrimBlanks(Padded()); }
    // All N characters, padded with blanks.
    std::string_view Padded() const { return std::string_view(chars_.data(), N); }
    bool IsBlank() const { return Padded().find_first_not_of(' ') == std::string_view::npos; }

    static constexpr std::size_t Length = N;

    friend bool operator==(const FixedText&, const FixedText&) = default;

  private:
    std::array<char, N> chars_;
};
