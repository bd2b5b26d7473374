// Reading the fields of one server message. The handlers read every field first: a field that is
// missing, a number that does not fit the width it is stored in, or an index outside its table
// makes the message malformed, and its handler then changes nothing.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/number_text.h"

// The message split at the separator: piece 0 is the name, piece k the k-th field.
using MessageFields = std::vector<std::string>;

class FieldReader {
  public:
    explicit FieldReader(const MessageFields& fields) : fields_(fields) {}

    std::string Text(std::size_t k) {
        if (!Has(k)) {
            ok_ = false;
            return {};
        }
        return fields_[k];
    }

    // The leading number of the field in the width of T (0 when the field holds no number).
    template <typename T>
    T Number(std::size_t k) {
        if (!Has(k)) {
            ok_ = false;
            return T{};
        }
        const auto value = ReadNumberAs<T>(fields_[k]);
        if (!value) {
            ok_ = false;
            return T{};
        }
        return *value;
    }

    // A number that names an entry of a table with the bounds first to last.
    template <typename T>
    T Index(std::size_t k, int first, int last) {
        const T value = Number<T>(k);
        if (value < first || value > last) {
            ok_ = false;
        }
        return value;
    }

    // Marks the message malformed unless the condition holds.
    void Require(bool condition) { ok_ = ok_ && condition; }

    bool Ok() const { return ok_; }

  private:
    // A field is there when the separator that ends it is.
    bool Has(std::size_t k) const { return k + 1 < fields_.size(); }

    const MessageFields& fields_;
    bool ok_ = true;
};
