#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pardo {

/// An order of the 256 character codes. Each data file keeps the one that its text keys were sorted by.
class SortOrder {
public:
    static constexpr size_t kCharacters = 256;
    using Table = std::array<uint8_t, kCharacters>;

    /// Plain byte order.
    SortOrder();

    /// `collation` lists the characters in ascending order. One that it lacks sorts last.
    explicit SortOrder(const Table& collation);

    const Table& collation() const { return m_collation; }
    const Table& ranks() const { return m_ranks; }

private:
    Table m_collation{};
    Table m_ranks{};
};

}  // namespace pardo
