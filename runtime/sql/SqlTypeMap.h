#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "dams/protocol/DamProtocol.h"
#include "runtime/foundation/values/DataType.h"

namespace pardo::sql {

static_assert(sizeof(DamTypeMapEntry) == 79, "the module reads type map entries of 79 bytes");

/// Per session: for each runtime type, the module's binary form of its values, whether they are written into the
/// statement text as literals instead of travelling as parameters, and two size limits. Sent to the module entry by
/// entry.
class SqlTypeMap {
public:
    static constexpr size_t kEntries = DAM_TYPE_MAP_ENTRIES;

    SqlTypeMap();

    /// The entry of a runtime type and key subtype; null when the map has none, in which case values travel as
    /// quoted text literals.
    const DamTypeMapEntry* entry(DataType type, uint16_t keySubtype) const;
    DamTypeMapEntry* entry(DataType type, uint16_t keySubtype);
    /// -1 when absent.
    int indexOf(DataType type, uint16_t keySubtype) const;

    uint8_t damTypeCode(DataType type, uint16_t keySubtype) const;
    bool sendsLiteral(DataType type, uint16_t keySubtype) const;
    std::string_view literalPrefix(DataType type, uint16_t keySubtype) const;
    std::string_view literalSuffix(DataType type, uint16_t keySubtype) const;
    std::string_view literalFormat(DataType type, uint16_t keySubtype) const;
    int32_t firstLimit(DataType type, uint16_t keySubtype) const;
    int32_t secondLimit(DataType type, uint16_t keySubtype) const;
    void setFirstLimit(DataType type, uint16_t keySubtype, int32_t limit);
    void setSecondLimit(DataType type, uint16_t keySubtype, int32_t limit);
    /// Replaces the entry of the same type and key subtype.
    void setEntry(const DamTypeMapEntry& replacement);

    DamTypeMapEntry& at(size_t index) { return m_entries[index]; }

    /// Presets the size limits for one of the four kinds 23 to 26 from a text "n/m" and gives the mode in which
    /// the map goes to the module; an error number (8904 to 8906) for limits that are too small, 0 for another kind.
    struct LimitResult {
        int16_t error = 0;
        int16_t mode = 0;
    };
    LimitResult setLargeValueLimits(int32_t kind, std::string_view text);

    /// The key subtype under which a value's subtype is looked up: dates by their kind, other types as they are.
    static uint16_t keySubtypeOf(DataType type, uint8_t subtype);

private:
    std::array<DamTypeMapEntry, kEntries> m_entries{};
};

/// A value's text written as a literal of the entry's form: prefix, text, suffix, where the suffix's first character
/// is doubled inside the text so that no value can end the literal early.
std::string quotedLiteral(std::string_view text, std::string_view prefix, std::string_view suffix);

}  // namespace pardo::sql
