// Tables with fixed bounds, both ends included, indexed as the game numbers them (slot 1..70,
// map 1..1000, cell x 0..15). An index outside the bounds throws std::out_of_range instead of
// reaching memory beyond the table; request handling catches it and skips the step.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>

// Called just before an index outside a table throws: the programs leave it unset, a fuzz harness
// sets it to catch a handler that counts on the throw instead of checking its index.
inline void (*TableMissObserver)() = nullptr;

[[noreturn]] inline void ThrowTableMiss() {
    if (TableMissObserver != nullptr) {
        TableMissObserver();
    }
    throw std::out_of_range("table index out of bounds");
}

template <typename T, int First, int Last>
class BoundedTable {
    static_assert(Last >= First);

  public:
    static constexpr int FirstIndex = First;
    static constexpr int LastIndex = Last;

    T& operator[](int index) { return items_[Offset(index)]; }
    const T& operator[](int index) const { return items_[Offset(index)]; }

    static constexpr bool Contains(int index) { return index >= First && index <= Last; }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    void Fill(const T& value) { items_.fill(value); }

    friend bool operator==(const BoundedTable&, const BoundedTable&) = default;

  private:
    static std::size_t Offset(int index) {
        if (!Contains(index)) {
            ThrowTableMiss();
        }
        return static_cast<std::size_t>(index - First);
    }
    std::array<T, Last - First + 1> items_{};
};
