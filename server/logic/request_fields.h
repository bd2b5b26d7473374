// The pieces of one client request and the readers that fill a handler's variables from them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/game_constants.h"
#include "common/number_text.h"

// A player-name field that a handler looks up as it stands: a request that ends before the field
// gives nothing, and the lookup finds nobody.
using NameField = std::optional<std::string_view>;

// A request split at every field separator: piece 0 is the name, piece i field i, and the empty
// piece after the last separator counts as a field like any other. A read beyond the last piece,
// or a number that does not fit the variable's width, fails: the reader gives nothing and the
// handler's variable keeps its starting value (0, empty text).
class RequestFields {
  public:
    explicit RequestFields(std::string_view message);

    const std::vector<std::string>& Pieces() const { return pieces_; }
    std::size_t Count() const { return pieces_.size(); }

    // The field as it stands; nothing beyond the last piece. Views into the pieces, valid as long
    // as this object.
    std::optional<std::string_view> Text(std::size_t index) const;
    std::string_view TextOrEmpty(std::size_t index) const {
        return Text(index).value_or(std::string_view());
    }

    // A player name looked up as it stands. The empty piece after the last separator holds no
    // name: a request that ends before its name field finds nobody, while an empty name that is
    // sent stays a name (the prefix every character's name begins with).
    NameField Name(std::size_t index) const;

    // The leading decimal number, rounded half to even, when it fits T (Long, Integer or Byte).
    template <typename T>
    std::optional<T> Number(std::size_t index) const {
        static_assert(std::is_same_v<T, Long> || std::is_same_v<T, Integer> ||
                      std::is_same_v<T, Byte>);
        if (index >= pieces_.size()) {
            return std::nullopt;
        }
        return ReadNumberAs<T>(pieces_[index]);
    }
    template <typename T>
    T NumberOrZero(std::size_t index) const {
        return Number<T>(index).value_or(T{0});
    }

    // The leading decimal number as a real number, without rounding.
    std::optional<double> Real(std::size_t index) const;

  private:
    std::vector<std::string> pieces_;
};
