#include "kesbase/parse/grammar/GrammarTableReader.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

namespace kes {
namespace {

constexpr char kRecordOfEntries = 'M';

enum class EntryType : char { Empty = 'E', Byte = 'b', Boolean = 'B', Integer = 'I', Text = 'S' };

enum class RecordKind : char {
    Parameters = 'P',
    TableCounts = 'T',
    InitialStates = 'I',
    Symbol = 'S',
    CharacterSet = 'C',
    Rule = 'R',
    ScannerState = 'D',
    ParserState = 'L',
};

void require(bool condition, const char* complaint) {
    if (!condition) throw GrammarTableError(complaint);
}

/// Steps through the records of a file and the typed entries of each record.
class EntryReader {
public:
    explicit EntryReader(std::string_view bytes) : m_rest(bytes) {}

    bool atEnd() const { return m_rest.empty(); }
    bool hasEntries() const { return m_entriesLeft > 0; }

    RecordKind beginRecord() {
        require(takeByte() == kRecordOfEntries, "Record type is not supported\n");
        m_entriesLeft = takeUnit();
        beginEntry(EntryType::Byte);
        return static_cast<RecordKind>(takeByte());
    }

    void reserved() { beginEntry(EntryType::Empty); }

    bool boolean() {
        beginEntry(EntryType::Boolean);
        return takeByte() != 0;
    }

    uint16_t integer() {
        beginEntry(EntryType::Integer);
        return takeUnit();
    }

    std::u16string text() {
        beginEntry(EntryType::Text);
        return takeString();
    }

    std::u16string takeString() {
        std::u16string text;
        while (const char16_t unit = takeUnit()) text += unit;
        return text;
    }

private:
    void beginEntry(EntryType type) {
        require(hasEntries(), "A record has too few entries\n");
        --m_entriesLeft;
        require(takeByte() == static_cast<char>(type), "An entry has the wrong type\n");
    }

    char takeByte() {
        require(!atEnd(), "Error reading entry\n");
        const char byte = m_rest.front();
        m_rest.remove_prefix(1);
        return byte;
    }

    uint16_t takeUnit() {
        const auto low = static_cast<uint8_t>(takeByte());
        const auto high = static_cast<uint8_t>(takeByte());
        return static_cast<uint16_t>(high << CHAR_BIT | low);
    }

    std::string_view m_rest;
    uint16_t m_entriesLeft = 0;
};

/// Fills the tables record by record, and remembers what it has seen so that a gap is noticed.
class TableBuilder {
public:
    explicit TableBuilder(std::string_view bytes) : m_in(bytes) {}

    GrammarTables build() && {
        m_tables.header = m_in.takeString();
        while (!m_in.atEnd()) {
            readRecord(m_in.beginRecord());
            require(!m_in.hasEntries(), "A record has too many entries\n");
        }
        require(m_hasInitialStates && m_filled.size() == entryCount(), "The tables are incomplete\n");
        checked(m_tables.initialDFAState, m_tables.dfaStates);
        checked(m_tables.initialLALRState, m_tables.lalrStates);
        checked(GrammarTables::kEndOfInputSymbol, m_tables.symbols);
        return std::move(m_tables);
    }

private:
    void readRecord(RecordKind kind) {
        switch (kind) {
            case RecordKind::Parameters: return readParameters();
            case RecordKind::TableCounts: return readTableCounts();
            case RecordKind::InitialStates: return readInitialStates();
            case RecordKind::Symbol: return read(slot(kind, m_tables.symbols));
            case RecordKind::CharacterSet: return read(slot(kind, m_tables.characterSets));
            case RecordKind::Rule: return read(slot(kind, m_tables.rules));
            case RecordKind::ScannerState: return read(slot(kind, m_tables.dfaStates));
            case RecordKind::ParserState: return read(slot(kind, m_tables.lalrStates));
        }
        throw GrammarTableError("Record kind is not supported\n");
    }

    void readParameters() {
        m_tables.info = {m_in.text(), m_in.text(), m_in.text(), m_in.text()};
        m_tables.caseSensitive = m_in.boolean();
        m_tables.startSymbol = m_in.integer();
    }

    void readTableCounts() {
        m_tables.symbols.assign(m_in.integer(), {});
        m_tables.characterSets.assign(m_in.integer(), {});
        m_tables.rules.assign(m_in.integer(), {});
        m_tables.dfaStates.assign(m_in.integer(), {});
        m_tables.lalrStates.assign(m_in.integer(), {});
        m_filled.clear();
    }

    void readInitialStates() {
        m_tables.initialDFAState = m_in.integer();
        m_tables.initialLALRState = m_in.integer();
        m_hasInitialStates = true;
    }

    void read(SymbolEntry& symbol) { symbol = {m_in.text(), static_cast<SymbolKind>(m_in.integer())}; }

    void read(std::u16string& characterSet) {
        characterSet = m_in.text();
        if (!std::is_sorted(characterSet.begin(), characterSet.end()))
            std::sort(characterSet.begin(), characterSet.end());
    }

    void read(GrammarRule& rule) {
        rule = {indexInto(m_tables.symbols), {}};
        m_in.reserved();
        while (m_in.hasEntries()) rule.symbols.push_back(indexInto(m_tables.symbols));
    }

    void read(DFAState& state) {
        state = {m_in.boolean(), m_in.integer(), {}};
        if (state.accepting) checked(state.acceptSymbol, m_tables.symbols);
        m_in.reserved();
        while (m_in.hasEntries()) {
            state.edges.push_back({indexInto(m_tables.characterSets), indexInto(m_tables.dfaStates)});
            m_in.reserved();
        }
    }

    void read(LALRState& state) {
        state = {};
        m_in.reserved();
        while (m_in.hasEntries()) {
            const uint16_t symbol = indexInto(m_tables.symbols);
            const auto action = static_cast<LALRActionKind>(m_in.integer());
            state.actions.push_back({symbol, action, readTarget(action)});
            m_in.reserved();
        }
    }

    uint16_t readTarget(LALRActionKind action) {
        switch (action) {
            case LALRActionKind::Shift:
            case LALRActionKind::Goto: return indexInto(m_tables.lalrStates);
            case LALRActionKind::Reduce: return indexInto(m_tables.rules);
            case LALRActionKind::Accept: return m_in.integer();
        }
        throw GrammarTableError("A parser action is not supported\n");
    }

    /// The table entry that the record at hand describes.
    template <class Entry>
    Entry& slot(RecordKind kind, std::vector<Entry>& table) {
        const uint16_t index = indexInto(table);
        m_filled.emplace(kind, index);
        return table[index];
    }

    template <class Entry>
    uint16_t indexInto(const std::vector<Entry>& table) {
        return checked(m_in.integer(), table);
    }

    template <class Entry>
    static uint16_t checked(uint16_t index, const std::vector<Entry>& table) {
        require(index < table.size(), "An index lies outside its table\n");
        return index;
    }

    size_t entryCount() const {
        return m_tables.symbols.size() + m_tables.characterSets.size() + m_tables.rules.size() +
               m_tables.dfaStates.size() + m_tables.lalrStates.size();
    }

    EntryReader m_in;
    GrammarTables m_tables;
    std::set<std::pair<RecordKind, uint16_t>> m_filled;
    bool m_hasInitialStates = false;
};

}  // namespace

GrammarTables readGrammarTables(std::string_view bytes) {
    return TableBuilder(bytes).build();
}

}  // namespace kes
