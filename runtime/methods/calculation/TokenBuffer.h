#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/foundation/memory/MemHandle.h"

namespace pardo {

/// What a byte of stored parameter text is, as the kind map of a parameter tells tools that look for item
/// references or literals inside it.
enum class ByteKind : uint8_t {
    Continues = 0,  ///< the same as the byte before
    Text = 1,       ///< a number, a literal, name text or plain text
    Item = 2,       ///< an item reference token
    GroupName = 3,  ///< the name of a group in a field list
    Function = 4,
    Punctuation = 5,  ///< operators, separators, quotes, brackets, part kinds and element types
    ArgumentEnd = 6,  ///< the closing byte behind a field-list argument
    ShortLength = 10,
    LongLength = 11,
    PartCount = 13,
    Reset = 20,  ///< writes nothing; the next kind is written whatever it is
    End = 21,    ///< written once behind the last byte
};

/// The output of the converters, one growing block from a base offset. In text mode it collects stored bytes or
/// display text; in kind-map mode it writes no text and instead covers the stored bytes that a converter reads with
/// their kind, writing a code only where the kind changes.
class TokenBuffer {
public:
    enum class Mode : uint8_t { Text, KindMap };

    /// Appends to the block behind `base` bytes, dropping whatever lies further on. In kind-map mode the block must
    /// already be sized and zeroed for the stored text.
    explicit TokenBuffer(MemHandle& block, size_t base = 0, Mode mode = Mode::Text);

    bool mapsKinds() const { return m_mode == Mode::KindMap; }
    /// Bytes written (or stored bytes mapped) since the base.
    size_t size() const { return m_used; }
    /// The bytes written since the base; in kind-map mode, the map so far.
    std::string_view written() const { return {reinterpret_cast<const char*>(m_block.data()) + m_base, m_used}; }
    uint8_t& at(size_t offset) { return m_block.data()[m_base + offset]; }

    /// Text; nothing in kind-map mode.
    void append(std::string_view bytes);
    void append(uint8_t byte) {
        if (m_mode == Mode::Text) appendByte(byte);
    }
    /// Covers stored bytes with a kind; nothing in text mode.
    void mark(size_t storedCount, ByteKind kind) {
        if (m_mode == Mode::KindMap) markKind(storedCount, kind);
    }
    /// What a display converter writes for stored bytes: text in one mode, their kind in the other.
    void show(std::string_view text, size_t storedCount, ByteKind kind) {
        append(text);
        mark(storedCount, kind);
    }

    /// Kind-map mode: the stored bytes up to `mapped` continue the last kind written. Nothing in text mode.
    void advanceTo(size_t mapped) {
        if (m_mode == Mode::KindMap && mapped > m_used) m_used = mapped;
    }
    /// Text mode: makes the written part this long; the block keeps its capacity.
    void truncate(size_t size);
    /// Makes room for `count` bytes at `offset`, moving the bytes behind it; negative counts remove bytes.
    void shift(size_t offset, std::ptrdiff_t count);
    void resetLastKind() { m_lastKind = ByteKind::Reset; }

private:
    static constexpr size_t kGrowthSlack = 100;

    void appendByte(uint8_t byte) {
        if (m_base + m_used + 1 > m_block.capacity()) grow(1);
        m_block.setSize(m_base + m_used + 1);
        m_block.data()[m_base + m_used++] = byte;
    }
    void grow(size_t count);
    void markKind(size_t storedCount, ByteKind kind);

    MemHandle& m_block;
    size_t m_base;
    size_t m_used = 0;
    Mode m_mode;
    ByteKind m_lastKind = ByteKind::Reset;
};

}  // namespace pardo
