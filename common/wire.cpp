// Message splitting and the receive cutter.
#include "wire.h"

std::vector<std::string> SplitMessage(std::string_view message) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t sep = message.find(FieldSeparator, start);
        if (sep == std::string_view::npos) {
            pieces.emplace_back(message.substr(start));
            return pieces;
        }
        pieces.emplace_back(message.substr(start, sep - start));
        start = sep + 1;
    }
}

std::string_view PieceOr(const std::vector<std::string>& pieces, std::size_t index) {
    return index < pieces.size() ? std::string_view(pieces[index]) : std::string_view();
}

void ReceiveBuffer::Receive(std::string_view arrived, const MessageHandler& onMessage) {
    pending_.append(arrived);
    while (true) {
        const std::size_t end = pending_.find(PacketTerminator, start_);
        if (end == std::string::npos) {
            Compact();
            if (pending_.size() > MaxMessageLength) {
                // No end character within the limit: what has come is dropped, and so is the rest
                // of this message up to its end character.
                pending_.clear();
                discarding_ = true;
            }
            return;
        }
        std::string message = pending_.substr(start_, end - start_);
        // Taken out by moving the start, not by erasing the front: an arrival of many short
        // messages is cut in one pass over it.
        start_ = end + 1;
        if (discarding_ || message.size() > MaxMessageLength) {
            discarding_ = false;
            message.clear();
        }
        if (!onMessage(std::move(message))) {
            Compact();
            return;
        }
    }
}

void ReceiveBuffer::Compact() {
    pending_.erase(0, start_);
    start_ = 0;
}

void ReceiveBuffer::Clear() {
    pending_.clear();
    start_ = 0;
    discarding_ = false;
}
