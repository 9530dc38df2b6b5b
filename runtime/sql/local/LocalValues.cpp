/*
 * Binds the parsed expressions and conditions of a local SQL statement into trees of nodes and
 * evaluates those trees against rows. LocalBinder needs its tables first; it then gives each field
 * it meets a slot, takes host variables from the parameters in binding order and collects the
 * aggregates in a list. Column and Aggregate nodes hold just an index, into the row's slots and
 * aggregates, and readSlots() fills the slot values in the same numbering. LocalAccumulator
 * gathers the values of one aggregate over the rows added to it. Tests, MAX, MIN and DISTINCT all
 * use the order of compareLocalValues().
 */
#include "runtime/sql/local/LocalValues.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/sql/ServerCursor.h"
#include "runtime/sql/local/LocalQuery.h"
#include "runtime/sql/local/LocalScope.h"

namespace pardo::sql {
namespace {

constexpr char kQualifier = '.';
constexpr char kAnyRun = '%';
constexpr char kAnyOne = '_';

bool isNumeric(DataType type) {
    return type == DataType::Number || type == DataType::Integer || type == DataType::Boolean ||
           type == DataType::Sequence;
}

Value nullOf(DataType type) {
    Value value;
    value.setNull(type, kNoSubtype);
    return value;
}

std::string textOf(const Value& value) {
    CountedString scratch;
    return std::string(value.peekText(scratch));
}

/// SQL's LIKE: "%" matches any run of characters, "_" any one; letters keep their case.
bool matchesPattern(std::string_view text, std::string_view pattern) {
    // starP is the place of the last "%" taken as a run and starT the text position where that run
    // ends. On a mismatch the run grows by one character and matching resumes behind the "%". With
    // "abcbd" and "a%bd", the first "b" fits but "c" is not "d", so the run grows to "b", then to
    // "bc", after which "bd" fits. One remembered "%" is enough, since lengthening an earlier run
    // could not help a later one.
    size_t t = 0;
    size_t p = 0;
    size_t starP = std::string_view::npos;
    size_t starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == kAnyOne || pattern[p] == text[t])) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == kAnyRun) {
            starP = p++;
            starT = t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == kAnyRun) ++p;
    // The text is used up, so the match holds only if nothing but "%" was left, as with "ab" and
    // "ab%%".
    return p == pattern.size();
}

// Takes the sign of a compareLocalValues() result; an operator that is not listed never holds.
bool comparisonHolds(uint8_t op, int order) {
    switch (op) {
        case LOCAL_LESS: return order < 0;
        case LOCAL_GREATER: return order > 0;
        case LOCAL_EQUAL: return order == 0;
        case LOCAL_NOT_EQUAL: return order != 0;
        case LOCAL_GREATER_EQUAL: return order >= 0;
        case LOCAL_LESS_EQUAL: return order <= 0;
        default: return false;
    }
}

Value literalNumber(std::string_view digits) {
    const size_t point = digits.find('.');
    double number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // "42" becomes an Integer. "3000000000" exceeds INT32_MAX and becomes a Number with 0
    // decimals, while "3.50" becomes one with 4 - 1 - 1 = 2 decimals.
    if (point == std::string_view::npos && number <= INT32_MAX) return Value::ofInt(static_cast<int32_t>(number));
    const auto places = static_cast<uint8_t>(point == std::string_view::npos ? 0 : digits.size() - point - 1);
    return Value::ofNumber(number, std::min<uint8_t>(places, kDecimalsMask));
}

}  // namespace

int compareLocalValues(const Value& a, const Value& b) {
    // Nulls equal each other and come before everything else. A comparison with a null therefore
    // still gives plain true or false: null against 5 yields -1, so "less" holds.
    if (a.isNull() || b.isNull()) return static_cast<int>(!a.isNull()) - static_cast<int>(!b.isNull());
    const auto isPlainInteger = [](const Value& value) {
        return value.type() == DataType::Integer && value.storageKind() == StorageKind::InlineScalar;
    };
    if (isPlainInteger(a) && isPlainInteger(b)) {
        const int32_t x = a.getInt();
        const int32_t y = b.getInt();
        // Subtracting the two truth values gives -1, 0 or 1, whereas x - y could overflow, for
        // instance with INT32_MIN and 1.
        return (x > y) - (x < y);
    }
    const bool aNumber = isNumeric(a.type());
    const bool bNumber = isNumeric(b.type());
    if (aNumber && bNumber) {
        const double x = a.getNumber();
        const double y = b.getNumber();
        return (x > y) - (x < y);
    }
    if (a.type() == DataType::Character && b.type() == DataType::Character) {
        const int order = asText(a.bytes()).compare(asText(b.bytes()));
        // compare() may return any magnitude, so only its sign is passed on.
        return (order > 0) - (order < 0);
    }
    // A number comes before a text whatever the two contain, so the Integer 5 and the text "5" are
    // never equal. nextParameter() converts its values for that reason.
    if (aNumber != bNumber && (a.type() == DataType::Character || b.type() == DataType::Character))
        return aNumber ? -1 : 1;
    return a.compare(b);
}

Value LocalValueNode::evaluate(const LocalRow& row) const {
    switch (kind) {
        // The kinds handled in this switch return from it; the ones that fall through are the
        // arithmetic kinds, which need both left and right.
        case Kind::Constant: return constant;
        case Kind::Column: return row.slots[static_cast<size_t>(index)];
        case Kind::Aggregate: return row.aggregates[static_cast<size_t>(index)];
        case Kind::Function: {
            std::vector<Value> values;
            values.reserve(arguments.size());
            for (const auto& argument : arguments) values.push_back(argument->evaluate(row));
            return function->call(values);
        }
        case Kind::Negate: {
            const Value inner = left->evaluate(row);
            if (inner.isNull()) return inner;
            // An Integer stays one when negated; any other value that is not null becomes a
            // Number.
            if (inner.type() == DataType::Integer) return Value::ofInt(-inner.getInt());
            return Value::ofNumber(-inner.getNumber());
        }
        default: break;
    }
    // Each operand has a scratch of its own because both references are in use at the same time.
    Value leftScratch;
    Value rightScratch;
    const Value& a = left->valueIn(row, leftScratch);
    const Value& b = right->valueIn(row, rightScratch);
    // A null operand makes the whole result null. Otherwise the arithmetic is done in double even
    // for two integers, so 7 / 2 gives 3.5.
    if (a.isNull() || b.isNull()) return nullOf(DataType::Number);
    const double x = a.getNumber();
    const double y = b.getNumber();
    switch (kind) {
        case Kind::Add: return Value::ofNumber(x + y);
        case Kind::Subtract: return Value::ofNumber(x - y);
        case Kind::Multiply: return Value::ofNumber(x * y);
        // Division is the kind left over here; a zero divisor gives null and not an error.
        default: return y == 0 ? nullOf(DataType::Number) : Value::ofNumber(x / y);
    }
}

// Spares the copy that evaluate() makes: constants, columns and aggregates come back as references
// into the node or the row, and other kinds are computed into scratch. The reference is good only
// while its source lives and, for a computed value, until scratch is used again.
const Value& LocalValueNode::valueIn(const LocalRow& row, Value& scratch) const {
    switch (kind) {
        case Kind::Constant: return constant;
        case Kind::Column: return row.slots[static_cast<size_t>(index)];
        case Kind::Aggregate: return row.aggregates[static_cast<size_t>(index)];
        default: scratch = evaluate(row); return scratch;
    }
}

// False means that nothing in the tree looks at the row. Host variables count as constants here,
// since binding has already replaced them by their values.
bool LocalValueNode::readsRows() const {
    if (kind == Kind::Column || kind == Kind::Aggregate) return true;
    if (std::ranges::any_of(arguments, [](const auto& argument) { return argument->readsRows(); })) return true;
    return (left && left->readsRows()) || (right && right->readsRows());
}

// A slot used twice is added twice. Columns inside an aggregate's argument are not reached,
// because the node holds only the aggregate's index and the argument lives in the binder's list.
void LocalValueNode::addSlots(std::vector<int>& slots) const {
    if (kind == Kind::Column) slots.push_back(index);
    for (const auto& argument : arguments) argument->addSlots(slots);
    if (left) left->addSlots(slots);
    if (right) right->addSlots(slots);
}

bool LocalValueNode::hasAggregate() const {
    if (kind == Kind::Aggregate) return true;
    if (std::ranges::any_of(arguments, [](const auto& argument) { return argument->hasAggregate(); })) return true;
    return (left && left->hasAggregate()) || (right && right->hasAggregate());
}

void LocalTestNode::addSlots(std::vector<int>& slots) const {
    for (const auto& child : children) child->addSlots(slots);
    // Which of the three are set depends on the kind: a null test has just left, and Or, And and
    // Not have none.
    for (const LocalValueNode* node : {left.get(), value.get(), high.get()})
        if (node) node->addSlots(slots);
    for (const auto& item : list) item->addSlots(slots);
}

bool LocalTestNode::evaluate(const LocalRow& row) const {
    switch (kind) {
        // Children are tested in order until the result is settled. An Or without children is
        // false, an And without children true.
        case Kind::Or: return std::ranges::any_of(children, [&](const auto& child) { return child->evaluate(row); });
        case Kind::And: return std::ranges::all_of(children, [&](const auto& child) { return child->evaluate(row); });
        case Kind::Not: return !children.front()->evaluate(row);
        default: break;
    }
    Value subjectScratch;
    Value otherScratch;
    const Value& subject = left->valueIn(row, subjectScratch);
    bool holds = false;
    switch (kind) {
        // Null tests apply the negation themselves and comparisons return directly; the remaining
        // kinds share the negation at the end.
        case Kind::IsNull: return subject.isNull() != negated;
        case Kind::Compare: return comparisonHolds(op, compareLocalValues(subject, value->valueIn(row, otherScratch)));
        case Kind::Between:
            // Both bounds belong to the range, so 5 lies between 1 and 5. They can share one
            // scratch because the first comparison is finished before the second bound is
            // computed.
            holds = compareLocalValues(subject, value->valueIn(row, otherScratch)) >= 0 &&
                    compareLocalValues(subject, high->valueIn(row, otherScratch)) <= 0;
            break;
        case Kind::In:
            holds = std::ranges::any_of(list, [&](const auto& entry) {
                return compareLocalValues(subject, entry->valueIn(row, otherScratch)) == 0;
            });
            break;
        // Like works on the text of both sides, so a number is matched by the way it is written.
        default: holds = matchesPattern(textOf(subject), textOf(value->valueIn(row, otherScratch))); break;
    }
    return holds != negated;
}

void LocalAccumulator::add(const LocalAggregate& aggregate, const LocalRow& row) {
    // An aggregate without an argument, as in COUNT(*), counts rows, whatever they hold.
    if (!aggregate.argument) {
        ++m_count;
        return;
    }
    Value value = aggregate.argument->evaluate(row);
    // Nulls are left out of the count as well as the sum: 4, null and 8 give the sum 12 over 2
    // values and so the average 6.
    if (value.isNull()) return;
    if (aggregate.quantifier == LOCAL_DISTINCT) {
        // The value is kept beyond the current row, so it has to own its contents. Duplicates are
        // sorted out later, in result().
        value.makeOwned();
        m_distinct.push_back(std::move(value));
        return;
    }
    ++m_count;
    // Values are read as numbers for SUM and AVG only, so MAX and MIN keep to the values' own
    // types.
    if (aggregate.code == LOCAL_SUM || aggregate.code == LOCAL_AVG) m_sum += value.getNumber();
    // The first value wins without a comparison, since m_best holds nothing meaningful until
    // m_started is set.
    const bool better = !m_started || (aggregate.code == LOCAL_MAX ? compareLocalValues(value, m_best) > 0
                                                                   : compareLocalValues(value, m_best) < 0);
    if ((aggregate.code == LOCAL_MAX || aggregate.code == LOCAL_MIN) && better) {
        m_best = value;
        m_best.makeOwned();
    }
    m_started = true;
}

Value LocalAccumulator::result(const LocalAggregate& aggregate) const {
    if (aggregate.quantifier == LOCAL_DISTINCT) {
        // Works on a copy, so that a const call leaves the gathered values alone. Sorting puts
        // equal values side by side, which std::unique needs, and the rest go through a second
        // accumulator: 3, 1, 3 becomes 1, 3, with COUNT 2, SUM 4 and AVG 2.
        std::vector<Value> values = m_distinct;
        std::ranges::sort(values, [](const Value& a, const Value& b) { return compareLocalValues(a, b) < 0; });
        const auto last = std::unique(values.begin(), values.end(),
                                      [](const Value& a, const Value& b) { return compareLocalValues(a, b) == 0; });
        values.erase(last, values.end());
        LocalAccumulator each;
        // The plain quantifier keeps the inner result() out of the DISTINCT branch, which would
        // otherwise find an empty list.
        LocalAggregate plain{aggregate.code, LOCAL_ALL_VALUES, nullptr};
        for (const Value& value : values) each.addValue(plain, value);
        return each.result(plain);
    }
    switch (aggregate.code) {
        // Over no values COUNT is 0, while the other aggregates give null.
        case LOCAL_COUNT: return Value::ofInt(static_cast<int32_t>(m_count));
        case LOCAL_SUM: return m_count == 0 ? nullOf(DataType::Number) : Value::ofNumber(m_sum);
        case LOCAL_AVG:
            return m_count == 0 ? nullOf(DataType::Number) : Value::ofNumber(m_sum / static_cast<double>(m_count));
        default: return m_started ? m_best : nullOf(DataType::Character);
    }
}

// Needs no null test, because add() dropped the nulls before result() passes the values on.
void LocalAccumulator::addValue(const LocalAggregate& aggregate, const Value& value) {
    ++m_count;
    m_sum += value.getNumber();
    const int order = m_started ? compareLocalValues(value, m_best) : 0;
    if (!m_started || (aggregate.code == LOCAL_MAX ? order > 0 : order < 0)) m_best = value;
    m_started = true;
}

// The order of the calls matters: an unqualified column goes to the first table that has it, and a
// table's position here is the number by which readSlots() picks it.
int16_t LocalBinder::addTable(const char* name, const char* correlation) {
    const std::optional<ItemRef> found = m_scope.findTable(name ? name : "");
    if (!found) return local_error::kUnknownTable;
    m_tables.push_back({*found, name, correlation ? correlation : ""});
    return local_error::kNone;
}

// The caller chooses the error for a column that is not found. An unqualified name held by several
// tables is not an error; the earliest table supplies the field.
int16_t LocalBinder::resolveColumn(std::string_view name, ItemRef& field, int16_t unknown) {
    const size_t split = name.find(kQualifier);
    if (split == std::string_view::npos) {
        for (const LocalBoundTable& table : m_tables) {
            if (const std::optional<ItemRef> found = m_scope.findField(table.fileClass, name)) {
                field = *found;
                return local_error::kNone;
            }
        }
        return unknown;
    }
    // The split is at the first dot: "c.name" gives the qualifier "c" and the column "name".
    const std::string_view qualifier = name.substr(0, split);
    const std::string_view column = name.substr(split + 1);
    for (const LocalBoundTable& table : m_tables) {
        const bool named = table.correlation.empty() ? sameText(table.name, qualifier, true)
                                                     : sameText(table.correlation, qualifier, true);
        if (!named) continue;
        const std::optional<ItemRef> found = m_scope.findField(table.fileClass, column);
        // The first table that fits the qualifier decides; later tables are not tried for a column
        // that it lacks.
        if (!found) return unknown;
        field = *found;
        return local_error::kNone;
    }
    // A table that has a correlation name is known only by that.
    for (const LocalBoundTable& table : m_tables)
        if (sameText(table.name, qualifier, true)) return local_error::kBadColumn;
    return unknown;
}

// Every mention of a field shares one slot, so it is read once per row. Slots are only appended,
// which keeps the indexes in bound nodes valid, and m_slots, m_slotTypes and m_slotTables must
// grow together because they share that index.
int LocalBinder::slotOf(const ItemRef& field) {
    for (size_t slot = 0; slot < m_slots.size(); ++slot)
        if (m_slots[slot].sameItem(field, true)) return static_cast<int>(slot);
    m_slots.push_back(field);
    m_slotTypes.push_back(m_scope.fieldType(field));
    const auto table = std::ranges::find_if(
        m_tables, [&](const LocalBoundTable& bound) { return bound.fileClass.groupCode() == field.groupCode(); });
    m_slotTables.push_back(table == m_tables.end() ? 0 : static_cast<int>(table - m_tables.begin()));
    return static_cast<int>(m_slots.size() - 1);
}

void LocalBinder::findSlotBuffers(RecordContext& context) {
    // Equal sizes mean that the buffers are already known. They are looked up again after slots
    // were added; until then they stay those of the context first passed in, so the calls must
    // keep to one context.
    if (m_slotBuffers.size() == m_slots.size()) return;
    m_slotBuffers.resize(m_slots.size());
    for (size_t slot = 0; slot < m_slots.size(); ++slot)
        m_slotBuffers[slot] = context.recordBuffer(m_slots[slot], {.load = true});
}

void LocalBinder::readSlot(RecordContext& context, size_t slot, Value& value) {
    const TypeDesc& type = m_slotTypes[slot];
    // A field without a buffer is read through the context instead. Either way the value ends up
    // in the slot's declared type, which readCell() is not told and so needs the conversion after
    // it.
    if (RecordBuffer* buffer = m_slotBuffers[slot]) {
        buffer->readCell(m_slots[slot].itemNumber(), value);
        value.convertTo(type.type, type.subtype);
    } else {
        context.getItemValue(m_slots[slot], type.type, type.subtype, value);
    }
    // The value must stay usable when the record behind it changes.
    value.makeOwned();
}

void LocalBinder::readSlots(RecordContext& context, std::vector<Value>& values, std::optional<int> table) {
    // Slots that are not read keep their values from earlier calls: with table 1 given, those of
    // table 0 remain as they were.
    values.resize(m_slots.size());
    findSlotBuffers(context);
    for (size_t slot = 0; slot < m_slots.size(); ++slot)
        if (!table || m_slotTables[slot] == *table) readSlot(context, slot, values[slot]);
}

// Reads just the listed slots, such as those that addSlots() gathers; a repeated one is merely
// read again.
void LocalBinder::readSlots(RecordContext& context, std::vector<Value>& values, std::span<const int> slots) {
    values.resize(m_slots.size());
    findSlotBuffers(context);
    for (const int slot : slots) readSlot(context, static_cast<size_t>(slot), values[static_cast<size_t>(slot)]);
}

TypeDesc LocalBinder::slotType(int slot) const {
    return m_slotTypes[static_cast<size_t>(slot)];
}

Value LocalBinder::nextParameter() {
    Value value;
    // When the parameters run out, or there are none, a host variable becomes an empty text and
    // binding goes on.
    if (!m_parameters || m_nextParameter >= m_parameters->count) {
        value.setText("");
        return value;
    }
    const DamColumnEntry& entry = m_parameters->entries[m_nextParameter++];
    convertBlockValue(entry, 0, value);
    // A value that travelled as text is compared as what it was.
    const auto type = static_cast<DataType>(entry.runtimeType);
    // Only numeric types and dates are converted back. A 5 left as text would sort behind all
    // numbers and never equal a numeric column.
    if (!value.isNull() && value.type() != type && (isNumeric(type) || type == DataType::Date)) value.convertTo(type);
    value.makeOwned();
    return value;
}

// An expression holds its last term and links to what stands before it. Binding the left part
// first makes a - b - c into (a - b) - c and hands out the parameters from left to right.
int16_t LocalBinder::bindValue(const LocalExpression* expression, const Rules& rules,
                               std::unique_ptr<LocalValueNode>& node) {
    if (!expression) return local_error::kBadValue;
    if (!expression->left) return bindTerm(expression->term, rules, node);
    auto step = std::make_unique<LocalValueNode>();
    step->kind = expression->op == 1 ? LocalValueNode::Kind::Add : LocalValueNode::Kind::Subtract;
    if (const int16_t error = bindValue(expression->left, rules, step->left)) return error;
    if (const int16_t error = bindTerm(expression->term, rules, step->right)) return error;
    node = std::move(step);
    return local_error::kNone;
}

// Multiplication and division sit one level below addition, so they bind tighter: in 2 + 3 * 4 the
// product is a single term and the result is 14.
int16_t LocalBinder::bindTerm(const LocalTerm* term, const Rules& rules, std::unique_ptr<LocalValueNode>& node) {
    if (!term) return local_error::kBadValue;
    if (!term->left) return bindFactor(term->factor, rules, node);
    auto step = std::make_unique<LocalValueNode>();
    step->kind = term->op == 1 ? LocalValueNode::Kind::Multiply : LocalValueNode::Kind::Divide;
    if (const int16_t error = bindTerm(term->left, rules, step->left)) return error;
    if (const int16_t error = bindFactor(term->factor, rules, step->right)) return error;
    node = std::move(step);
    return local_error::kNone;
}

int16_t LocalBinder::bindFactor(const LocalFactor* factor, const Rules& rules, std::unique_ptr<LocalValueNode>& node) {
    constexpr uint8_t kMinus = 2;
    if (!factor) return local_error::kBadValue;
    // Signs below 2 change nothing, so a plus needs no node of its own.
    if (factor->sign < kMinus) return bindPrimary(factor->primary, rules, node);
    auto negated = std::make_unique<LocalValueNode>();
    negated->kind = LocalValueNode::Kind::Negate;
    if (const int16_t error = bindPrimary(factor->primary, rules, negated->left)) return error;
    node = std::move(negated);
    return local_error::kNone;
}

int16_t LocalBinder::bindPrimary(const LocalPrimary* primary, const Rules& rules,
                                 std::unique_ptr<LocalValueNode>& node) {
    if (!primary) return local_error::kBadValue;
    switch (primary->kind) {
        case LOCAL_PRIMARY_BRACKETS: return bindValue(primary->inner, rules, node);
        case LOCAL_PRIMARY_HOST_VARIABLE:
            node = std::make_unique<LocalValueNode>();
            // The parameter is consumed while binding and stays in the tree as a constant, so
            // other parameter values need a new binding.
            node->constant = nextParameter();
            return local_error::kNone;
        case LOCAL_PRIMARY_FUNCTION:
            // A call without a function name is an aggregate, identified by its code.
            return primary->function ? bindFunction(primary, rules, node) : bindAggregate(primary, rules, node);
        case LOCAL_PRIMARY_VALUE: break;
        default: return local_error::kBadValue;
    }
    const std::string_view text = primary->text ? primary->text : "";
    node = std::make_unique<LocalValueNode>();
    switch (primary->valueKind) {
        case LOCAL_VALUE_NUMBER: node->constant = literalNumber(text); return local_error::kNone;
        case LOCAL_VALUE_STRING: node->constant = Value::ofText(text); return local_error::kNone;
        case LOCAL_VALUE_NULL: node->constant = nullOf(DataType::Character); return local_error::kNone;
        // The node already exists at this point; bindColumnValue() turns it into a Column node in
        // place.
        case LOCAL_VALUE_COLUMN: return bindColumnValue(text, rules, node);
        default: return local_error::kBadValue;
    }
}

int16_t LocalBinder::bindColumnValue(std::string_view name, const Rules& rules, std::unique_ptr<LocalValueNode>& node) {
    ItemRef field;
    if (const int16_t error = resolveColumn(name, field, local_error::kUnknownColumn)) return error;
    const int slot = slotOf(field);
    // In a grouped query a column outside an aggregate must be one of the grouping columns. When
    // grouped by city, city and SUM(pay) are accepted, but pay alone gives kNotGrouped.
    if (rules.grouped && !m_insideAggregate && std::ranges::find(rules.groupSlots, slot) == rules.groupSlots.end())
        return local_error::kNotGrouped;
    node->kind = LocalValueNode::Kind::Column;
    node->index = slot;
    return local_error::kNone;
}

int16_t LocalBinder::bindFunction(const LocalPrimary* primary, const Rules& rules,
                                  std::unique_ptr<LocalValueNode>& node) {
    auto call = std::make_unique<LocalValueNode>();
    call->kind = LocalValueNode::Kind::Function;
    for (const LocalExpressionList* argument = primary->arguments; argument; argument = argument->next) {
        std::unique_ptr<LocalValueNode> bound;
        if (const int16_t error = bindValue(argument->expression, rules, bound)) return error;
        call->arguments.push_back(std::move(bound));
    }
    auto function = std::make_shared<LocalFunction>();
    // The arguments are bound first because the translation depends on how many there are.
    if (!function->translate(primary->function, call->arguments.size())) return local_error::kBadValue;
    call->function = std::move(function);
    node = std::move(call);
    return local_error::kNone;
}

int16_t LocalBinder::bindAggregate(const LocalPrimary* primary, const Rules& rules,
                                   std::unique_ptr<LocalValueNode>& node) {
    // Aggregates are accepted only where the rules allow them, and not inside one another.
    if (!rules.aggregates) return local_error::kBadValue;
    if (m_insideAggregate) return local_error::kNestedAggregate;
    if (primary->arguments && primary->arguments->next) return local_error::kAggregateArguments;
    if (primary->quantifier == LOCAL_DISTINCT) {
        // One DISTINCT aggregate is allowed for each binder, and none at all together with
        // grouping columns.
        for (const LocalAggregate& other : m_aggregates)
            if (other.quantifier == LOCAL_DISTINCT) return local_error::kSecondDistinctAggregate;
        if (!rules.groupSlots.empty()) return local_error::kDistinctAggregateGrouped;
    }
    LocalAggregate aggregate{primary->aggregate, primary->quantifier, nullptr};
    if (primary->arguments) {
        // While this is set, columns escape the grouping rule and a further aggregate is refused.
        // It is cleared before the error is looked at, so that a failed argument does not leave it
        // on.
        m_insideAggregate = true;
        const int16_t error = bindValue(primary->arguments->expression, rules, aggregate.argument);
        m_insideAggregate = false;
        if (error) return error;
    }
    node = std::make_unique<LocalValueNode>();
    node->kind = LocalValueNode::Kind::Aggregate;
    // Taken just before the aggregate is appended, so the index is the aggregate's own position in
    // the list.
    node->index = static_cast<int>(m_aggregates.size());
    m_aggregates.push_back(std::move(aggregate));
    return local_error::kNone;
}

// The result is always an Or of Ands: a = 1 AND b = 2 OR NOT c = 3 becomes Or(And(a = 1, b = 2),
// And(Not(c = 3))). Brackets nest another such tree.
int16_t LocalBinder::bindCondition(const LocalCondition* condition, const Rules& rules,
                                   std::unique_ptr<LocalTestNode>& node) {
    auto alternatives = std::make_unique<LocalTestNode>();
    alternatives->kind = LocalTestNode::Kind::Or;
    // A null condition leaves the Or without children, and that evaluates to false.
    for (const LocalOrTerm* term = condition ? condition->terms : nullptr; term; term = term->next) {
        auto all = std::make_unique<LocalTestNode>();
        all->kind = LocalTestNode::Kind::And;
        for (const LocalFactorNode* factor = term->factors; factor; factor = factor->next) {
            std::unique_ptr<LocalTestNode> test;
            // A factor without brackets must carry a predicate, since it is dereferenced untested.
            const int16_t error = factor->brackets ? bindCondition(factor->brackets, rules, test)
                                                   : bindPredicate(*factor->predicate, rules, test);
            if (error) return error;
            if (factor->negated) {
                auto inverted = std::make_unique<LocalTestNode>();
                inverted->kind = LocalTestNode::Kind::Not;
                inverted->children.push_back(std::move(test));
                test = std::move(inverted);
            }
            all->children.push_back(std::move(test));
        }
        alternatives->children.push_back(std::move(all));
    }
    node = std::move(alternatives);
    return local_error::kNone;
}

int16_t LocalBinder::bindPredicate(const LocalPredicate& predicate, const Rules& rules,
                                   std::unique_ptr<LocalTestNode>& node) {
    struct KindRow {
        uint8_t kind;
        LocalTestNode::Kind test;
        int16_t error;
    };
    // Pairs each predicate kind with its test and with the error that reports a malformed one.
    constexpr KindRow kKinds[] = {
        {LOCAL_COMPARISON, LocalTestNode::Kind::Compare, local_error::kBadComparison},
        {LOCAL_BETWEEN, LocalTestNode::Kind::Between, local_error::kBadBetween},
        {LOCAL_IN, LocalTestNode::Kind::In, local_error::kBadIn},
        {LOCAL_LIKE, LocalTestNode::Kind::Like, local_error::kBadLike},
        {LOCAL_NULL_TEST, LocalTestNode::Kind::IsNull, local_error::kBadNullTest},
    };
    const KindRow* row = nullptr;
    for (const KindRow& candidate : kKinds)
        if (candidate.kind == predicate.kind) row = &candidate;
    if (!row) return local_error::kBadValue;
    node = std::make_unique<LocalTestNode>();
    node->kind = row->test;
    node->op = predicate.op;
    node->negated = predicate.negated != 0;
    const auto bind = [&](const LocalExpression* expression, std::unique_ptr<LocalValueNode>& value) -> int16_t {
        const int16_t error = bindValue(expression, rules, value);
        // An unknown column is reported as a fault of the predicate it stands in, for instance
        // kBadBetween inside BETWEEN; other errors pass unchanged.
        return error == local_error::kUnknownColumn ? row->error : error;
    };
    // The operands are bound in the order left, value, high, list, and host variables among them
    // take their parameters in that order.
    if (const int16_t error = bind(predicate.left, node->left)) return error;
    if (predicate.value)
        if (const int16_t error = bind(predicate.value, node->value)) return error;
    if (predicate.high)
        if (const int16_t error = bind(predicate.high, node->high)) return error;
    for (const LocalExpressionList* entry = predicate.list; entry; entry = entry->next) {
        node->list.emplace_back();
        if (const int16_t error = bind(entry->expression, node->list.back())) return error;
    }
    // evaluate() uses value and high without testing for null, so a predicate that lacks an
    // operand its kind needs must be turned down here.
    const bool complete = (node->kind != LocalTestNode::Kind::Compare || node->value) &&
                          (node->kind != LocalTestNode::Kind::Between || (node->value && node->high)) &&
                          (node->kind != LocalTestNode::Kind::Like || node->value) &&
                          (node->kind != LocalTestNode::Kind::In || !node->list.empty());
    return complete ? local_error::kNone : row->error;
}

// Finds the type without evaluating anything. MAX and MIN take the type of their argument, COUNT
// is an Integer, and SUM, AVG and two-sided arithmetic are Numbers.
TypeDesc LocalBinder::typeOf(const LocalValueNode& node) const {
    switch (node.kind) {
        case LocalValueNode::Kind::Constant: return {node.constant.type(), node.constant.subtype(), 0};
        case LocalValueNode::Kind::Column: return slotType(node.index);
        case LocalValueNode::Kind::Negate: return typeOf(*node.left);
        case LocalValueNode::Kind::Function: return node.function->resultType();
        case LocalValueNode::Kind::Aggregate: {
            const LocalAggregate& aggregate = m_aggregates[static_cast<size_t>(node.index)];
            if (aggregate.code == LOCAL_COUNT) return {DataType::Integer, 0, 0};
            if (aggregate.code == LOCAL_SUM || aggregate.code == LOCAL_AVG || !aggregate.argument)
                return {DataType::Number, kNoSubtype, 0};
            return typeOf(*aggregate.argument);
        }
        default: return {DataType::Number, kNoSubtype, 0};
    }
}

// Writes an expression back as text from the parsed form, not from the bound nodes, so it uses up
// no parameters. For price*2+tax the left part gives "price*2", then "+" and the term "tax"
// follow.
std::string LocalBinder::heading(const LocalExpression* expression) {
    constexpr const char* kAggregateNames[] = {"", "AVG", "MAX", "MIN", "SUM", "COUNT"};
    std::string text;
    if (!expression) return text;
    if (expression->left) text = heading(expression->left) + (expression->op == 1 ? "+" : "-");
    std::vector<const LocalTerm*> terms;
    // Terms are linked from last to first, so inserting each at the front restores the reading
    // order. A term's operator stands before its own factor, and the first term has none.
    for (const LocalTerm* term = expression->term; term; term = term->left) terms.insert(terms.begin(), term);
    for (const LocalTerm* term : terms) {
        if (term->left) text += term->op == 1 ? "*" : "/";
        const LocalFactor* factor = term->factor;
        if (!factor || !factor->primary) continue;
        if (factor->sign == 1) text += '+';
        if (factor->sign >= 2) text += '-';
        const LocalPrimary& primary = *factor->primary;
        switch (primary.kind) {
            case LOCAL_PRIMARY_BRACKETS: text += "(" + heading(primary.inner) + ")"; break;
            case LOCAL_PRIMARY_HOST_VARIABLE: text += '?'; break;
            case LOCAL_PRIMARY_FUNCTION:
                // The remainder keeps the index within the six names.
                text += primary.function ? primary.function : kAggregateNames[primary.aggregate % 6];
                text += '(';
                // A call without arguments is written with a star, as in COUNT(*).
                if (!primary.arguments) text += '*';
                for (const LocalExpressionList* entry = primary.arguments; entry; entry = entry->next)
                    text += heading(entry->expression) + (entry->next ? "," : "");
                text += ')';
                break;
            default: text += primary.text ? primary.text : "NULL"; break;
        }
    }
    return text;
}

}  // namespace pardo::sql
