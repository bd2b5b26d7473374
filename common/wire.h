// The wire format both programs speak: writing, cutting and splitting messages.
#pragma once

#include <charconv>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fixed_text.h"
#include "number_text.h"

inline constexpr char FieldSeparator = '\0';
inline constexpr char PacketTerminator = static_cast<char>(237);

// Longest message text before its end character that a receiver accepts; a longer one is dropped
// whole and the connection's later messages are still handled.
inline constexpr std::size_t MaxMessageLength = 32766;

// Builds one message: the name and every field, each followed by the separator, then the end
// character. Numbers are written as plain decimal text, fixed-length record texts trimmed, free
// texts as they are given.
class MessageWriter {
  public:
    explicit MessageWriter(std::string_view name) { AddText(name); }

    // The protocol cannot carry the separator or the end character inside a text (one would split
    // the field, the other end the message early), so texts leave them out.
    MessageWriter& Text(std::string_view text) {
        AddText(text);
        return *this;
    }
    template <std::size_t N>
    MessageWriter& Text(const FixedText<N>& text) {
        AddText(text.Trimmed());
        return *this;
    }
    template <typename T>
    MessageWriter& Number(T value) {
        static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
        char digits[24];  // a sign and the 19 digits of the widest 64-bit number
        const auto written =
            std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
        AddPiece(std::string_view(digits, static_cast<std::size_t>(written.ptr - digits)));
        return *this;
    }

    // The finished message, with its end character.
    std::string Finish() const { return text_ + PacketTerminator; }

  private:
    void AddText(std::string_view text) {
        for (char c : text) {
            if (c != FieldSeparator && c != PacketTerminator) {
                text_.push_back(c);
            }
        }
        text_.push_back(FieldSeparator);
    }
    void AddPiece(std::string_view piece) {
        text_.append(piece);
        text_.push_back(FieldSeparator);
    }
    std::string text_;
};

// Splits a message (without its end character) at every separator: piece 0 is the name, then one
// piece per field, then the empty piece after the last separator.
std::vector<std::string> SplitMessage(std::string_view message);

// The text of piece i, or empty when the message has no such piece.
std::string_view PieceOr(const std::vector<std::string>& pieces, std::size_t index);

// A connection's received bytes not yet cut into messages.
class ReceiveBuffer {
  public:
    // What the cutter hands its caller for every message found: its text without the end character.
    // Returns false to stop cutting (the connection was dropped by the handler).
    using MessageHandler = std::function<bool(std::string message)>;

    // Appends an arrival and cuts every complete message out of the buffer, in order. Each
    // message leaves the buffer before onMessage runs, and the next end character is looked for
    // only after onMessage has returned, in the buffer as it stands then. onMessage sees every
    // message, empty ones included, so that the caller can count them; a message longer than
    // MaxMessageLength is dropped whole and reported as empty.
    void Receive(std::string_view arrived, const MessageHandler& onMessage);

    void Clear();
    std::string_view Pending() const { return std::string_view(pending_).substr(start_); }
    bool Empty() const { return Pending().empty() && !discarding_; }

  private:
    void Compact();

    std::string pending_;
    std::size_t start_ = 0;    // where the text not yet taken out begins
    bool discarding_ = false;  // inside an over-long message, skipping to its end character
};
