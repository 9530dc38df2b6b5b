/*
 * Tests a single term of a search against the current records. matches() picks the test by the
 * operation and does not look at the negated flag, which evaluateNode() applies afterwards. The
 * value is either set beforehand through setValue(), which also prepares the key form of a
 * comparison, or calculated during the test. A comparison with a set value works on stored bytes,
 * in the sort order of the data file or else of the server; one without converts both sides to the
 * type of the item.
 */
#include "runtime/datafiles/search/SearchTerm.h"

#include <utility>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/indexes/ColumnTypeCodes.h"
#include "runtime/datafiles/search/Pattern.h"

namespace pardo {
namespace {

using enum SearchOperation;

// Read in both directions, so an operation may stand in one pair at most. Contains and BeginsWith
// have no partner, and their negation therefore remains a flag on the term.
constexpr std::pair<SearchOperation, SearchOperation> kComplements[] = {
    {ChildOf, NotChildOf},
    {ParentOf, NotParentOf},
    {Greater, LessOrEqual},
    {Less, GreaterOrEqual},
    {Equal, NotEqual},
    {Like, NotLike},
    {IsNull, NotNull},
    {NoRecord, HasRecord},
    {CalculationTrue, CalculationFalse},
    {And, Or},
};

/// `order` is that of the field against the value.
bool satisfies(SearchOperation comparison, int order) {
    switch (comparison) {
        case Greater: return order > 0;
        case GreaterOrEqual: return order >= 0;
        case Less: return order < 0;
        case LessOrEqual: return order <= 0;
        case NotEqual: return order != 0;
        default: return order == 0;
    }
}

/// The whole value as an index would have it: a presence byte, then the stored bytes. Null is a zero byte alone.
void writeKeyForm(const Value& value, StorageCode code, std::vector<uint8_t>& form) {
    if (value.isNull()) return form.assign(1, 0);
    form.resize(value.storedFieldLength(code, true));
    value.toStoredField(code, true, form);
}

/// Text and binary cells that lie within the row are lent, not copied.
Value storedValueOf(RecordContext& context, const ItemRef& item) {
    Value value;
    context.getItemValue(item, DataType::AsStored, kNoSubtype, value);
    return value;
}

}  // namespace

std::optional<SearchOperation> complementOf(SearchOperation operation) {
    for (const auto& [one, other] : kComplements) {
        if (operation == one) return other;
        if (operation == other) return one;
    }
    return std::nullopt;
}

bool SearchTerm::isComparison() const {
    // Relies on the order of SearchOperation: the other comparisons lie from Greater to NotEqual,
    // while Equal is tested by itself.
    return (operation >= Greater && operation <= NotEqual) || operation == Equal;
}

// Says the same from the other side: "item is child of other" becomes "other is parent of item".
// The new operation is worked out before the swap, while both classes are still in their old
// places.
void SearchTerm::exchangeClasses() {
    const bool positive = operation == ChildOf || operation == ParentOf;
    operation = itemIsChild() ? (positive ? ParentOf : NotParentOf) : (positive ? ChildOf : NotChildOf);
    std::swap(item, otherClass);
}

void SearchTerm::setValue(Value newValue) {
    newValue.makeOwned();
    if (isComparison()) {
        if (type.type == DataType::Date) newValue.convertTo(type.type, type.subtype);
        // Comes before the value is moved away below. testComparison() reads this form rather than
        // the value.
        writeKeyForm(newValue, storageOf(type), keyForm);
    }
    value = std::move(newValue);
}

Value SearchTerm::calculate(RecordContext& context) const {
    Value result;
    evaluator().evaluateParameter(context, item.scope(), calculation(), result);
    result.makeOwned();
    return result;
}

bool SearchTerm::matches(RecordContext& context) const {
    if (isConnection()) return testConnection(context);
    if (isComparison()) return testComparison(context);
    switch (operation) {
        case Always:
        case True: return true;
        case Like:
        case NotLike:
        case Contains:
        case BeginsWith: return testText(context);
        case IsNull:
        // An empty item counts as null.
        case NotNull: return (item.isEmpty() || storedValueOf(context, item).isNull()) == (operation == IsNull);
        case NoRecord:
        case HasRecord: {
            const RecordBuffer* buffer = context.recordBuffer(item, {.load = true});
            // Sequence number 0 means that there is no record. Without a buffer both operations
            // hold, so the term rules nothing out.
            return !buffer || (buffer->sequenceNumber() == 0) == (operation == NoRecord);
        }
        case CalculationTrue:
        case CalculationFalse: return testCalculation(context) == (operation == CalculationTrue);
        default: return false;
    }
}

bool SearchTerm::testConnection(RecordContext& context) const {
    const int connection = context.connectionNumber(childClass(), parentClass());
    // Without a connection between the classes the negative operations fail too, whereas a missing
    // buffer below lets positive and negative ones pass alike.
    if (connection == 0) return false;
    RecordBuffer* child = context.recordBuffer(childClass(), {.load = true});
    const RecordBuffer* parentRecord = context.recordBuffer(parentClass(), {.load = true});
    if (!child || !parentRecord) return true;
    // The child's column holds the number of its parent: with 7 there and a parent numbered 7,
    // ChildOf and ParentOf hold and their complements fail.
    const bool connected = child->getAttribute(connectionColumn(connection)) == parentRecord->sequenceNumber();
    return connected == (operation == ChildOf || operation == ParentOf);
}

bool SearchTerm::testComparison(RecordContext& context) const {
    if (item.isEmpty()) return false;
    if (!value) {
        Value calculated = calculate(context);
        calculated.convertTo(type.type, type.subtype);
        Value field;
        context.getItemValue(item, type.type, type.subtype, field);
        return satisfies(operation, field.compare(calculated));
    }
    const RecordBuffer* buffer = context.recordBuffer(item);
    // An item without buffer, live object or list binding offers nothing to compare, so the term
    // rules nothing out.
    if (!buffer && !item.hasLiveObject() && !context.findListBinding(item)) return true;
    const SortOrder& order = buffer && buffer->fileClass() ? buffer->fileClass()->dataFile().sortOrder()
                                                           : context.client().server().nationalOrder();
    const Value field = storedValueOf(context, item);
    static std::vector<uint8_t> fieldForm;
    writeKeyForm(field, storageOf(type), fieldForm);
    return satisfies(operation, compareStoredValues(storageOf(type), true, fieldForm, keyForm, order));
}

bool SearchTerm::testText(RecordContext& context) const {
    if (item.isEmpty()) return false;
    // Held in a variable, like the two scratch strings, because the views taken below may point
    // into it and are used until the end.
    const Value calculated = value ? Value() : calculate(context);
    const Value field = storedValueOf(context, item);
    CountedString soughtScratch;
    CountedString fieldScratch;
    const std::string_view sought = (value ? *value : calculated).peekText(soughtScratch);
    const std::string_view text = field.peekText(fieldScratch);
    if (operation == Like || operation == NotLike) return matchPattern(sought, text) == (operation == Like);
    // An empty text would be found at the start of every field, so it is made to match none.
    if (sought.empty()) return false;
    return operation == BeginsWith ? text.starts_with(sought) : text.find(sought) != std::string_view::npos;
}

bool SearchTerm::testCalculation(RecordContext& context) const {
    const ParsedNumber number = value ? value->getNumberAndPlaces() : calculate(context).getNumberAndPlaces();
    // A number that is zero within the tolerance for its decimals counts as false.
    return signWithTolerance(number.value, number.decimals) != 0;
}

}  // namespace pardo
