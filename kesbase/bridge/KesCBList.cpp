#include "kesbase/bridge/KesCBList.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "kesbase/bridge/ValueCodes.h"
#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Encoding.h"
#include "kesbase/foundation/util/Dump.h"
#include "kesbase/table/CKesMemTable.h"
#include "kesbase/table/CKesTableColumn.h"

namespace {

using external::ListOperation;
using external::ValueType;
using kes::bridge::code;
using kes::bridge::kLengthBufferSize;

constexpr size_t kCellBuffer = 1024;          ///< a cell's text is read into this much at first
constexpr int16_t kDefinitionBuffer = 32767;  ///< the list's column names, comma-separated
constexpr int32_t kCountBuffer = 32;
constexpr int32_t kCountLine = 0;  ///< the line at which "#LN" gives the line count
constexpr char kLineCountName[] = "#LN";
constexpr int kGetTableDumpLevel = 5;
constexpr int kSetTableDumpLevel = 3;
constexpr size_t kInfoRecordSize = external::info_record::kSize;

/// How many FailingStateAllocation objects of this thread live.
thread_local int t_failingStateAllocations = 0;

/// What the text getters of an inert view give.
const KesString& emptyText() {
    static const KesString empty("");
    return empty;
}

}  // namespace

struct KesCBList::State {
    KesString value;
    bool definitionLoaded = false;
    std::vector<char> text = std::vector<char>(kCellBuffer + 1);
    uint32_t lineCount = 0;
    int16_t lineCountReference = 0;
    std::vector<int16_t> columnReferences;
    std::vector<KesString> columnNames;
};

KesCBList::FailingStateAllocation::FailingStateAllocation() {
    ++t_failingStateAllocations;
}

KesCBList::FailingStateAllocation::~FailingStateAllocation() {
    --t_failingStateAllocations;
}

std::unique_ptr<KesCBList::State> KesCBList::makeState() {
    try {
        if (t_failingStateAllocations > 0) throw std::bad_alloc();
        return std::make_unique<State>();
    } catch (const std::bad_alloc&) {
        KES_LOG_ERROR("Failed creating KesCBList instance.");
        return nullptr;
    }
}

KesCBList::KesCBList() : m_state(makeState()) {}
KesCBList::KesCBList(int16_t field, RuntimeCallback cb) : KesCBWrapper(field, cb), m_state(makeState()) {}
KesCBList::KesCBList(const KesString& name, RuntimeCallback cb) : KesCBWrapper(name, cb), m_state(makeState()) {}
KesCBList::KesCBList(const char* name, RuntimeCallback cb) : KesCBWrapper(name, cb), m_state(makeState()) {}
KesCBList::KesCBList(int16_t field, RuntimeCallback cb, bool function)
    : KesCBWrapper(field, cb, function), m_state(makeState()) {}

KesCBList::~KesCBList() {
    releaseReferences();
}

void KesCBList::releaseReferences() {
    if (!m_state || !callback()) return;
    if (m_state->lineCountReference) PurgeFldRef(m_state->lineCountReference, callback());
    for (const int16_t column : m_state->columnReferences) PurgeFldRef(column, callback());
    m_state->lineCountReference = 0;
}

void KesCBList::reinit() {
    if (!m_state) return;
    releaseReferences();
    m_state->columnReferences.clear();
    m_state->columnNames.clear();
    m_state->definitionLoaded = false;
    m_state->lineCount = 0;
}

bool KesCBList::loadDefinition() {
    if (!m_state) return false;
    State& state = *m_state;
    if (state.definitionLoaded) return true;
    if (!hasScope()) return false;
    std::vector<char> names;
    try {
        names.assign(size_t(kDefinitionBuffer) + 1, '\0');
    } catch (const std::bad_alloc&) {
        return false;
    }
    state.columnReferences.clear();
    state.columnNames.clear();
    state.definitionLoaded = true;
    GetListDef(ref(), kDefinitionBuffer, names.data(), callback());
    std::string_view rest(names.data(), strnlen(names.data(), names.size()));
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string name(rest.substr(0, comma));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const int16_t column = GetFldRef(name.c_str(), callback());
        if (column == 0) {
            state.definitionLoaded = false;
            return false;
        }
        state.columnReferences.push_back(column);
        state.columnNames.emplace_back(name);
    }
    return true;
}

std::optional<uint32_t> KesCBList::lineCount() {
    if (!m_state || !hasScope()) return std::nullopt;
    State& state = *m_state;
    if (!state.lineCountReference) state.lineCountReference = GetFldRef(kLineCountName, callback());
    if (!state.lineCountReference) return std::nullopt;
    char count[kCountBuffer + 1] = {};
    GetLstVal(ref(), kCountLine, state.lineCountReference, code(ValueType::Text), kCountBuffer, count, callback());
    state.lineCount = static_cast<uint32_t>(std::strtoul(count, nullptr, 10));
    return state.lineCount;
}

unsigned KesCBList::getNoOfColumns() {
    if (!loadDefinition()) return 0;
    return static_cast<unsigned>(m_state->columnReferences.size());
}

KesString KesCBList::getColumnName(unsigned column) {
    loadDefinition();
    return m_state && column < m_state->columnNames.size() ? m_state->columnNames[column] : KesString("");
}

unsigned KesCBList::getNoOfRows() {
    return lineCount().value_or(0);
}

const KesString& KesCBList::getListName() {
    if (!m_state) return emptyText();
    std::vector<unsigned char> record(kInfoRecordSize, 0);
    const int16_t reference = ref();
    std::memcpy(&record[external::info_record::kReference], &reference, sizeof reference);
    m_state->value = KesString("");
    if (callback() && GetFldInfo(record.data(), callback()))
        m_state->value =
            KesString(std::string_view(reinterpret_cast<const char*>(&record[external::info_record::kName]),
                                       record[external::info_record::kNameLength]));
    return m_state->value;
}

int16_t KesCBList::listOp(ListOperation operation, int32_t argument) {
    return DoListOp(static_cast<int16_t>(operation), ref(), argument, callback());
}

void KesCBList::clear() {
    if (m_state && hasScope()) listOp(ListOperation::Clear, 0);
}

bool KesCBList::cellInside(unsigned row, unsigned column, uint32_t lines) const {
    return m_state && row < lines && column < m_state->columnReferences.size();
}

bool KesCBList::growTo(uint32_t lines, uint32_t& count) {
    while (count < lines) {
        listOp(ListOperation::AppendLine, 0);
        const uint32_t before = count;
        count = lineCount().value_or(0);
        if (count <= before) return false;  // the list is full
    }
    return true;
}

void KesCBList::writeCell(unsigned row, unsigned column, ValueType valueType, const void* data) {
    loadDefinition();
    std::optional<uint32_t> lines = lineCount();
    if (!lines) return;
    growTo(row + 1, *lines);
    if (cellInside(row, column, *lines) && data)
        SetLstVal(ref(), static_cast<int32_t>(row + 1), m_state->columnReferences[column], code(valueType), data,
                  callback());
}

void KesCBList::writeText(unsigned row, unsigned column, const KesString& text) {
    const std::string encoded = encodeRuntimeText(text);
    writeCell(row, column, ValueType::Text, encoded.c_str());
}

void KesCBList::setValue(unsigned row, unsigned column, const KesString& text) {
    writeText(row, column, text);
}
void KesCBList::setValue(unsigned row, unsigned column, const char* text) {
    writeCell(row, column, ValueType::Text, text);
}
void KesCBList::setValue(unsigned row, unsigned column, uint32_t number) {
    writeCell(row, column, ValueType::Text, std::to_string(static_cast<int32_t>(number)).c_str());
}
void KesCBList::setFldRef(unsigned row, unsigned column, int16_t field) {
    writeCell(row, column, ValueType::Reference, &field);
}

bool KesCBList::readCell(unsigned row, unsigned column, uint32_t lines, std::string_view& text, bool lengthFirst) {
    if (!cellInside(row, column, lines)) return false;
    State& state = *m_state;
    const int32_t line = static_cast<int32_t>(row + 1);
    const int16_t columnReference = state.columnReferences[column];
    const auto readText = [&](int32_t limit) {
        state.text[0] = '\0';
        GetLstVal(ref(), line, columnReference, code(ValueType::Text), limit, state.text.data(), callback());
        text = std::string_view(state.text.data(), strnlen(state.text.data(), state.text.size()));
    };
    if (!lengthFirst) {
        // A text shorter than the buffer is whole, which spares the question for its length.
        const auto room = static_cast<int32_t>(state.text.size() - 1);
        readText(room);
        if (text.size() < static_cast<size_t>(room)) return true;
    }
    uint32_t length = 0;
    GetLstVal(ref(), line, columnReference, code(ValueType::Length), kLengthBufferSize, &length, callback());
    if (length > kCellBuffer && state.text.size() < length + kCellBuffer + 1) {
        try {
            state.text.resize(length + kCellBuffer + 1);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    readText(static_cast<int32_t>(length == 0 ? kCellBuffer : length));
    return true;
}

const KesString& KesCBList::getStringValue(unsigned row, unsigned column) {
    if (!m_state) return emptyText();
    m_state->value = KesString("");
    getStringValue(row, column, m_state->value);
    return m_state->value;
}

bool KesCBList::getStringValue(unsigned row, unsigned column, KesString& value) {
    loadDefinition();
    std::string_view text;
    if (!readCell(row, column, lineCount().value_or(0), text)) return false;
    value = decodeRuntimeText(text);
    return true;
}

int16_t KesCBList::getShortValue(unsigned row, unsigned column) {
    loadDefinition();
    if (!cellInside(row, column, lineCount().value_or(0))) return 0;
    return static_cast<int16_t>(
        GetLstInt(ref(), static_cast<int32_t>(row + 1), m_state->columnReferences[column], callback()));
}

uint32_t KesCBList::getLongValue(unsigned row, unsigned column) {
    loadDefinition();
    std::string_view text;
    if (!readCell(row, column, lineCount().value_or(0), text)) return 0;
    return static_cast<uint32_t>(std::strtol(std::string(text).c_str(), nullptr, 10));
}

bool KesCBList::isNull(unsigned row, unsigned column) {
    loadDefinition();
    if (!m_state || !hasScope() || column >= m_state->columnReferences.size()) return false;
    return IsLstFldNull(ref(), static_cast<int32_t>(row + 1), m_state->columnReferences[column], callback()) != 0;
}

bool KesCBList::removeLine(unsigned row) {
    if (row >= lineCount().value_or(0)) return false;
    return listOp(ListOperation::DeleteLine, static_cast<int32_t>(row + 1)) == 1;
}

bool KesCBList::setNull(unsigned row, unsigned column) {
    loadDefinition();
    if (!m_state) return false;
    const State& state = *m_state;
    const uint32_t lines = lineCount().value_or(0);
    if (!cellInside(row, column, lines)) return true;
    const size_t columns = state.columnReferences.size();
    CKesMemTable saved(columns, 1);
    std::vector<bool> wasNull(columns, false);
    const auto line = static_cast<int32_t>(row + 1);
    for (size_t c = 0; c < columns; ++c) {
        std::string_view text;
        if (readCell(row, static_cast<unsigned>(c), lines, text)) saved.setValue(c, 0, decodeRuntimeText(text));
        wasNull[c] = IsLstFldNull(ref(), line, state.columnReferences[c], callback()) != 0;
        if (wasNull[c]) {
            saved.setFieldNull(c, 0, true);
            SetNull(state.columnReferences[c], callback());
        }
    }
    SetNull(state.columnReferences[column], callback());
    listOp(ListOperation::ReplaceLine, line);
    for (size_t c = 0; c < columns; ++c)
        if (c != column && !wasNull[c]) writeText(row, static_cast<unsigned>(c), saved.getKesStringValue(c, 0));
    return true;
}

bool KesCBList::getTable(CKesMemTable* table) {
    if (!m_state) return false;
    KES_TRACE(1, "KesCBList::getTable()");
    const size_t columns = loadDefinition() ? m_state->columnReferences.size() : 0;
    const uint32_t lines = lineCount().value_or(0);
    table->resizeTable(0, 0);
    if (lines) table->setBlockSize(lines);
    table->resizeTable(columns, lines);
    for (size_t c = 0; c < columns; ++c) {
        table->setColPhysName(c, m_state->columnNames[c]);
        table->setColLogName(c, m_state->columnNames[c]);
    }
    for (uint32_t row = 0; row < lines; ++row) {
        for (size_t c = 0; c < columns; ++c) {
            // Only an empty text can be a null one, so only those are asked about.
            std::string_view text;
            if (!readCell(row, static_cast<unsigned>(c), lines, text, false)) continue;
            if (text.empty() &&
                IsLstFldNull(ref(), static_cast<int32_t>(row + 1), m_state->columnReferences[c], callback()))
                table->setFieldNull(c, row, true);
            else
                table->setValue(c, row, decodeRuntimeText(text));
        }
    }
    KES_TRACE(kGetTableDumpLevel, "Dump of getTable: %s", dumpTable(*table));
    KES_TRACE(1, "KesCBList::getTable() - end");
    return true;
}

namespace {

bool fillsEveryCell(CKesMemTable& table, size_t row, size_t listColumns) {
    if (table.getColumnCount() < listColumns) return false;
    for (size_t column = 0; column < listColumns; ++column)
        if (table.isFieldNull(column, row)) return false;
    return true;
}

}  // namespace

bool KesCBList::setTable(CKesMemTable* table) {
    if (!m_state) return false;
    KES_TRACE(1, "KesCBList::setTable()");
    loadDefinition();
    const State& state = *m_state;
    uint32_t lines = lineCount().value_or(0);
    const size_t listColumns = state.columnReferences.size();
    KES_TRACE(1, "setTable for VKT list with %d columns and %d rows", listColumns, lines);
    if (!hasScope()) return true;
    const size_t columns = std::min(table->getColumnCount(), listColumns);
    const size_t rows = table->getRowCount();
    for (const int16_t column : state.columnReferences) SetNull(column, callback());
    for (; lines > rows; --lines) listOp(ListOperation::DeleteLine, static_cast<int32_t>(lines));
    // A kept line is emptied by replacing it with the null column fields, unless every one of its cells is written.
    for (uint32_t line = 1; line <= lines; ++line) {
        if (!fillsEveryCell(*table, line - 1, listColumns))
            listOp(ListOperation::ReplaceLine, static_cast<int32_t>(line));
    }
    growTo(static_cast<uint32_t>(rows), lines);
    KES_TRACE(kSetTableDumpLevel, "Dump of setTable: %s", dumpTable(*table));
    const kes::Encoding process = kes::Encoding::find(KesString::getEncoding().toUtf8()).value_or(kes::Encoding());
    std::string encoded;
    for (size_t row = 0; row < std::min<size_t>(rows, lines); ++row) {
        for (size_t c = 0; c < columns; ++c) {
            const CKesTableColumn& column = *table->column(c);
            if (column.isNull(row)) continue;
            std::string_view ascii;
            if (column.getAsciiText(row, ascii, process))
                encoded.assign(ascii);  // the same bytes in every encoding that the runtime reads
            else
                encoded = encodeRuntimeText(column.getStringValue(row));
            SetLstVal(ref(), static_cast<int32_t>(row + 1), state.columnReferences[c], code(ValueType::Text),
                      encoded.c_str(), callback());
        }
    }
    KES_TRACE(1, "KesCBList::setTable() --end");
    return true;
}
