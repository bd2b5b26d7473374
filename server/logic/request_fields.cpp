// Reading a request's fields by position.
#include "server/logic/request_fields.h"

#include "common/wire.h"

// Splits the message once into owned pieces, which the readers then look up by index, giving
// nothing beyond the last.
RequestFields::RequestFields(std::string_view message) : pieces_(SplitMessage(message)) {}

std::optional<std::string_view> RequestFields::Text(std::size_t index) const {
    if (index >= pieces_.size()) {
        return std::nullopt;
    }
    return std::string_view(pieces_[index]);
}

NameField RequestFields::Name(std::size_t index) const {
    // Only the last piece is treated so: an empty piece with another after it is a name that was
    // sent.
    if (index + 1 == pieces_.size() && pieces_[index].empty()) {
        return std::nullopt;
    }
    return Text(index);
}

std::optional<double> RequestFields::Real(std::size_t index) const {
    if (index >= pieces_.size()) {
        return std::nullopt;
    }
    return LeadingReal(pieces_[index]);
}
