// Value: reading it as another type, changing its type, and comparing.

#include <algorithm>
#include <functional>

#include "platform/Ascii.h"
#include "runtime/foundation/dates/DateNumber.h"
#include "runtime/foundation/dates/DateText.h"
#include "runtime/foundation/items/NotationObject.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/values/Value.h"

namespace pardo {
namespace {

// Derives each reading of a value from its type and raw payload, and builds type changes and
// comparison on those readings. The inline getters of the class answer a matching inline scalar
// themselves and send the rest to the readers here, which lean on one another: a date or boolean
// can come from a number, a number from an integer. The conversions take their reading first and
// then call a setter, because the setter drops the old payload and caches. Readers report failure
// through an optional flag, while converters store zero and return false.
constexpr TextId kTrueText{700};
constexpr TextId kFalseText{701};

/// The result, or its type's zero; says which through `ok`.
template <class T>
T report(const std::optional<T>& result, bool* ok) {
    // Callers may pass null when they do not care whether the reading worked.
    if (ok) *ok = result.has_value();
    return result.value_or(T());
}

// For readings that cannot fail: it sends them through report() so that the flag is set in the
// same way.
template <class T>
T succeed(T result, bool* ok) {
    return report(std::optional(result), ok);
}

/// Unlike textToInt(), this does not take a lone sign or blank for 0.
std::optional<int32_t> integerOfText(std::string_view text) {
    // A single character has to be a digit: "7" goes on to textToInt(), while "-" is refused here.
    if (text.size() == 1 && !platform::ascii::isDigit(text.front())) return std::nullopt;
    return textToInt(text);
}

// The exact integer reading comes first; other text is read as a number and rounded, so "12.6"
// gives 13. Text that is neither gives nothing.
std::optional<int32_t> roundedIntegerOfText(std::string_view text) {
    if (const auto integer = integerOfText(text)) return integer;
    const std::optional<ParsedNumber> number = textToNumber(text);
    return number ? std::optional(roundToInt32(number->value)) : std::nullopt;
}

// The setters for empty and null values store the subtype as given, so kNoSubtype has to be
// replaced before they are called.
uint8_t orZero(uint8_t subtype) {
    return subtype == kNoSubtype ? 0 : subtype;
}

// A valid cached text makes a value of any type compare as character. Sequence becomes Integer
// here so that isNumeric() accepts it.
DataType comparedType(const Value& value) {
    if (value.hasValidTextCache()) return DataType::Character;
    return value.type() == DataType::Sequence ? DataType::Integer : value.type();
}

bool isNumeric(DataType type) {
    return type == DataType::Number || type == DataType::Integer;
}

/// No object comes first, then a blank one, then the others in the order of their paths.
int compareObjects(const Value& first, const Value& second) {
    // asObject() may unpack or replace what a value holds, so it is called on local values that
    // borrow the payload, and the const arguments stay unchanged.
    Value left;
    Value right;
    left.assignShared(first);
    right.assignShared(second);
    const bool hasLeft = left.heldObject() || !left.bytes().empty();
    const bool hasRight = right.heldObject() || !right.bytes().empty();
    // This must precede asObject(), which would make a new object where there is none. Absent
    // against present gives 0 - 1 = -1, and two absent ones are equal.
    if (!hasLeft || !hasRight) return hasLeft - hasRight;

    const NotationObject& a = left.asObject();
    const NotationObject& b = right.asObject();
    if (&a == &b || a.isSame(b)) return 0;
    if (a.isBlank() != b.isBlank()) return a.isBlank() ? -1 : 1;
    if (const int order = compareText(a.objectPath().text(), b.objectPath().text())) return order;
    // Different objects with equal paths still need an order other than 0. std::less is used
    // because the built-in < leaves the order of unrelated pointers unspecified.
    return std::less()(&a, &b) ? -1 : 1;
}

}  // namespace

std::optional<BooleanState> parseBooleanText(std::string_view text) {
    if (text.empty()) return BooleanState::NotSet;
    const auto beginsLike = [&](BooleanState state) {
        // Just the first character counts, so any text that starts like the true or false text is
        // accepted.
        return sameText(text.substr(0, 1), booleanText(state).substr(0, 1), true);
    };
    // The digits must be the whole text: "10" does not pass as "1". False is tested first and wins
    // if both texts begin alike.
    if (text == "0" || beginsLike(BooleanState::False)) return BooleanState::False;
    if (text == "1" || beginsLike(BooleanState::True)) return BooleanState::True;
    return std::nullopt;
}

std::string_view booleanText(BooleanState state) {
    if (state == BooleanState::True) return resourceText(kTrueText);
    return state == BooleanState::False ? resourceText(kFalseText) : std::string_view();
}

int32_t Value::convertedInt(bool* ok) const {
    // Text is the one case that can fail, and there report() overwrites this; the other cases
    // leave it true.
    if (ok) *ok = true;
    switch (m_type) {
        case DataType::Character: return report(roundedIntegerOfText(asText(bytes())), ok);
        // NotSet counts as 0, as False does.
        case DataType::Boolean: return scalar().boolean == BooleanState::True;
        case DataType::Date:
        case DataType::Number: return roundToInt32(getNumber());
        case DataType::Integer: return scalar().integer;
        // The payload is the number of the constant; the result is the value that the constant
        // stands for.
        case DataType::Constant: return constantValueOf(scalar().integer);
        case DataType::Object: return heldObject() ? !heldObject()->isBlank() : !bytes().empty();
        default: return m_kind == StorageKind::MemoryBlock && !bytes().empty();
    }
}

ParsedNumber Value::getNumberAndPlaces(bool* ok) const {
    switch (m_type) {
        case DataType::Character: return report(textToNumber(asText(bytes())), ok);
        case DataType::Date: return succeed(ParsedNumber{dateToNumber(scalar().date, dateFields(m_subtype))}, ok);
        case DataType::Number:
            // An empty or null number reports no decimal places, whatever its subtype says.
            return succeed(ParsedNumber{scalar().number, hasPayload() ? m_subtype & kDecimalsMask : 0}, ok);
        // convertedInt() calls back into getNumber() for dates and numbers. Both types therefore
        // need their own case above, or the two functions would call each other without end.
        default: return {static_cast<double>(getInt(ok))};
    }
}

BooleanState Value::convertedBoolean(bool* ok) const {
    switch (m_type) {
        case DataType::Character: return report(parseBooleanText(asText(bytes())), ok);
        case DataType::Boolean: return succeed(scalar().boolean, ok);
        case DataType::Number: return booleanState(signWithTolerance(getNumber(ok), 0) != 0);
        default: return booleanState(getInt(ok) != 0);
    }
}

DateTime Value::convertedDate(uint8_t format, bool* ok) const {
    // The format decides how text is parsed and which fields a number is taken to count, so the
    // default is settled before either.
    if (format == kNoSubtype) format = date_format::kDateAndTime;
    switch (m_type) {
        case DataType::Character: return report(parseDateText(asText(bytes()), format, dateFormatText(format)), ok);
        case DataType::Date: return succeed(scalar().date, ok);
        default: return numberToDate(getNumber(ok), dateFields(format));
    }
}

std::optional<int> Value::constantNumberInRange(ConstantRange range) const {
    if (m_type == DataType::Character) return findConstantByName(range, asText(bytes()));
    if (m_type == DataType::Constant) {
        const int constant = scalar().integer;
        // A range whose last is 0 accepts any constant; otherwise both ends belong to the range.
        const bool inRange = range.last == 0 || (constant >= range.first && constant <= range.last);
        return inRange ? std::optional(constant) : std::nullopt;
    }
    return findConstantByValue(range, getInt());
}

std::optional<int32_t> Value::constantValue(ConstantRange range) const {
    const std::optional<int> constant = constantNumberInRange(range);
    return constant ? std::optional(constantValueOf(*constant)) : std::nullopt;
}

bool Value::convertTo(DataType type, uint8_t subtype) {
    using enum DataType;
    if (type == AsStored) return true;
    // Null is handled before the readers, which would turn it into a zero. It takes the new type
    // and stays null.
    if (isNull()) {
        setNull(type, orZero(subtype));
        return true;
    }
    switch (type) {
        case Untyped:
        case Binary: return true;
        case Character: toCharacter(subtype); return true;
        case Boolean: return toBoolean(subtype);
        case Date: return toDate(subtype);
        case Sequence:
        case Integer: return toInteger(subtype);
        case Number: return toNumber(subtype);
        default: break;
    }
    // Binary bytes stay as they are, type included, when one of these types is asked for.
    const bool keepsBinary = type == Picture || type == Block36 || type == Block37;
    if (type == List && holdsBinaryFormOf(List)) {
        getList();
    } else if (m_type != type && !(keepsBinary && m_type == Binary)) {
        // There is no conversion to the remaining types: a value of another type loses its
        // content, and the result is still true.
        setEmptyOfType(type, orZero(subtype));
    }
    return true;
}

/// True, and the conversion done, for a value that has the type already or none at all.
bool Value::adoptsTypeAsIs(DataType type, uint8_t subtype) {
    // An untyped value becomes an empty one of the first type tried, so toNumber() makes it an
    // Integer, not a Number.
    if (m_type == DataType::Untyped) setEmptyOfType(type, type == DataType::Date ? date_format::kDateAndTime : 0);
    if (m_type != type) return false;
    takeSubtype(subtype);
    return true;
}

void Value::toCharacter(uint8_t subtype, bool zeroGivesEmpty) {
    // The cached text stands in for the value's own, so it is what the conversion keeps. Otherwise
    // toText() renders the value, cut at 255 characters.
    if (hasValidTextCache() && m_type != DataType::Character) return setText(m_caches->text, subtype);
    if (!adoptsTypeAsIs(DataType::Character, subtype)) setText(toText(zeroGivesEmpty), subtype);
}

bool Value::toNumber(uint8_t subtype) {
    if (adoptsTypeAsIs(DataType::Integer, subtype) || adoptsTypeAsIs(DataType::Number, subtype)) return true;
    if (m_type == DataType::Boolean || m_type == DataType::Constant) return toInteger(subtype);
    // With no places asked for, "12" becomes the integer 12; with a subtype of 2 it becomes a
    // Number.
    if (m_type == DataType::Character && orZero(subtype) == 0 && integerOfText(asText(bytes())))
        return toInteger(subtype);
    bool ok = true;
    const ParsedNumber number = getNumberAndPlaces(&ok);
    setNumber(number.value, static_cast<uint8_t>(number.decimals));
    // setNumber() stored the places found in the text, masked. A subtype that was asked for
    // replaces them unmasked, so this has to come after it.
    takeSubtype(subtype);
    return ok;
}

bool Value::toInteger(uint8_t subtype) {
    bool ok = true;
    if (!adoptsTypeAsIs(DataType::Integer, subtype)) setInt(getInt(&ok));
    // setInt() resets the subtype to 0, so the requested one is put back afterwards.
    takeSubtype(subtype);
    return ok;
}

bool Value::toDate(uint8_t subtype) {
    bool ok = true;
    // The subtype serves twice, as the format for reading the old content and as the format of the
    // new date. Unreadable content still leaves a date, with a zero payload.
    if (!adoptsTypeAsIs(DataType::Date, subtype)) setDate(getDate(subtype, &ok), subtype);
    return ok;
}

bool Value::toBoolean(uint8_t subtype) {
    bool ok = true;
    if (!adoptsTypeAsIs(DataType::Boolean, subtype)) setBoolean(getBoolean(&ok), subtype);
    return ok;
}

void Value::settleCachedText() {
    if (!hasValidTextCache() && m_kind != StorageKind::InlineText) {
        toNumber(kFloatingDecimals);
        return;
    }
    // The view points into the value itself, so each branch below finishes parsing before its
    // setter discards the text.
    const std::string_view text = hasValidTextCache() ? m_caches->text.view() : asText(bytes());
    if (const auto integer = integerOfText(text)) return setInt(*integer);
    // The number of places found is dropped and the value becomes floating; unreadable text gives
    // 0.
    setNumber(textToNumber(text).value_or(ParsedNumber()).value);
}

int Value::compareDates(const Value& other) const {
    const DateFields fields = dateFields(m_subtype) | other.dateFields(other.m_subtype);
    for (const Value* const side : {this, &other}) {
        if (!side->m_caches) continue;
        // This writes through the cache pointer although the method is const. Afterwards an
        // extended operand has a valid date format with the joint fields, so isPlainScalar() is
        // false for it.
        side->m_caches->dateFormat = side->dateFormatText(side->m_subtype);
        side->m_caches->dateFormat.setFields(fields);
        side->m_caches->dateFormatValid = true;
    }
    return signWithTolerance(dateToNumber(getDate(), fields) - dateToNumber(other.getDate(), fields), 0);
}

int Value::compare(const Value& other) const {
    // Comparing avoids the overflow that subtracting could cause, as with 2000000000 and
    // -2000000000. Cached texts are not consulted for two integers.
    if (m_type == DataType::Integer && other.m_type == DataType::Integer)
        return (getInt() > other.getInt()) - (getInt() < other.getInt());

    const DataType mine = comparedType(*this);
    const DataType theirs = comparedType(other);
    // Text against a number falls through to the numeric comparison, where unreadable text counts
    // as 0. Text against a boolean or date is compared with its rendered text.
    if ((mine == DataType::Character || theirs == DataType::Character) && !isNumeric(mine) && !isNumeric(theirs)) {
        CountedString myText;
        CountedString theirText;
        return compareText(peekText(myText), other.peekText(theirText));
    }
    if (mine == DataType::Date && theirs == DataType::Date) return compareDates(other);
    if (mine == DataType::Object && theirs == DataType::Object) return compareObjects(*this, other);

    const ParsedNumber first = getNumberAndPlaces();
    const ParsedNumber second = other.getNumberAndPlaces();
    // The side with more decimal places sets the tolerance: 1.5 with one place against 1.25 with
    // two is judged at two.
    return signWithTolerance(first.value - second.value, std::max(first.decimals, second.decimals));
}

}  // namespace pardo
