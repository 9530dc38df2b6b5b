#include "runtime/sql/SelectText.h"

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/methods/calculation/FieldListExpansion.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/sql/FieldListSql.h"

namespace pardo::sql {
namespace {

constexpr std::string_view kBreak = "\r\n";
constexpr std::string_view kIndentStep = "    ";
constexpr size_t kMostIndent = 40;
constexpr char kQuote = '\'';
constexpr std::string_view kPattern = "%";
/// The search of a text that ends with the value, which has no operation of its own.
constexpr auto kEndsWith = static_cast<SearchOperation>(25);

/// Text on its way out of the runtime, through the outbound character map.
void toOutbound(std::string& text) {
    outboundMap().convertBuffer({reinterpret_cast<uint8_t*>(text.data()), text.size()});
}

/// The comparisons, by the operation of their term.
struct Comparison {
    SearchOperation operation;
    std::string_view text;
};
constexpr Comparison kComparisons[] = {
    {SearchOperation::Greater, ">"},
    {SearchOperation::GreaterOrEqual, ">="},
    {SearchOperation::Less, "<"},
    {SearchOperation::LessOrEqual, "<="},
    {SearchOperation::NotEqual, "<>"},
    {SearchOperation::NotLike, " not like "},
    {SearchOperation::Equal, "="},
    {SearchOperation::Like, " like "},
    {SearchOperation::Contains, " like "},
    {SearchOperation::BeginsWith, " like "},
    {kEndsWith, " like "},
};
constexpr Comparison kConnections[] = {{SearchOperation::ChildOf, " child of "},
                                       {SearchOperation::ParentOf, " parent of "},
                                       {SearchOperation::NotChildOf, " not child of "},
                                       {SearchOperation::NotParentOf, " not parent of "}};

const Comparison* find(std::span<const Comparison> table, SearchOperation operation) {
    const auto found = std::ranges::find(table, operation, &Comparison::operation);
    return found == table.end() ? nullptr : &*found;
}

std::string columnName(const ItemRef& field) {
    return sqlColumnName({field, FieldListEntry::kQuery});
}

std::string className(const ItemRef& fileClass) {
    const ClassDescriptor* found = dataClient().findClass(fileClass);
    return found ? found->name() : std::string();
}

/// A text between single quotes, a quote inside written twice.
std::string singleQuoted(std::string_view text) {
    std::string result(1, kQuote);
    for (const char c : text) {
        result += c;
        if (c == kQuote) result += kQuote;
    }
    return result + kQuote;
}

/// Writes the statement piece by piece, and the breaks and indents of the layout where it has them.
class SelectWriter {
public:
    SelectWriter(const SearchSpec* search, bool layout) : m_search(search), m_layout(layout) {}

    void text(std::string_view piece) { m_text += piece; }
    /// A break and the indent of the level, with the layout only.
    void line(int level) {
        if (!m_layout) return;
        m_text += kBreak;
        for (size_t spaces = 0; spaces < std::min(kMostIndent, kIndentStep.size() * static_cast<size_t>(level));
             spaces += kIndentStep.size())
            m_text += kIndentStep;
    }
    /// The items separated by ",", each on a line of its own with the layout.
    void list(const std::vector<std::string>& names) {
        for (size_t n = 0; n < names.size(); ++n) {
            if (n > 0) text(",");
            line(1);
            text(names[n]);
        }
    }
    void condition() {
        const size_t start = m_text.size();
        text("where ");
        line(0);
        term(m_search->root(), 1, SearchOperation::Always);
        text(" ");
        // A search that holds nothing but the always-true term asks for no WHERE.
        std::string written = m_text.substr(start);
        std::erase(written, '\r');
        std::erase(written, '\n');
        if (written == "where (1) ") m_text.erase(start);
    }
    std::string take() { return std::move(m_text); }

private:
    void term(int node, int level, SearchOperation parent);
    void test(const SearchTerm& term, int level);
    void comparison(const SearchTerm& term, const Comparison& compared);
    std::string valueText(const SearchTerm& term) const;

    const SearchSpec* m_search;
    bool m_layout;
    std::string m_text;
};

std::string SelectWriter::valueText(const SearchTerm& term) const {
    if (term.isCalculated()) {
        MemHandle shown;
        detokenizeParameter(term.item.scope(), static_cast<uint8_t>(*term.calculationKind), term.tokens.bytes(), shown);
        return "(" + std::string(shown.text()) + ")";
    }
    if (!term.value) return {};
    CountedString scratch;
    std::string value(term.value->peekText(scratch));
    const DataType type = term.value->type();
    if (type == DataType::Sequence || type == DataType::Number || type == DataType::Integer) return value;
    toOutbound(value);
    if (term.operation == SearchOperation::Contains) value = std::string(kPattern) + value + std::string(kPattern);
    if (term.operation == SearchOperation::BeginsWith) value += kPattern;
    if (term.operation == kEndsWith) value = std::string(kPattern) + value;
    return singleQuoted(value);
}

void SelectWriter::comparison(const SearchTerm& term, const Comparison& compared) {
    text(columnName(term.item));
    text(compared.text);
    text(valueText(term));
}

void SelectWriter::test(const SearchTerm& term, int level) {
    line(level);
    if (term.negated) text("not (");
    if (const Comparison* connection = find(kConnections, term.operation)) {
        if (term.otherClass.isEmpty()) {
            text("1");
        } else {
            text(className(term.item));
            text(connection->text);
            text(className(term.otherClass));
        }
    } else if (const Comparison* compared = find(kComparisons, term.operation)) {
        comparison(term, *compared);
    } else if (term.operation == SearchOperation::NotNull || term.operation == SearchOperation::IsNull) {
        text(columnName(term.item));
        text(term.operation == SearchOperation::NotNull ? " is not null " : " is null ");
    } else if (term.operation == SearchOperation::True) {
        text(term.negated ? "1" : "(1)");
    } else if (term.operation == SearchOperation::CalculationTrue ||
               term.operation == SearchOperation::CalculationFalse) {
        if (term.operation == SearchOperation::CalculationFalse) text("not");
        std::string shown = valueText(term);
        if (term.operation == SearchOperation::CalculationTrue && term.negated && shown.size() >= 2)
            shown = shown.substr(1, shown.size() - 2);
        text(shown);
    }
    if (term.negated) text(")");
}

void SelectWriter::term(int node, int level, SearchOperation parent) {
    const std::span<const SearchTerm> terms = m_search->terms();
    if (node < 0 || static_cast<size_t>(node) >= terms.size()) return;
    const SearchTerm& current = terms[static_cast<size_t>(node)];
    if (current.isTest()) return test(current, level);
    if (current.operation != SearchOperation::And && current.operation != SearchOperation::Or &&
        current.operation != SearchOperation::Placeholder)
        return;
    if (current.left < 0 || current.right < 0) {
        // A node of one operand writes that one.
        const int only = current.left >= 0 ? current.left : current.right;
        if (current.negated) text("not (");
        term(only, level + (current.negated ? 1 : 0), current.negated ? SearchOperation::Always : parent);
        if (current.negated) text(")");
        return;
    }
    const bool bracketed = current.negated || current.operation != parent;
    if (current.negated) text("not ");
    if (bracketed) text("(");
    const int inner = bracketed ? level + 1 : level;
    term(current.left, inner, current.operation);
    text(current.operation == SearchOperation::And ? " and " : " or ");
    term(current.right, inner, current.operation);
    if (bracketed) text(")");
}

}  // namespace

int16_t readQueryClass(RowTableSource& table, QueryDefinition& query) {
    query = QueryDefinition();
    const int kept = table.currentRow();
    const int last = table.lastUsedRow(true);
    for (int line = 1; line <= last; ++line) {
        table.setCurrentRow(line);
        if (!table.isKindOne() || table.isFlagBit0Set()) continue;
        const ItemRef field = table.getName();
        if (!field.isEmpty()) query.columns.push_back(field);
    }
    table.setCurrentRow(kept);
    int index = 0;
    for (int32_t group = 0; table.nextListedGroup(index, group);)
        query.fileClasses.emplace_back(table.classScope(), group, 0);
    ItemRefTable sorted;
    const int sortCount = table.toSortFieldTable(sorted);
    for (int place = 1; place <= sortCount; ++place)
        if (!sorted[static_cast<size_t>(place)].reference.isEmpty())
            query.sortFields.push_back(sorted[static_cast<size_t>(place)].reference);
    const RowTableSettings settings = table.readSettings();
    query.distinct = settings.first;
    if (settings.number >= 1) query.rowLimit = static_cast<int32_t>(settings.number);
    return static_cast<int16_t>(table.buildSearch(table.classScope(), query.search));
}

SelectText buildSelectText(const QueryDefinition& query, bool layout) {
    SelectText built;
    built.rowLimit = query.rowLimit;
    SelectWriter writer(query.search.get(), layout);
    writer.text("Select ");
    writer.text(query.distinct ? "distinct " : "all ");
    std::vector<std::string> names;
    for (const ItemRef& column : query.columns) {
        names.push_back(columnName(column));
        built.columns.push_back({column.groupCode(), column.itemNumber(), currentItems().getItemType(column)});
    }
    writer.list(names);
    writer.text(" ");
    writer.line(0);
    writer.text("from ");
    names.clear();
    for (const ItemRef& fileClass : query.fileClasses) {
        std::string name = className(fileClass);
        toOutbound(name);
        names.push_back(std::move(name));
    }
    writer.list(names);
    writer.text(" ");
    writer.line(0);
    if (query.search) writer.condition();
    names.clear();
    for (const ItemRef& field : query.sortFields)
        if (std::string name = columnName(field); !name.empty()) names.push_back(std::move(name));
    if (!names.empty()) {
        writer.line(0);
        writer.text("order by ");
        writer.list(names);
        writer.text(" ");
    }
    built.text = writer.take();
    return built;
}

}  // namespace pardo::sql
