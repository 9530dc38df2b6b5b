/*
 * Holds a method's packed code, name and local variables, and lets lines be edited by slot number
 * instead of by walking the bytes. Loading records the byte offset of each line; a slot with
 * offset 0 is free, which is unambiguous because the first byte of the block is reserved. Storing
 * or deleting a line moves both the bytes and the offsets behind it, so index and block have to
 * change together. Editing can leave gaps between slots, and normalize closes them so that walking
 * the code again gives the same line numbers. Parameters take their numbers from the declaration
 * lines, so the code must be in place before the local definitions are set.
 */
#include "runtime/methods/code/MethodCode.h"

#include <vector>

#include "runtime/datafiles/client/ClassLibraries.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"

#include "runtime/methods/code/BlockStructure.h"
#include "runtime/methods/code/CommandNumbers.h"

namespace pardo {

namespace {

/// Options of a help heading: for the first or the second kind of help.
constexpr int kFirstHelpOption = 1;
constexpr int kSecondHelpOption = 2;

/// Room a code block gets beyond what it needs when it grows.
constexpr size_t kGrowthSlack = 200;

// Local variables are the one group with two declaring commands, since parameters belong to it
// too. An unknown group matches no command, so findDeclaration answers false for it.
bool declaresGroup(CommandNumber command, int32_t group) {
    switch (group) {
        case item_group::kLocalVariables:
            return command == command::kDeclareLocal || command == command::kDeclareParameter;
        case item_group::kClassVariables: return command == command::kDeclareClassVariable;
        case item_group::kLibraryVariables: return command == command::kDeclareLibraryVariable;
        default: return false;
    }
}

// Writes only on a real difference, because setLocalDefinitions asks the list whether it changed
// right after the numbering.
void setReferenceIfDifferent(DefinitionList& definitions, int n, DefinitionList::Reference reference) {
    if (definitions.getReference(n) != reference) definitions.setReference(n, reference);
}

}  // namespace

// MethodCode

void MethodCode::assign(const MethodCode& other) {
    m_number = other.m_number;
    m_code = other.m_code;
    // The list is owned through a unique_ptr, so it is duplicated; the two methods can then
    // renumber their locals independently.
    m_locals = other.getLocalDefinitions();
    m_name = other.m_name;
}

void MethodCode::clear() {
    m_number = 0;
    m_code = MemHandle();
    m_locals.reset();
    m_name.clear();
}

std::unique_ptr<DefinitionList> MethodCode::getLocalDefinitions() const {
    return m_locals ? std::make_unique<DefinitionList>(*m_locals) : nullptr;
}

MethodError MethodCode::setLocalDefinitions(const ItemScope& /*context*/, std::unique_ptr<DefinitionList> list,
                                            bool force) {
    if (!list) return MethodError::NothingToDo;
    // Numbering comes before the change test, so a moved parameter line alone is enough to have
    // the list taken over. When nothing changed, the passed list is dropped and the current one
    // stays.
    numberLocalDefinitions(*list);
    if (!list->isChanged() && !force) return MethodError::NothingToDo;
    list->clearChanged();
    m_locals = std::move(list);
    return MethodError::None;
}

// Walks the parameter declarations in code order and hands out 1, 2, 3 and so on. A local with
// kKeepsNumber gives its position back: for parameters A, B (keeping) and C, A gets 1, B stays as
// it is and C gets 2.
void MethodCode::numberLocalDefinitions(DefinitionList& definitions) const {
    const int count = definitions.count();
    if (count == 0) return;
    // Item numbers start at 1, so the table has one element more than the count and element 0
    // stays idle.
    std::vector<bool> met(static_cast<size_t>(count) + 1);
    bool beforeEnd = true;
    int16_t position = 0;
    LineWalker walker(codeBytes());
    while (walker.next()) {
        const CommandNumber command = walker.line().command;
        if (command == command::kEndOfParameters) beforeEnd = false;
        if (command != command::kDeclareParameter) continue;
        ++position;
        const CommandLine line(m_code, walker.offset());
        const int k = line.getValue({}).itemNumber();
        // The first declaration of an item decides its number. A repeated or out-of-range one
        // changes no definition, though it has already taken a position.
        if (k < 1 || k > count || met[k]) continue;
        DefinitionList::Reference reference = definitions.getReference(k);
        if ((reference.flags & local_flag::kKeepsNumber) != 0)
            --position;
        else
            reference.number = position;
        reference.flags = static_cast<int16_t>(beforeEnd ? reference.flags | local_flag::kDeclaredBeforeEnd
                                                         : reference.flags & ~local_flag::kDeclaredBeforeEnd);
        setReferenceIfDifferent(definitions, k, reference);
        met[k] = true;
    }
    // Locals that still carry a number but were not met as parameters lose the flag, and also
    // their whole reference unless they keep their number.
    for (int k = 1; k <= count; ++k) {
        DefinitionList::Reference reference = definitions.getReference(k);
        if (met[k] || reference.number <= 0) continue;
        reference.flags = static_cast<int16_t>(reference.flags & ~local_flag::kDeclaredBeforeEnd);
        if ((reference.flags & local_flag::kKeepsNumber) == 0) reference = {};
        setReferenceIfDifferent(definitions, k, reference);
    }
}

std::optional<CountedString> MethodCode::descriptionText() const {
    LineWalker walker(codeBytes());
    while (walker.next()) {
        const CommandNumber command = walker.line().command;
        // Comments and help headings may stand before the description; any other command ends the
        // search.
        if (command == command::kComment || command == command::kHelpHeading) continue;
        if (command != command::kDescription) return std::nullopt;
        return CommandLine(m_code, walker.offset()).getRawText();
    }
    return std::nullopt;
}

// Considers only the headings at the top of the method, among descriptions and comments. A heading
// is passed over if it has an option whose bit is missing from wantedFlags; one with neither
// option always qualifies, as the weakest match.
std::optional<CountedString> MethodCode::helpText(int wantedFlags) const {
    std::optional<CountedString> best;
    int bestScore = -1;
    LineWalker walker(codeBytes());
    while (walker.next()) {
        const CommandNumber command = walker.line().command;
        if (command == command::kDescription || command == command::kComment) continue;
        if (command != command::kHelpHeading) break;
        const CommandLine line(m_code, walker.offset());
        const bool first = line.testOption(kFirstHelpOption);
        const bool second = line.testOption(kSecondHelpOption);
        if ((first && (wantedFlags & 1) == 0) || (second && (wantedFlags & 2) == 0)) continue;
        // Scores are 0 for no option, 1 for the second, 2 for the first and 3 for both. With
        // wantedFlags 3, a first-option heading replaces an earlier second-option one; on a tie
        // the earlier heading stays.
        const int score = 2 * int{first} + int{second};
        if (score > bestScore) {
            bestScore = score;
            best = line.getRawText();
        }
    }
    return best;
}

// MethodEditBuffer

MethodError MethodEditBuffer::load(Bytes code) {
    resetSlots();
    // Damage is checked before the lines are counted, and the slots are already reset, so a
    // refusal leaves neither code nor offsets behind.
    if (!isCodeIntact(code)) {
        m_code = MemHandle();
        return MethodError::DamagedMethod;
    }
    if (countLines(code) > kSlots) {
        m_code = MemHandle();
        return MethodError::TooManyLines;
    }
    m_code.assign(code);
    rebuildIndex();
    return MethodError::None;
}

void MethodEditBuffer::setCode(Bytes code) {
    (void)load(code);
}

void MethodEditBuffer::resetSlots() {
    m_offsets.fill(0);
    m_indentation.fill(0);
    m_marks.fill(0);
    m_indentationValid = false;
}

void MethodEditBuffer::rebuildIndex() {
    m_offsets.fill(0);
    LineWalker walker(codeBytes());
    for (int slot = 1; slot <= kSlots && walker.next(); ++slot) m_offsets[slot] = static_cast<int32_t>(walker.offset());
}

// Levels depend on the lines before them, so the state is carried from slot 1 down, and a free
// slot takes the level reached so far. The first run also switches on the updating in storeLine.
bool MethodEditBuffer::recomputeIndentation() {
    IndentationState state;
    bool changed = false;
    for (int slot = 1; slot <= kSlots; ++slot) {
        const int level = isSlotUsed(slot) ? lineIndentation(commandAt(slot), state) : state.level;
        if (m_indentation[slot] != level) {
            m_indentation[slot] = static_cast<int16_t>(level);
            changed = true;
        }
    }
    m_indentationValid = true;
    return changed;
}

// The index only ever holds offsets of whole lines, so these headers can be read.
size_t MethodEditBuffer::storedLineSize(int n) const {
    if (!isSlotUsed(n)) return 0;
    return readLineHeader(codeBytes(), lineOffset(n)).value_or(LineHeader()).size;
}

// Meant for used slots: a free slot's offset 0 points at the reserved byte, not at a line.
CommandNumber MethodEditBuffer::commandAt(int n) const {
    return readLineHeader(codeBytes(), lineOffset(n)).value_or(LineHeader()).command;
}

// Bytes lie in slot order, so a new line goes right before the next used slot, or at the end. An
// empty block first gets its reserved byte; otherwise the first line would sit at offset 0 and
// read as free.
size_t MethodEditBuffer::insertionOffset(int n) {
    for (int later = n + 1; later <= kSlots; ++later)
        if (isSlotUsed(later)) return lineOffset(later);
    if (m_code.empty()) m_code.assign(std::array<uint8_t, 1>{0});
    return m_code.size();
}

void MethodEditBuffer::shiftOffsetsFrom(size_t offset, ptrdiff_t delta) {
    for (int slot = 1; slot <= kSlots; ++slot)
        if (isSlotUsed(slot) && lineOffset(slot) >= offset) m_offsets[slot] += static_cast<int32_t>(delta);
}

// A used slot is replaced in place, while a free one counts as old size 0 and becomes a pure
// insertion. With lines at 1 and 11, storing 14 bytes over the 10 of slot 1 moves slot 2 to 15.
bool MethodEditBuffer::storeLine(int n, const CommandLine& line) {
    if (!isSlot(n)) return false;
    const bool used = isSlotUsed(n);
    const size_t offset = used ? lineOffset(n) : insertionOffset(n);
    const size_t oldSize = storedLineSize(n);
    const size_t newSize = line.encodedSize();
    if (newSize != oldSize) {
        if (!m_code.reserve(m_code.size() - oldSize + newSize + kGrowthSlack)) outOfMemory();
        // Lines behind the old one move; those at or behind it in slot order keep their relative places.
        for (int slot = 1; slot <= kSlots; ++slot)
            if (slot != n && isSlotUsed(slot) && lineOffset(slot) >= offset)
                m_offsets[slot] += static_cast<int32_t>(newSize) - static_cast<int32_t>(oldSize);
        m_code.splice(offset, oldSize, newSize);
        m_changed = true;
    }
    line.encode(m_code.mutableBytes().subspan(offset, newSize));
    m_offsets[n] = static_cast<int32_t>(offset);
    if (line.command() != method_code::kEmptyLine && m_indentationValid) return recomputeIndentation();
    return false;
}

void MethodEditBuffer::deleteLineBytes(int n) {
    if (!isSlotUsed(n)) return;
    const size_t offset = lineOffset(n);
    const size_t size = storedLineSize(n);
    m_code.splice(offset, size, 0);
    shiftOffsetsFrom(offset + size, -static_cast<ptrdiff_t>(size));
    recomputeIndentation();
}

MethodError MethodEditBuffer::insertSlot(int n) {
    if (!isSlot(n)) return MethodError::NothingToDo;
    // The last slot must be free because the shift below would push its line out of the table.
    if (isSlotUsed(kSlots)) return MethodError::TooManyLines;
    // Runs from the end so that each entry is copied before it is overwritten. Only the tables
    // move; the code bytes stay.
    for (int slot = kSlots; slot > n; --slot) {
        m_offsets[slot] = m_offsets[slot - 1];
        m_marks[slot] = m_marks[slot - 1];
    }
    m_offsets[n] = 0;
    m_marks[n] = 0;
    m_changed = true;
    recomputeIndentation();
    return MethodError::None;
}

void MethodEditBuffer::removeSlot(int n) {
    if (!isSlot(n)) return;
    // The bytes must go first, while slot n still holds the offset to find them; the shift then
    // overwrites that offset.
    deleteLineBytes(n);
    for (int slot = n; slot < kSlots; ++slot) {
        m_offsets[slot] = m_offsets[slot + 1];
        m_marks[slot] = m_marks[slot + 1];
    }
    m_offsets[kSlots] = 0;
    m_marks[kSlots] = 0;
    m_changed = true;
    // Levels are not shifted with the offsets and marks, so they are worked out again for the new
    // slot order.
    recomputeIndentation();
}

void MethodEditBuffer::normalize() {
    if (m_code.size() < 2) return;
    int last = lastLine();
    while (last > 0 && commandAt(last) == method_code::kEmptyLine) {
        // The last used slot is also last in the bytes, so cutting at its offset removes just that
        // line.
        m_code.setSize(lineOffset(last));
        m_offsets[last] = 0;
        last = lastLine();
    }
    if (last == 0) {
        m_code.assign(std::array<uint8_t, 1>{0});
        m_offsets.fill(0);
        return;
    }
    const EditableCommandLine empty;
    for (int slot = 1; slot < last; ++slot)
        if (!isSlotUsed(slot)) storeLine(slot, empty);
}

int MethodEditBuffer::lastLine() const {
    for (int slot = kSlots; slot >= 1; --slot)
        if (isSlotUsed(slot)) return slot;
    return 0;
}

// With lines at 1 and 11 and a code size of 21, offset 5 gives slot 2 and offset 21 gives slot 3.
// In a full buffer the end gives the last slot.
int MethodEditBuffer::lineAtOffset(size_t offset) const {
    if (offset == m_code.size()) {
        const int last = lastLine();
        return last < kSlots ? last + 1 : kSlots;
    }
    for (int slot = 1; slot <= kSlots; ++slot)
        if (isSlotUsed(slot) && lineOffset(slot) >= offset) return slot;
    return 1;
}

void MethodEditBuffer::decodeLine(int n, CommandLine& line) const {
    if (!isSlotUsed(n))
        line.clear();
    else
        line.decode(m_code, lineOffset(n));
}

void MethodEditBuffer::loadLine(int n, EditableCommandLine& line) const {
    if (!isSlotUsed(n))
        line.reset();
    else
        line.loadFrom(m_code, lineOffset(n));
}

void MethodEditBuffer::loadMethodLine(int n, MethodLine& line) const {
    if (!isSlotUsed(n))
        line.clearLine();
    else
        line.reload(m_code, lineOffset(n));
}

// Slots start at 1, so a skip of 0 leaves no line out. Whether case matters follows the file name
// rule of the context's library.
bool MethodEditBuffer::findDeclaration(const ItemScope& context, int32_t group, std::string_view name, int skip) const {
    const bool ignoreCase = classLibraries().fileNameCase(context.library) == NameCase::Ignore;
    for (int slot = 1; slot <= kSlots; ++slot) {
        if (slot == skip || !isSlotUsed(slot)) continue;
        const CommandLine line(m_code, lineOffset(slot));
        if (!declaresGroup(line.command(), group)) continue;
        const CountedString declared = itemNames().getItemName(line.getValue(context));
        if (sameText(declared.view(), name, ignoreCase)) return true;
    }
    return false;
}

}  // namespace pardo
