/*
 * Reads a query from a row table and writes it out as one SELECT statement. The reader fills a
 * query definition; the builder hands that to a writer, which appends pieces to a single text and
 * keeps the first error, after which further pieces are dropped. The search is a tree of terms
 * addressed by index, walked recursively, with brackets placed where the connective changes.
 * Running out of memory becomes an error code at two depths, for a single search value and for the
 * whole statement, and a failed build hands back an empty result.
 */
#include "runtime/sql/SelectText.h"

#include <algorithm>
#include <new>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/text/CharMap.h"
#include "runtime/methods/calculation/FieldListExpansion.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/sql/FieldListSql.h"
#include "runtime/sql/window/SelectTextWindow.h"

namespace pardo::sql {
namespace {

constexpr std::string_view kBreak = "\r\n";
constexpr std::string_view kIndentStep = "    ";
// Ten steps of indent at the most, so levels above 10 line up with level 10.
constexpr size_t kMostIndent = 40;
constexpr char kQuote = '\'';
constexpr std::string_view kPattern = "%";
/// The search of a text that ends with the value, which has no operation of its own.
constexpr auto kEndsWith = static_cast<SearchOperation>(25);

/// Text on its way out of the runtime, through the outbound character map.
void toOutbound(std::string& text) {
    // The conversion works in place on the string's own bytes, so the text keeps its length.
    outboundMap().convertBuffer({reinterpret_cast<uint8_t*>(text.data()), text.size()});
}

/// The comparisons, by the operation of their term.
struct Comparison {
    SearchOperation operation;
    std::string_view text;
};
// Four operations share " like "; what tells them apart is where preparedValue() puts the pattern
// sign. The lookup is by operation, so the order of the rows does not matter.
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
// These compare two classes rather than a field with a value, so test() looks here before it looks
// among the comparisons.
constexpr Comparison kConnections[] = {{SearchOperation::ChildOf, " child of "},
                                       {SearchOperation::ParentOf, " parent of "},
                                       {SearchOperation::NotChildOf, " not child of "},
                                       {SearchOperation::NotParentOf, " not parent of "}};

// The pointer leads into the table itself, which must therefore outlive it; both tables are
// constants of this namespace. Null means that the operation belongs to another branch of test().
const Comparison* find(std::span<const Comparison> table, SearchOperation operation) {
    const auto found = std::ranges::find(table, operation, &Comparison::operation);
    return found == table.end() ? nullptr : &*found;
}

std::string selectColumnName(const ItemRef& field) {
    return sqlColumnName({field, FieldListEntry::kQuery});
}

std::string className(const ItemRef& fileClass) {
    const ClassDescriptor* found = dataClient().findClass(fileClass);
    return found ? found->name() : std::string();
}

/// A text between single quotes, a quote inside written twice.
std::string singleQuoted(std::string_view text) {
    // O'Neil comes out as 'O''Neil': the quote is copied once with the other characters and then
    // added again.
    std::string result(1, kQuote);
    for (const char c : text) {
        result += c;
        if (c == kQuote) result += kQuote;
    }
    return result + kQuote;
}

/// Runs the work; true when memory ran out on the way.
template <class Work>
bool runsOutOfMemory(Work&& work) {
    // Exhausted memory shows up in two ways, as the library's exception and as the runtime's own
    // fatal error. A fatal error with another code is thrown on, and so must not be reported as
    // lack of memory.
    try {
        work();
        return false;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (const FatalError& error) {
        if (error.code() != ErrorCode::OutOfMemory) throw;
        return true;
    }
}

/// Writes the statement piece by piece, and the breaks and indents of the layout where it has them.
class SelectWriter {
public:
    // The search is borrowed and may be null; condition() uses it unchecked and must not be called
    // then.
    SelectWriter(const SearchSpec* search, bool layout) : m_search(search), m_layout(layout) {}

    /// The first error stops the writing.
    int16_t error() const { return m_error; }

    void appendSelectText(std::string_view piece) {
        if (m_error == 0) m_text += piece;
    }
    /// A break and the indent of the level, with the layout only.
    void appendSelectLine(int level) {
        // Level 0 gives a break without indent, level 2 a break and eight spaces. Without the
        // layout nothing is written, so blanks between clauses have to come from the callers.
        if (!m_layout || m_error != 0) return;
        m_text += kBreak;
        for (size_t spaces = 0; spaces < std::min(kMostIndent, kIndentStep.size() * static_cast<size_t>(level));
             spaces += kIndentStep.size())
            m_text += kIndentStep;
    }
    /// The items separated by ",", each on a line of its own with the layout.
    void list(const std::vector<std::string>& names) {
        // The comma goes before the break: with the layout two names give a break, "    a,", a
        // break and "    b"; without it they give "a,b".
        for (size_t n = 0; n < names.size(); ++n) {
            if (n > 0) appendSelectText(",");
            appendSelectLine(1);
            appendSelectText(names[n]);
        }
    }
    void condition() {
        // The clause is written first and judged afterwards, because what the tree yields is known
        // only once it has been walked. The start is kept so that the whole clause can be cut off
        // again.
        const size_t start = m_text.size();
        appendSelectText("where ");
        appendSelectLine(0);
        // Always is neither And nor Or, so a connective at the root differs from its parent and
        // gets brackets.
        appendSearchTerms(m_search->root(), 1, SearchOperation::Always);
        appendSelectText(" ");
        // A search that holds nothing but the always-true term asks for no WHERE.
        std::string written = m_text.substr(start);
        // The comparison is made on a copy without line breaks; the statement itself keeps them.
        std::erase(written, '\r');
        std::erase(written, '\n');
        if (written == "where (1) ") m_text.erase(start);
    }
    // Moves the text out, so the writer is finished after this call.
    std::string take() { return std::move(m_text); }

private:
    void appendSearchTerms(int node, int level, SearchOperation parent);
    void test(const SearchTerm& term, int level);
    void comparison(const SearchTerm& term, const Comparison& compared);
    void rangeOrList(const SearchTerm& term);
    std::string valueText(const SearchTerm& term);
    std::string preparedValue(const SearchTerm& term) const;

    const SearchSpec* m_search;
    bool m_layout;
    std::string m_text;
    int16_t m_error = 0;
};

std::string calculationText(const SearchTerm& term) {
    MemHandle shown;
    // The kind is dereferenced unchecked, so the term must be a calculated one; the callers test
    // that first. The text is copied while its handle still exists.
    detokenizeParameter(term.item.scope(), static_cast<uint8_t>(*term.calculationKind), term.tokens.bytes(), shown);
    return std::string(shown.text());
}

/// The texts between the commas that are outside quotes, each of at most 255 characters; without `keepEnds` the
/// first and the last character of the text, its brackets, are left out.
std::vector<std::string> splitValueList(std::string_view text, bool keepEnds) {
    constexpr size_t kLongestValue = 255;
    // A stored list carries its brackets as first and last character. A text of fewer than two
    // characters has none to drop and counts as empty, which still gives one empty value.
    if (!keepEnds) text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view();
    std::vector<std::string> values(1);
    char quote = 0;
    for (const char c : text) {
        if (quote == 0 && c == ',') {
            values.emplace_back();
            continue;
        }
        // A quote of the other kind inside a quoted part changes nothing, so 'a",b' stays one
        // value. The quotes remain part of the value.
        if (c == '\'' || c == '"') quote = quote == 0 ? c : (quote == c ? 0 : quote);
        // Characters past the limit are dropped after the quote state was updated, so an overlong
        // value still ends at the right comma.
        if (values.back().size() < kLongestValue) values.back() += c;
    }
    return values;
}

std::string SelectWriter::valueText(const SearchTerm& term) {
    std::string text;
    // The separate code tells a failure on a value from one on the statement. The text returned is
    // then empty, and the error set here keeps later pieces out.
    if (runsOutOfMemory([&] { text = preparedValue(term); })) m_error = select_error::kNoMemoryForValue;
    return text;
}

std::string SelectWriter::preparedValue(const SearchTerm& term) const {
    // These brackets are relied on by test(), which takes them off again under a negation.
    if (term.isCalculated()) return "(" + calculationText(term) + ")";
    if (!term.value) return {};
    CountedString scratch;
    std::string value(term.value->peekText(scratch));
    const DataType type = term.value->type();
    // Numeric types leave before the pattern signs and quotes are added, and so stand bare in the
    // statement.
    if (type == DataType::Sequence || type == DataType::Number || type == DataType::Integer) return value;
    toOutbound(value);
    // The pattern sign is added after the character mapping, so it is not mapped itself, and
    // before the quoting, so it lands inside the quotes: ab becomes '%ab%' for Contains, 'ab%' for
    // BeginsWith and '%ab' for the ending search.
    if (term.operation == SearchOperation::Contains) value = std::string(kPattern) + value + std::string(kPattern);
    if (term.operation == SearchOperation::BeginsWith) value += kPattern;
    if (term.operation == kEndsWith) value = std::string(kPattern) + value;
    return singleQuoted(value);
}

void SelectWriter::comparison(const SearchTerm& term, const Comparison& compared) {
    appendSelectText(selectColumnName(term.item));
    appendSelectText(compared.text);
    appendSelectText(valueText(term));
}

/// BETWEEN and IN with their values as the term holds them, a list in brackets.
void SelectWriter::rangeOrList(const SearchTerm& term) {
    // The words are picked by distance from FirstUntranslated, so they must follow the order of
    // the operations there and cover all up to LastUntranslated, the bound that test() checks. The
    // first two are the ranges.
    constexpr std::string_view kWords[] = {" between ", " not between ", " in ", " not in "};
    const auto which = static_cast<size_t>(static_cast<int32_t>(term.operation) -
                                           static_cast<int32_t>(SearchOperation::FirstUntranslated));
    CountedString scratch;
    const std::string text =
        term.isCalculated() ? calculationText(term) : std::string(term.value ? term.value->peekText(scratch) : "");
    // A calculation's text has no enclosing brackets to remove, so its ends are kept. A stored
    // (1,5) is split into 1 and 5, written as "1 and 5" for a range and as "(1,5)" for a list.
    const std::vector<std::string> values = splitValueList(text, term.isCalculated());
    appendSelectText(selectColumnName(term.item));
    appendSelectText(kWords[which]);
    const bool range = which < 2;
    if (!range) appendSelectText("(");
    for (size_t n = 0; n < values.size(); ++n) {
        if (n > 0) appendSelectText(range ? " and " : ",");
        appendSelectText(values[n]);
    }
    if (!range) appendSelectText(")");
}

void SelectWriter::test(const SearchTerm& term, int level) {
    appendSelectLine(level);
    if (term.negated) appendSelectText("not (");
    if (const Comparison* connection = find(kConnections, term.operation)) {
        if (term.otherClass.isEmpty()) {
            // Without a second class there is nothing to relate, and the condition is written as
            // plainly true.
            appendSelectText("1");
        } else {
            appendSelectText(className(term.item));
            appendSelectText(connection->text);
            appendSelectText(className(term.otherClass));
        }
    } else if (const Comparison* compared = find(kComparisons, term.operation)) {
        comparison(term, *compared);
    } else if (term.operation >= SearchOperation::FirstUntranslated &&
               term.operation <= SearchOperation::LastUntranslated) {
        rangeOrList(term);
    } else if (term.operation == SearchOperation::NotNull || term.operation == SearchOperation::IsNull) {
        appendSelectText(selectColumnName(term.item));
        appendSelectText(term.operation == SearchOperation::NotNull ? " is not null " : " is null ");
    } else if (term.operation == SearchOperation::True) {
        // The negation has already opened a bracket, so the result is "not (1)" or "(1)", never
        // doubled brackets.
        appendSelectText(term.negated ? "1" : "(1)");
    } else if (term.operation == SearchOperation::CalculationTrue ||
               term.operation == SearchOperation::CalculationFalse) {
        if (term.operation == SearchOperation::CalculationFalse) appendSelectText("not");
        std::string shown = valueText(term);
        // The value comes as "(x)" while "not (" is already written; without this the result would
        // be "not ((x))". The size check covers the empty text left by a failed value.
        if (term.operation == SearchOperation::CalculationTrue && term.negated && shown.size() >= 2)
            shown = shown.substr(1, shown.size() - 2);
        appendSelectText(shown);
    }
    if (term.negated) appendSelectText(")");
}

void SelectWriter::appendSearchTerms(int node, int level, SearchOperation parent) {
    const std::span<const SearchTerm> terms = m_search->terms();
    // An index outside the terms ends the walk without output, which also covers a missing
    // operand.
    if (node < 0 || static_cast<size_t>(node) >= terms.size()) return;
    const SearchTerm& current = terms[static_cast<size_t>(node)];
    if (current.isTest()) return test(current, level);
    if (current.operation != SearchOperation::And && current.operation != SearchOperation::Or &&
        current.operation != SearchOperation::Placeholder)
        return;
    if (current.left < 0 || current.right < 0) {
        // A node of one operand writes that one.
        const int only = current.left >= 0 ? current.left : current.right;
        if (current.negated) appendSelectText("not (");
        // Under a negation the operand is told that its parent is Always, so a connective below
        // brackets itself. Otherwise the real parent is passed through, as if this node were not
        // there.
        appendSearchTerms(only, level + (current.negated ? 1 : 0), current.negated ? SearchOperation::Always : parent);
        if (current.negated) appendSelectText(")");
        return;
    }
    // Brackets appear where the connective changes: And over And gives "a and b and c", And over
    // Or gives "a and (b or c)". A negated node needs them in either case, or "not" would cover
    // its left operand alone.
    const bool bracketed = current.negated || current.operation != parent;
    if (current.negated) appendSelectText("not ");
    if (bracketed) appendSelectText("(");
    const int inner = bracketed ? level + 1 : level;
    appendSearchTerms(current.left, inner, current.operation);
    // Operations other than And that got this far, Placeholder included, are written as "or".
    appendSelectText(current.operation == SearchOperation::And ? " and " : " or ");
    appendSearchTerms(current.right, inner, current.operation);
    if (bracketed) appendSelectText(")");
}

}  // namespace

int16_t readQueryClass(RowTableSource& table, QueryDefinition& query) {
    query = QueryDefinition();
    // Reading the lines moves the table's current row, so it is noted here and put back after the
    // loop.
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
    // The call itself moves the index on and supplies the next group; the loop ends when it
    // returns false.
    for (int32_t group = 0; table.nextListedGroup(index, group);)
        query.fileClasses.emplace_back(table.classScope(), group, 0);
    ItemRefTable sorted;
    const int sortCount = table.toSortFieldTable(sorted);
    // Places count from 1, and a place without a field is skipped, so later sort fields move up.
    for (int place = 1; place <= sortCount; ++place)
        if (!sorted[static_cast<size_t>(place)].reference.isEmpty())
            query.sortFields.push_back(sorted[static_cast<size_t>(place)].reference);
    const RowTableSettings settings = table.readSettings();
    query.distinct = settings.first;
    // A number below 1 leaves the default limit of the definition in force.
    if (settings.number >= 1) query.rowLimit = static_cast<int32_t>(settings.number);
    // The search comes last, so on an error the other parts of the query are already filled in.
    return static_cast<int16_t>(table.buildSearch(table.classScope(), query.search));
}

namespace {

/// The statement of the query; the writer's error, if any.
int16_t writeSelectText(const QueryDefinition& query, bool layout, SelectText& built) {
    built.rowLimit = query.rowLimit;
    SelectWriter writer(query.search.get(), layout);
    writer.appendSelectText("Select ");
    writer.appendSelectText(query.distinct ? "distinct " : "all ");
    std::vector<std::string> names;
    for (const ItemRef& column : query.columns) {
        names.push_back(selectColumnName(column));
        // One entry is added for each name, so result columns and written columns correspond by
        // position.
        built.columns.push_back({column.groupCode(), column.itemNumber(), currentItems().getItemType(column)});
    }
    writer.list(names);
    // The closing blank separates the clauses when there is no layout, as in "Select all a,b from
    // C ".
    writer.appendSelectText(" ");
    writer.appendSelectLine(0);
    writer.appendSelectText("from ");
    names.clear();
    for (const ItemRef& fileClass : query.fileClasses) {
        std::string name = className(fileClass);
        toOutbound(name);
        names.push_back(std::move(name));
    }
    writer.list(names);
    writer.appendSelectText(" ");
    writer.appendSelectLine(0);
    if (query.search) writer.condition();
    names.clear();
    // A field without a column name is left out, since it would leave a stray comma; when no name
    // remains, there is no ORDER BY.
    for (const ItemRef& field : query.sortFields)
        if (std::string name = selectColumnName(field); !name.empty()) names.push_back(std::move(name));
    if (!names.empty()) {
        writer.appendSelectLine(0);
        writer.appendSelectText("order by ");
        writer.list(names);
        writer.appendSelectText(" ");
    }
    built.text = writer.take();
    return writer.error();
}

}  // namespace

int16_t buildSelectText(const QueryDefinition& query, bool layout, SelectText& built) {
    built = SelectText();
    int16_t error = 0;
    // This catches what the writer did not handle itself; a failure on a search value comes back
    // as the writer's error instead.
    if (runsOutOfMemory([&] { error = writeSelectText(query, layout, built); })) error = select_error::kNoMemory;
    // The window is shown after the text is complete. If showing it runs out of memory, the
    // finished statement is given up as well.
    if (error == 0 && layout && runsOutOfMemory([&] { SelectTextWindow::show(built.text); }))
        error = select_error::kNoMemory;
    if (error != 0) built = SelectText();
    return error;
}

}  // namespace pardo::sql
