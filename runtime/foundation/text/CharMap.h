#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/memory/Memory.h"

namespace pardo {

class Value;

/// Translates single-byte text from one character set to another. A map starts as the inactive identity; loading a
/// table activates it, and it translates only while it is active.
class CharMap {
public:
    /// The numbers for loadResource().
    static constexpr int kFromForeignSet = 0;
    static constexpr int kToForeignSet = 1;

    void reset() { *this = CharMap(); }
    /// A copy of a suspended map cannot be resumed.
    void copyFrom(const CharMap& other);

    /// Loads a map that the program carries. False, and the map reset, when there is none of that number.
    bool loadResource(int number);
    /// Loads a file of the map folder; see docs/formats/character-maps.md. On an error the map is left reset.
    [[nodiscard]] ErrorCode loadFile(std::string_view name);
    void setTable(uint8_t mapNumber, const CharTable& table);
    /// Makes the map apply `next` to what it gave before.
    void composeWith(const CharTable& next);
    /// Of several codes with the same translation, the highest wins.
    void invert();

    void suspend();
    void resume() { m_active = m_loaded; }

    bool isActive() const { return m_active; }
    uint8_t mapNumber() const { return m_mapNumber; }
    const CharTable& table() const { return m_table; }

    char mapChar(char character) const {
        return m_active ? static_cast<char>(m_table[static_cast<uint8_t>(character)]) : character;
    }
    /// Answers the number of bytes translated.
    size_t convertBuffer(MutableBytes bytes) const;
    /// Translates a character value, never the text that it may have borrowed; other types stay as they are.
    void convertValue(Value& value) const;
    /// Translates the literals in the text of a calculation and leaves its names alone.
    void convertCalculationText(MutableBytes text, int tokenizerOption) const;

private:
    void loadTail(Bytes translations);

    CharTable m_table = identityTable();
    uint8_t m_mapNumber = 0;
    uint8_t m_firstCode = 0;  ///< The codes below it map to themselves.
    bool m_loaded = false;
    bool m_active = false;
};

/// The process-wide maps for text that enters the runtime and text that leaves it.
CharMap& inboundMap();
CharMap& outboundMap();

}  // namespace pardo
