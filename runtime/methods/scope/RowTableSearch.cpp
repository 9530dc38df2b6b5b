/*
 * Turns the typed lines of a row table into a SearchSpec and keeps the nesting levels of the
 * connectors that join them. buildSearch() normalises the stored levels, then walks the steps of
 * searchSteps(), in which a run of lines between two connectors is one placeholder; searchTerm()
 * and lineTerm() expand it into comparisons. The line accessors address the shared m_current, so
 * code here that needs them for another line swaps it and puts it back. Because of the
 * normalising, building a search can change the levels stored in the table.
 */
#include <algorithm>

#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/methods/scope/RowTableSource.h"

// The nesting of a row table's connectors, and the search that its lines give.

namespace pardo {
namespace {

/// A connector that is stored without a level stands at the outermost one.
constexpr int32_t kTopLevel = 0;

/// The comparison that each kind of line makes, and whether it compares with the line's calculation.
struct LineComparison {
    int32_t kind;
    SearchOperation operation;
    bool calculated;
};

// Empty lines, comments and connectors have no entry, which is how searchTerm() leaves them out.
// kText is not marked as calculated although its pattern may be a calculation, since lineTerm()
// has to look at the cell to tell.
constexpr LineComparison kComparisons[] = {
    {row_line::kField, SearchOperation::NotNull, false},
    {row_line::kText, SearchOperation::Like, false},
    {row_line::kEqual, SearchOperation::Equal, true},
    {row_line::kNotEqual, SearchOperation::NotEqual, true},
    {row_line::kLess, SearchOperation::Less, true},
    {row_line::kLessOrEqual, SearchOperation::LessOrEqual, true},
    {row_line::kGreater, SearchOperation::Greater, true},
    {row_line::kGreaterOrEqual, SearchOperation::GreaterOrEqual, true},
    {row_line::kCalculationTrue, SearchOperation::CalculationTrue, true},
    {row_line::kCalculationFalse, SearchOperation::CalculationFalse, true},
};

const LineComparison* comparisonOf(int32_t kind) {
    const auto found = std::ranges::find(kComparisons, kind, &LineComparison::kind);
    return found == std::end(kComparisons) ? nullptr : found;
}

bool isSkipped(int32_t kind) {
    return kind == row_line::kEmpty || kind == row_line::kComment;
}

}  // namespace

int32_t RowTableSource::levelAt(int line) {
    if (!isConnectorAt(line)) return kNoLevel;
    const Value* const cell = lineCellAt(line, line_column::kLevel);
    return cell && !cell->isEmpty() ? cell->getInt() : kTopLevel;
}

int32_t RowTableSource::level() {
    return levelAt(m_current);
}

// Goes through setLineInt(), which writes to the current line and reports the change, so m_current
// is lent to `line` for the call.
void RowTableSource::storeLevel(int line, int32_t level) {
    const int kept = std::exchange(m_current, line);
    setLineInt(line_column::kLevel, level);
    m_current = kept;
}

int RowTableSource::connectorAfter(int line) {
    const int last = lastUsedRow(false);
    for (int next = line + 1; next <= last; ++next) {
        if (isConnectorAt(next)) return next;
    }
    return kNoLine;
}

int RowTableSource::connectorBefore(int line) {
    for (int previous = line - 1; previous >= 1; --previous) {
        if (isConnectorAt(previous)) return previous;
    }
    return kNoLine;
}

// A missing neighbour counts as kNoLevel, -999, and loses the comparison: with level 2 before and
// no connector after, the result is 3. With neither, the early return gives 0 where the sum would
// be -998.
int32_t RowTableSource::newLevel() {
    const int after = connectorAfter(m_current);
    const int before = connectorBefore(m_current);
    if (after == kNoLine && before == kNoLine) return kTopLevel;
    return std::max(after == kNoLine ? kNoLevel : levelAt(after), before == kNoLine ? kNoLevel : levelAt(before)) + 1;
}

// Moving the partner by the same difference keeps the distance between the two. Going from 2 to 1
// with a partner at 0 would put the partner at -1, so the first store is undone.
void RowTableSource::setLevel(int32_t level, bool only) {
    if (!isConnector()) return;
    const int32_t old = this->level();
    storeLevel(m_current, level);
    if (only) return;
    int partner = connectorAfter(m_current);
    if (partner == kNoLine) partner = connectorBefore(m_current);
    if (partner == kNoLine) return;
    const int32_t moved = levelAt(partner) + level - old;
    if (moved < kTopLevel) {
        storeLevel(m_current, old);
        return;
    }
    storeLevel(partner, moved);
}

// Finds the outermost connector of the range, the earliest on a tie, and treats what lies on
// either side as ranges enclosed by it. With `raise`, two connectors at level 0 thus become 0 and
// 1, since the second equals its new enclosing level and is lifted. A range without connectors is
// sound as it stands.
bool RowTableSource::normaliseLevels(bool fix, int keepLine, bool raise, int first, int last, int32_t enclosing) {
    if (last == kNoLine) last = lastUsedRow(false);
    int lowest = kNoLine;
    for (int line = first; line <= last; ++line) {
        if (!isConnectorAt(line)) continue;
        const int32_t level = levelAt(line);
        if (level < 0 || level < enclosing) {
            if (!fix || line == keepLine) return false;
            // With the default `enclosing` of -1, a level of -3 is first stored as -1; the `raise`
            // step below then brings it to 0 and moves the other connectors up by one as well.
            storeLevel(line, enclosing);
        }
        if (lowest == kNoLine || levelAt(line) < levelAt(lowest)) lowest = line;
    }
    if (lowest == kNoLine) return true;
    if (levelAt(lowest) > enclosing + 1) {
        storeLevel(lowest, enclosing + 1);
    } else if (raise && levelAt(lowest) == enclosing) {
        for (int line = first; line <= last; ++line) {
            if (isConnectorAt(line)) storeLevel(line, levelAt(line) + 1);
        }
    }
    const int32_t parent = levelAt(lowest);
    // The empty ranges on either side end the recursion; an explicit end keeps 0 from meaning "to the last line".
    const bool before = lowest == first || normaliseLevels(fix, keepLine, raise, first, lowest - 1, parent);
    const bool after = lowest == last || normaliseLevels(fix, keepLine, raise, lowest + 1, last, parent);
    return before && after;
}

// Brackets for a deeper connector open before the operand on its left, and those that a shallower
// one ends close after it. Over the runs A, B and C, levels 0 (and), 1 (or) give A and (B or C),
// while 1 (or), 0 (and) give (A or B) and C.
std::vector<SearchStep> RowTableSource::searchSteps() {
    std::vector<SearchStep> steps{{SearchOperation::Start}};
    int32_t current = kTopLevel;
    int runFirst = kNoLine;
    int runLast = kNoLine;
    const auto closeRun = [&] {
        // A connector with nothing on one side still needs an operand, so an empty run becomes
        // True; a table without lines gives Start, True, Finish.
        steps.push_back(runFirst == kNoLine ? SearchStep{SearchOperation::True}
                                            : SearchStep{SearchOperation::Placeholder, runFirst, runLast});
        runFirst = runLast = kNoLine;
    };
    const int last = lastUsedRow(false);
    for (int line = 1; line <= last; ++line) {
        const int32_t kind = intAt(line, line_column::kKind);
        if (isSkipped(kind)) continue;
        if (!isConnectorAt(line)) {
            if (runFirst == kNoLine) runFirst = line;
            runLast = line;
            continue;
        }
        const int32_t level = levelAt(line);
        for (; current < level; ++current) steps.push_back({SearchOperation::OpenBracket});
        closeRun();
        for (; current > level; --current) steps.push_back({SearchOperation::CloseBracket});
        steps.push_back({kind == row_line::kAnd ? SearchOperation::And : SearchOperation::Or});
    }
    closeRun();
    for (; current > kTopLevel; --current) steps.push_back({SearchOperation::CloseBracket});
    steps.push_back({SearchOperation::Finish});
    return steps;
}

// Normalising comes first because searchSteps() takes the levels as they are, and one below 0
// would close a bracket that was never opened.
DataFileError RowTableSource::buildSearch(const ItemScope& scope, std::unique_ptr<SearchSpec>& search) {
    search.reset();
    (void)normaliseLevels(true, kNoLine, true);
    auto built = std::make_unique<SearchSpec>();
    for (const SearchStep& step : searchSteps()) {
        const DataFileError result = step.operation == SearchOperation::Placeholder
                                         ? searchTerm(scope, *built, step.first, step.last)
                                         : addSearchTerm(*built, step.operation);
        if (result != DataFileError::None) return result;
    }
    search = std::move(built);
    return DataFileError::None;
}

DataFileError RowTableSource::searchTerm(const ItemScope& scope, SearchSpec& search, int first, int last) {
    std::vector<int> compared;
    for (int line = first; line <= last; ++line) {
        if (comparisonOf(intAt(line, line_column::kKind))) compared.push_back(line);
    }
    if (compared.empty()) return addSearchTerm(search, SearchOperation::True);
    const bool bracketed = compared.size() > 1;
    if (bracketed) {
        if (const DataFileError result = addSearchTerm(search, SearchOperation::OpenBracket);
            result != DataFileError::None) {
            return result;
        }
    }
    for (const int line : compared) {
        if (line != compared.front()) {
            if (const DataFileError result = addSearchTerm(search, SearchOperation::And);
                result != DataFileError::None) {
                return result;
            }
        }
        if (const DataFileError result = lineTerm(scope, search, line); result != DataFileError::None) return result;
    }
    return bracketed ? addSearchTerm(search, SearchOperation::CloseBracket) : DataFileError::None;
}

// Needs a line whose kind has an entry in kComparisons, since the result of comparisonOf() is
// dereferenced; searchTerm() passes no others. For NotNull the value stays at
// CalculationKind::None.
DataFileError RowTableSource::lineTerm(const ItemScope& scope, SearchSpec& search, int line) {
    const int kept = std::exchange(m_current, line);
    const LineComparison& comparison = *comparisonOf(kind());
    ItemRef name = getName();
    name.setScope(scope);
    SearchValue value{.kind = CalculationKind::None};
    if (comparison.calculated) {
        value.value.setText(DataType::Binary, calculation().tokens);
        value.decompose = true;
    } else if (comparison.operation == SearchOperation::Like) {
        // The line editor keeps the pattern as a calculation; a line written before it did holds the pattern itself.
        if (const Calculation pattern = calculation(); pattern.kind == CalculationKind::Tokens) {
            value.value.setText(DataType::Binary, pattern.tokens);
            value.decompose = true;
        } else {
            value.value = Value::ofText(readRow().text);
        }
    }
    m_current = kept;
    return addSearchTerm(search, comparison.operation, name, std::move(value), Translate::Yes);
}

}  // namespace pardo
