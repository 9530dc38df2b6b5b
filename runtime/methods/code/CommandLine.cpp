/*
 * Decodes method lines and reads or edits their parameters. The readers reach the cells through
 * parameterBytes() and parameterRow(): a plain line attaches the shared row on demand, an editable
 * line answers with a row of its own. A method line reads like a plain one but keeps results in
 * its own members, which outlast another line's use of the shared row. Whatever changes a line's
 * source first releases the shared row, and a method line must also drop its kept results before
 * it is decoded again.
 */
#include "runtime/methods/code/CommandLine.h"

#include "runtime/foundation/core/Service.h"

namespace pardo {

namespace column = parameter_column;

namespace {

/// The one row through which every plain line reads its parameters, and the line it reads just now.
struct SharedDecoding {
    RowValue row;
    const CommandLine* current = nullptr;
    const uint8_t* attached = nullptr;  ///< Where the row's bytes were when they were attached.
    // The option bits of the current line, read at the first test and dropped when the row is
    // attached anew.
    std::optional<int32_t> options;
};

SharedDecoding& sharedDecoding() {
    static SharedDecoding shared;
    return shared;
}

// The shared row knows its line by address alone. Without this release, a new line created at the
// address of a destroyed one could be answered from the old line's cells.
void stopReading(const CommandLine* line) {
    SharedDecoding& shared = sharedDecoding();
    if (shared.current == line) shared.current = nullptr;
}

// Option n is bit n - 1: bits of 5 mean that options 1 and 3 are set. A number out of range
// answers false before any shift.
bool optionBit(int32_t bits, int option) {
    if (option < column::kFirstOption || option > column::kLastOption) return false;
    return (static_cast<uint32_t>(bits) >> (option - 1) & 1U) != 0;
}

// A cell without tokens gives the default parameter, plain text, whatever kind the cell has.
Parameter parameterOf(Calculation calculation) {
    if (calculation.tokens.empty()) return {};
    return {static_cast<uint8_t>(calculation.kind), calculation.tokens};
}

}  // namespace

// CommandLine

CommandLine::~CommandLine() {
    stopReading(this);
}

bool CommandLine::decode(const MemHandle& code, size_t offset) {
    if (!decodeFrom(code.bytes(), offset)) return false;
    // Set after decodeFrom(), which resets the source with a null block. The handle's address is
    // kept, so the handle must outlive the line's use.
    m_source.block = &code;
    return true;
}

bool CommandLine::decode(Bytes code, size_t offset) {
    return decodeFrom(code, offset);
}

bool CommandLine::decodeFrom(Bytes code, size_t offset) {
    // Released even if the new bytes start at the same address, since parameterRow() would then
    // see no change and keep the old cells.
    stopReading(this);
    const std::optional<LineHeader> header = readLineHeader(code, offset);
    if (!header) {
        clear();
        return false;
    }
    m_command = header->command;
    m_source = {nullptr, code.subspan(header->parameterOffset, header->parameterLength), header->parameterOffset};
    return true;
}

void CommandLine::clear() {
    stopReading(this);
    m_command = method_code::kEmptyLine;
    forgetSource();
}

void CommandLine::forgetSource() {
    stopReading(this);
    m_source = {};
}

Bytes CommandLine::sourceBytes() const {
    if (!m_source.block) return m_source.bytes;
    // The block may have moved since the line was decoded; it must not have shrunk, but is never read beyond.
    const Bytes block = m_source.block->bytes();
    const size_t length = m_source.bytes.size();
    // The offset is tested first so that the subtraction cannot wrap. With a block of 100 bytes,
    // offset 90 and length 20, only 10 bytes remain and the answer is empty.
    if (m_source.offset > block.size() || block.size() - m_source.offset < length) return {};
    return block.subspan(m_source.offset, length);
}

Bytes CommandLine::parameterBytes() const {
    if (m_command == method_code::kEmptyLine) return {};
    return sourceBytes();
}

RowValue& CommandLine::parameterRow() const {
    SharedDecoding& shared = sharedDecoding();
    const Bytes bytes = parameterBytes();
    // A moved block shows as a new data address, so the row is attached again although the line is
    // the same.
    if (shared.current != this || shared.attached != bytes.data()) {
        shared.row.setPackedData(bytes);
        shared.row.rowLoaded(true);
        shared.current = this;
        shared.attached = bytes.data();
        shared.options.reset();
    }
    return shared.row;
}

bool CommandLine::testOption(int option) const {
    if (!hasParameters()) return false;
    // This comes before the look at shared.options, because attaching the row discards the bits of
    // the line read before.
    RowValue& row = parameterRow();
    SharedDecoding& shared = sharedDecoding();
    // A line with a row of its own is not cached here, as its options can be changed between two
    // tests.
    const bool isShared = &row == &shared.row;
    if (isShared && shared.options) return optionBit(*shared.options, option);
    const int32_t bits = row.peekColumnInt(column::kOptions);
    if (isShared) shared.options = bits;
    return optionBit(bits, option);
}

ItemRef CommandLine::getValue(const ItemScope& context) const {
    if (!hasParameters()) return ItemRef(context, item_group::kNone, 0);
    return parameterRow().getColumnItem(column::kValue, context);
}

ItemRef CommandLine::getLentValue(const ItemScope& context, bool& isPath, bool& fixed) const {
    isPath = fixed = false;
    if (!hasParameters()) return ItemRef(context, item_group::kNone, 0);
    const Calculation value = parameterRow().cellCalculation(column::kValue);
    isPath = value.kind == CalculationKind::ItemReference && ItemRef::startsWithPath(value.tokens);
    // Only a path is read from its tokens; anything else goes through the virtual getValue(), so a
    // method line can answer with its kept item.
    return isPath ? ItemRef::fromTokens(context, value.tokens, true, &fixed) : getValue(context);
}

ItemRef CommandLine::getValue2(const ItemScope& context) const {
    if (!hasParameters()) return ItemRef(context, item_group::kNone, 0);
    return parameterRow().getColumnItem(column::kValue2, context);
}

Parameter CommandLine::getParameter(int n, bool /*compiled*/) const {
    if (!hasParameters() || n < 0) return {};
    return parameterOf(parameterRow().cellCalculation(column::ofParameter(n)));
}

// EditableCommandLine

bool EditableCommandLine::loadFrom(const MemHandle& code, size_t offset) {
    return loadFrom(code.bytes(), offset);
}

bool EditableCommandLine::loadFrom(Bytes code, size_t offset) {
    const std::optional<LineHeader> header = readLineHeader(code, offset);
    if (!header) {
        reset();
        return false;
    }
    setCommandNumber(header->command);
    loadParameters(code.subspan(header->parameterOffset, header->parameterLength));
    return true;
}

void EditableCommandLine::loadParameters(Bytes parameters) {
    forgetSource();
    // Parameters this short count as none, and the row is then marked as not loaded.
    if (parameters.size() <= method_code::kLargestOmittedParameters) parameters = {};
    m_row.setPackedBytes(parameters);
    m_row.rowLoaded(!parameters.empty());
}

void EditableCommandLine::reset() {
    setCommandNumber(method_code::kEmptyLine);
    loadParameters({});
}

// Hands over the other row's bytes without a copy in between, so the other line must not be this
// one; operator= checks for that.
void EditableCommandLine::assign(const EditableCommandLine& other) {
    setCommandNumber(other.command());
    loadParameters(other.parameterBytes());
}

void EditableCommandLine::assignLine(const CommandLine& other) {
    setCommandNumber(other.command());
    // The other line's bytes may be those of this row.
    const MemHandle copy(other.parameterBytes());
    loadParameters(copy.bytes());
}

// A line of command 0 keeps its parameters for its reader; only its stored form leaves them out.
Bytes EditableCommandLine::parameterBytes() const {
    // Edits are held in the row's cells until saved, so the packed bytes are current only after
    // this call.
    m_row.saveRow();
    return m_row.packedData();
}

void EditableCommandLine::setOption(int option) {
    if (option < column::kFirstOption || option > column::kLastOption) return;
    // The bits are combined unsigned because option 32 is the sign bit. Setting option 3 on bits
    // of 1 gives 1 | 4 = 5.
    const auto bits = static_cast<uint32_t>(m_row.getCellInt(column::kOptions)) | 1U << (option - 1);
    m_row.cellValue(column::kOptions, true)->setInt(static_cast<int32_t>(bits));
}

void EditableCommandLine::clearOption(int option) {
    if (option < column::kFirstOption || option > column::kLastOption) return;
    const auto bits = static_cast<uint32_t>(m_row.getCellInt(column::kOptions)) & ~(1U << (option - 1));
    m_row.cellValue(column::kOptions, true)->setInt(static_cast<int32_t>(bits));
}

void EditableCommandLine::storeValue(int column, const ItemRef& item) {
    m_row.cellValue(column, true)->setCalculationFromItemRef(item);
    // Item and number columns lie equally far apart in both pairs, so one offset serves both: 3
    // leads to 5, and 4 to 6.
    m_row.cellValue(column + (column::kNumber - column::kValue), true)->setInt(0);
}

void EditableCommandLine::storeNumber(int column, int32_t number) {
    m_row.cellValue(column, true)->setInt(number);
    m_row.cellValue(column - (column::kNumber - column::kValue), true)->setInt(0);
}

void EditableCommandLine::setCalculation(const Parameter& calculation) {
    m_row.cellValue(column::kNumber, true)->setCalculation(calculation.asCalculation());
}

void EditableCommandLine::setCalculation2(const Parameter& calculation) {
    m_row.cellValue(column::kNumber2, true)->setCalculation(calculation.asCalculation());
}

void EditableCommandLine::setParameterBytes(int n, const Parameter& parameter) {
    if (n < 0) return;
    m_row.cellValue(column::ofParameter(n), true)->setCalculation(parameter.asCalculation());
}

// A value or number column that is present never counts as nothing, even when it holds 0; only
// options and parameters can be left out.
bool EditableCommandLine::holdsNothing(int column) const {
    if (m_row.cellSpan(column).cellClass == CellClass::Absent) return true;
    if (column == column::kOptions) return m_row.getCellInt(column) == 0;
    const bool isParameter = column == column::kMain || column >= column::kComment;
    return isParameter && m_row.cellCalculation(column).tokens.empty();
}

void EditableCommandLine::leaveOutEmptyCells() {
    // Columns behind the comment hold parameters that no command reads; those that a line has are carried over.
    constexpr int kLastCarriedColumn = 64;
    // Cells are copied below in their packed form, so pending edits must be saved first.
    m_row.saveRow();
    EditableCommandLine kept(command());
    for (int column = 1; column <= kLastCarriedColumn; ++column) {
        if (holdsNothing(column)) continue;
        const PackedCell cell = m_row.cellSpan(column);
        // The stored form is the tag byte followed by the data; copying it undecoded keeps each
        // cell's class and code.
        std::vector<uint8_t> form{cellTag(cell.cellClass, cell.code)};
        // The tag alone says what an empty cell, or one of the integer 1, holds.
        const bool hasData = cell.cellClass == CellClass::Fixed || cell.cellClass == CellClass::Variable;
        if (hasData) form.insert(form.end(), cell.data.begin(), cell.data.end());
        kept.m_row.setStoredCellForm(column, form);
    }
    assign(kept);
}

// MethodLine

bool MethodLine::testOption(int option) const {
    if (!hasParameters()) return false;
    if (!m_options) m_options = parameterRow().peekColumnInt(column::kOptions);
    return optionBit(*m_options, option);
}

ItemRef MethodLine::getValue(const ItemScope& context) const {
    // A context with another method word reads the item anew and replaces the kept one.
    if (m_value && m_value->scope().methodWord == context.methodWord) return *m_value;
    m_value = CommandLine::getValue(context);
    return *m_value;
}

Parameter MethodLine::getParameter(int n, bool compiled) const {
    // The kept form answers a request for the stored one too, unless its kind is 37, which exists
    // only for running. In that case the stored parameter is read again and returned below without
    // another build.
    if (n == 0 && m_compiledKind && (compiled || *m_compiledKind != kCompiledParameterKind))
        return {*m_compiledKind, m_compiled.bytes()};
    const Parameter stored = CommandLine::getParameter(n, compiled);
    if (n != 0 || m_compiledKind || stored.empty()) return stored;
    m_compiledKind = Service<ParameterCompiler>::get().buildCompiledParameter(stored, compiled, m_compiled);
    // These bytes belong to the line itself, so they stay valid when another line takes the shared
    // row, until the caches are reset.
    return {*m_compiledKind, m_compiled.bytes()};
}

void MethodLine::resetCaches() {
    stopReading(this);
    m_options.reset();
    m_value.reset();
    m_compiledKind.reset();
    m_compiled = MemHandle();
}

bool MethodLine::reload(const MemHandle& code, size_t offset) {
    // Without this, the options, item and main parameter of the previous line would answer for the
    // new one.
    resetCaches();
    return decode(code, offset);
}

void MethodLine::clearLine() {
    resetCaches();
    clear();
}

}  // namespace pardo
