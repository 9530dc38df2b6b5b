#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/code/MethodErrors.h"

namespace pardo {

class ItemNumberMap;

/// Flags of a local variable's packed reference (DefinitionList::Reference).
namespace local_flag {
constexpr int16_t kDeclaredBeforeEnd = 1 << 0;  ///< Declared before the method's first line of command 368.
constexpr int16_t kKeepsNumber = 1 << 2;
}  // namespace local_flag

/// A method taken out of its class to be read or changed: its number, its code block, its local variables and its
/// name. The code always holds at least the reserved byte once a line was stored.
class MethodCode {
public:
    MethodCode() = default;
    MethodCode(const MethodCode& other) { assign(other); }
    MethodCode& operator=(const MethodCode& other) {
        if (this != &other) assign(other);
        return *this;
    }
    virtual ~MethodCode() = default;

    void assign(const MethodCode& other);
    void clear();
    /// No lines and no name.
    bool isEmpty() const { return m_code.size() <= method_code::kReservedBytes && m_name.empty(); }

    uint16_t number() const { return m_number; }
    void setNumber(uint16_t number) { m_number = number; }
    const CountedString& name() const { return m_name; }
    void setName(std::string_view name) { m_name = name; }

    const MemHandle& code() const { return m_code; }
    Bytes codeBytes() const { return m_code.bytes(); }
    size_t codeLength() const { return m_code.size(); }
    /// Takes stored code as it is; the walkers stop at a damaged line.
    virtual void setCode(Bytes code) { m_code.assign(code); }

    /// The local variables; null when the method has none.
    DefinitionList* localDefinitions() const { return m_locals.get(); }
    /// A copy of them for a method of its own; null when there are none.
    std::unique_ptr<DefinitionList> getLocalDefinitions() const;
    /// Numbers the list from the declaration lines and makes it the method's, taking it over or copying it.
    /// NothingToDo when there is no list, or it has not changed and `force` is off.
    MethodError setLocalDefinitions(const ItemScope& context, std::unique_ptr<DefinitionList> list, bool force);
    /// Gives each local variable the number of its declaration line, and marks those declared before the first
    /// line of command 368.
    void numberLocalDefinitions(DefinitionList& definitions) const;

    /// The text of a first line of command 79, the method's description.
    std::optional<CountedString> descriptionText() const;
    /// The text of the heading line of command 147 that suits the wanted flags best.
    std::optional<CountedString> helpText(int wantedFlags) const;

protected:
    uint16_t m_number = 0;
    MemHandle m_code;
    std::unique_ptr<DefinitionList> m_locals;
    CountedString m_name;
};

/// A method with the offsets of its lines 1 to 120, so that line n can be reached, replaced, inserted and deleted
/// without walking the code, and with the indentation and a mark of every line slot. A slot may be free between used
/// ones until the buffer is normalised; a free slot reads as an empty line.
class MethodEditBuffer : public MethodCode {
public:
    static constexpr int kSlots = method_code::kMaxLines;

    MethodEditBuffer() = default;
    MethodEditBuffer(const MethodEditBuffer& other) = default;
    MethodEditBuffer& operator=(const MethodEditBuffer& other) = default;

    /// Takes stored code and indexes it. A method of more than 120 lines is refused (TooManyLines) rather than cut
    /// when it is written back, and one that runs past its end (DamagedMethod); both leave the buffer empty.
    MethodError load(Bytes code);
    void setCode(Bytes code) override;

    void rebuildIndex();
    /// True when the level of a slot changed.
    bool recomputeIndentation();
    /// Drops trailing empty lines and fills the free slots before the last line with empty lines.
    void normalize();

    /// Slot n (1 to 120) read into a line; a free slot gives an empty line.
    void decodeLine(int n, CommandLine& line) const;
    void loadLine(int n, EditableCommandLine& line) const;
    void loadMethodLine(int n, MethodLine& line) const;
    /// Stores a line into slot n (1 to 120; any other is ignored). Answers whether the indentation of a slot changed.
    bool storeLine(int n, const CommandLine& line);
    /// Opens a free slot at n. Refused (TooManyLines), changing nothing, while slot 120 is used.
    MethodError insertSlot(int n);
    void removeSlot(int n);
    /// Removes the bytes of slot n's line; the slot keeps its offset for the caller to store into.
    void deleteLineBytes(int n);

    /// The last used slot, 0 when none is.
    int lastLine() const;
    /// The slot of the line at or after a code offset; the slot after the last line for the end of the code.
    int lineAtOffset(size_t offset) const;
    /// Slots are numbered 1 to 120; any other number names a free slot.
    static bool isSlot(int n) { return n >= 1 && n <= kSlots; }
    size_t lineOffset(int n) const { return isSlot(n) ? static_cast<size_t>(m_offsets[n]) : 0; }
    bool isSlotUsed(int n) const { return lineOffset(n) != 0; }
    int indentation(int n) const { return isSlot(n) ? m_indentation[n] : 0; }
    int16_t mark(int n) const { return isSlot(n) ? m_marks[n] : 0; }
    void setMark(int n, int16_t mark) {
        if (isSlot(n)) m_marks[n] = mark;
    }
    bool isChanged() const { return m_changed; }
    void clearChanged() { m_changed = false; }

    /// Whether a line other than `skip` declares a variable of the group (127, 126 or 125) by that name, compared
    /// as the library compares names.
    bool findDeclaration(const ItemScope& context, int32_t group, std::string_view name, int skip) const;
    /// Rewrites the item numbers of every line, the name and the local variables' calculations.
    bool remapItems(const ItemScope& context, ItemNumberMap& map);
    /// Drops the local variables that no line uses and is not kept; with `renumber` the rest close up.
    void removeUnusedLocals(const ItemScope& context, bool renumber);
    /// Merges the other method's local variables into this one's and rewrites the other's lines to match.
    void mergeLocalsFrom(const ItemScope& context, MethodEditBuffer& other);

private:
    using SlotTable = std::array<int32_t, kSlots + 1>;
    using LevelTable = std::array<int16_t, kSlots + 1>;

    size_t storedLineSize(int n) const;
    CommandNumber commandAt(int n) const;
    /// The offset where a line stored into free slot n goes.
    size_t insertionOffset(int n);
    void shiftOffsetsFrom(size_t offset, ptrdiff_t delta);
    void resetSlots();

    SlotTable m_offsets{};
    LevelTable m_indentation{};
    LevelTable m_marks{};
    bool m_changed = false;
    bool m_indentationValid = false;
};

}  // namespace pardo
