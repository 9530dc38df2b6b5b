#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "runtime/foundation/core/Bytes.h"
#include "runtime/foundation/core/MaybeOwned.h"
#include "runtime/foundation/dates/DateFormat.h"
#include "runtime/foundation/formats/FormatKind.h"
#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/text/NumberText.h"
#include "runtime/foundation/values/Calculation.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/foundation/values/DataType.h"
#include "runtime/foundation/values/StorageCode.h"

namespace pardo {

class DefinitionList;
class ItemRef;
class ListValue;
class NotationObject;
class RowValue;
struct ItemScope;

/// Where a value's payload is. The kinds from MemoryBlock on are heap objects, which the value owns or borrows.
enum class StorageKind : uint16_t {
    Empty,
    Null,
    InlineScalar,
    InlineText,  ///< Short text in the value itself; in an ExtendedValue, any text of up to 255 bytes.
    ListCell,    ///< Borrowed from whatever a row holds in that column when the value is read.
    MemoryBlock,
    HeapText,
    ItemReference,
    List,
    Definitions,
    Row,
    Object,
};

/// The compact form in which a variable keeps its value between uses.
struct ValueSlot {
    DataType type = DataType::Untyped;
    uint8_t subtype = 0;
    MemHandle bytes;
};

/// The one data value of the runtime: every variable, field, cell, parameter and result passes through it. It has a
/// data type, a subtype and a payload, and converts freely between the types.
///
/// A copy owns all it holds. A value borrows only where a call says so (assignShared(), a lent object, a cell read
/// from a row); it then lasts only as long as its source stays unchanged, until makeOwned() ends the loan.
/// Views and references into a value last until it next changes. Conversions do not fail: what cannot be read gives
/// zero or empty and clears `*ok`. A lack of memory is the fatal error OutOfMemory.
class Value {
public:
    Value() = default;
    Value(const Value& other) { copyFrom(other); }
    /// Takes the payload as it is, so a borrowed one stays borrowed.
    Value(Value&& other) noexcept { moveFrom(other); }
    Value& operator=(const Value& other) {
        if (this != &other) copyFrom(other);
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) moveFrom(other);
        return *this;
    }
    ~Value() {
        if (m_owns) destroyPayload();
    }

    static Value ofInt(int32_t number);
    static Value ofNumber(double number, uint8_t places = kNoSubtype);
    static Value ofBoolean(bool truth);
    static Value ofDate(const DateTime& date, uint8_t format = kNoSubtype);
    static Value ofText(std::string_view text);
    static Value ofBinary(Bytes bytes);

    DataType type() const { return m_type; }
    uint8_t subtype() const { return m_subtype; }
    void setSubtype(uint8_t subtype) { m_subtype = subtype; }
    StorageKind storageKind() const { return m_kind; }
    bool ownsPayload() const { return m_owns; }
    bool isExtended() const { return m_caches != nullptr; }
    bool isNull() const { return m_kind == StorageKind::Null; }
    bool hasPayload() const { return m_kind > StorageKind::Null; }
    /// Null counts as empty; a stored 0 and a list without lines do not.
    bool isEmpty() const;
    bool isLongText() const { return m_type == DataType::Character && bytes().size() > CountedString::kMaxCapacity; }

    // Ownership.

    /// Back to untyped, unless the type is DataType::Ignored.
    void clear();
    /// Lets go of a heap payload, keeping the type.
    void releasePayload();
    void makeOwned() {
        if (m_kind >= StorageKind::ListCell && !m_owns) copyBorrowedPayload();
    }
    /// Copies the source, borrowing what it has on the heap.
    void assignShared(const Value& source);
    /// Copies an inline scalar's type, subtype and number, and no caches.
    void assignScalar(const Value& scalar) {
        start(scalar.m_type, scalar.m_subtype, StorageKind::InlineScalar);
        m_payload = scalar.m_payload;
    }
    /// An inline scalar whose caches have no say in what it is.
    bool isPlainScalar() const {
        return m_kind == StorageKind::InlineScalar && !hasValidTextCache() && !hasValidDateFormat();
    }
    /// Takes what the source owns, which leaves it empty, and copies what it borrows.
    void assignTakingOwnership(Value& source);
    void saveToSlot(ValueSlot& slot);
    void loadFromSlot(const ValueSlot& slot);

    // Setting. A subtype of kNoSubtype gives the type's default.

    /// DataType::AsStored stands for character here.
    void setEmptyOfType(DataType type, uint8_t subtype) { startWithoutPayload(type, subtype, StorageKind::Empty); }
    void setNull(DataType type, uint8_t subtype) { startWithoutPayload(type, subtype, StorageKind::Null); }
    void setEmptyOrNull(DataType type, uint8_t subtype, bool null) {
        startWithoutPayload(type, subtype, null ? StorageKind::Null : StorageKind::Empty);
    }
    void setInt(int32_t number);
    void setNumber(double number, uint8_t places = kNoSubtype);
    void setBoolean(BooleanState state, uint8_t subtype = kNoSubtype);
    void setDate(const DateTime& date, uint8_t format = kNoSubtype);
    void setConstant(int16_t constant);
    /// The first constant of the range that has this value, else the integer.
    void setConstantOrInt(ConstantRange range, int32_t number);

    /// Copies the payload of any type that is made of bytes. They may be part of the value itself.
    void setText(DataType type, Bytes bytes, uint8_t subtype = 0);
    void setText(std::string_view text, uint8_t subtype = 0) { setText(DataType::Character, asBytes(text), subtype); }
    void setEmptyText(DataType type, uint8_t subtype) { setText(type, {}, subtype); }
    /// Cuts character text, or lengthens it with zero bytes.
    void setTextLength(size_t length);
    void setHandle(DataType type, MaybeOwned<MemHandle> block, uint8_t subtype = 0);
    void setBorrowedText(const CountedString& text, uint8_t subtype = 0);
    void setListCell(DataType type, uint8_t subtype, const RowValue& row, int column);

    // The payload as bytes.

    /// The bytes of a scalar, text or block; nothing for a list, row or other object.
    Bytes bytes() const {
        return m_kind == StorageKind::InlineText && !m_caches
                   ? Bytes(m_payload.text.bytes.data(), m_payload.text.length)
                   : otherBytes();
    }
    /// The bytes of any payload. A list, definition list or notation object is replaced by its binary form.
    Bytes dataPointer();
    /// The length that dataPointer() would give, without changing the value.
    size_t dataLength() const;
    /// Copies as much of dataPointer() as fits and answers the count.
    size_t copyData(MutableBytes destination) { return copyBytes(dataPointer(), destination); }
    /// The bytes of a text or block, made the value's own so that they can be changed in place.
    MutableBytes mutableBytes();
    /// Makes the payload a memory block of the value's own. Move from the block to take it away.
    MemHandle& dataHandle();
    /// The same, and a value that held no block becomes binary.
    MemHandle& binaryHandle();
    /// Makes a boolean, date, number, integer or constant an inline scalar; empty and null become zero.
    void ensureInlineScalar();

    // Reading. These never change the value.

    int32_t getInt(bool* ok = nullptr) const {
        if (m_type != DataType::Integer || m_kind != StorageKind::InlineScalar) return convertedInt(ok);
        if (ok) *ok = true;
        return m_payload.integer;
    }
    double getNumber(bool* ok = nullptr) const {
        if (m_kind != StorageKind::InlineScalar || (m_type != DataType::Number && m_type != DataType::Integer))
            return getNumberAndPlaces(ok).value;
        if (ok) *ok = true;
        return m_type == DataType::Number ? m_payload.number : m_payload.integer;
    }
    ParsedNumber getNumberAndPlaces(bool* ok = nullptr) const;
    BooleanState getBoolean(bool* ok = nullptr) const {
        if (m_type != DataType::Boolean || m_kind != StorageKind::InlineScalar) return convertedBoolean(ok);
        if (ok) *ok = true;
        return m_payload.boolean;
    }
    /// Text and numbers are read under the given format number.
    DateTime getDate(uint8_t format = kNoSubtype, bool* ok = nullptr) const {
        if (m_type != DataType::Date || m_kind != StorageKind::InlineScalar) return convertedDate(format, ok);
        if (ok) *ok = true;
        return m_payload.date;
    }
    /// The constant of the range that the value is, names or equals.
    std::optional<int> constantNumberInRange(ConstantRange range) const;
    std::optional<int32_t> constantValue(ConstantRange range) const;

    /// Cut at 255 characters.
    CountedString toText(bool zeroGivesEmpty = false) const;
    /// The whole text: a character value's own bytes, anything else rendered into `scratch`.
    std::string_view peekText(CountedString& scratch, bool zeroGivesEmpty = false) const;
    /// Copies as much of the text as fits and answers the count.
    size_t copyText(MutableBytes destination, bool zeroGivesEmpty = false) const;
    /// The string that already holds the text, if there is one.
    const CountedString* countedText() const;

    /// -1, 0 or 1. Text against anything but a number compares as text, the rest as numbers within a tolerance.
    /// Two dates compare in all the fields that either shows, and an ExtendedValue keeps those in its format.
    int compare(const Value& other) const;

    // Changing the type. The result says whether the payload could be read as the new type.

    /// A null stays null. Untyped, binary and AsStored as the target change nothing.
    bool convertTo(DataType type, uint8_t subtype = kNoSubtype);
    void toCharacter(uint8_t subtype = kNoSubtype, bool zeroGivesEmpty = false);
    /// Gives an integer where that loses nothing and no decimal places are asked for.
    bool toNumber(uint8_t subtype = kNoSubtype);
    bool toInteger(uint8_t subtype = kNoSubtype);
    bool toDate(uint8_t subtype = kNoSubtype);
    bool toBoolean(uint8_t subtype = kNoSubtype);
    /// Turns a literal that was typed into the value into an integer if it is one, else into a floating number.
    void settleCachedText();

    // Text operations. Positions are 1-based, 0 meaning none.

    /// The text; a plain value of another type becomes character for it.
    std::string_view textPointer(bool zeroGivesEmpty = false);
    /// Makes the value hold its text, cut at 255, in a string of its own.
    CountedString& textBuffer(bool zeroGivesEmpty = false);
    /// Makes the value character text in a block of its own, with a zero byte behind it.
    MemHandle& textHandle(bool zeroGivesEmpty = false);
    void appendText(std::string_view text);
    void appendValueText(const Value& other);
    void keepSubstring(int32_t start, int32_t length);
    int32_t findChar(char character) const { return findText({&character, 1}); }
    int32_t findText(std::string_view sought) const;
    /// The position of this value's text inside the other's.
    int32_t findValueText(const Value& other) const;
    /// Tests the texts byte against byte over the length of this one: with `clipToOther` no byte of this text may lie
    /// below the other's, without it none of the other's below this one's.
    bool textNotBelow(const Value& other, bool clipToOther) const;
    /// Whether this is the text that stands for null.
    bool isMarkerText() const;

    // Renderings for windows and reports.

    struct DisplayText {
        CountedString text;
        bool changed = false;  ///< The text is not simply the value's own.
    };
    /// One line of at most `width` characters that says what the value is. A text that is cut ends in its full
    /// length, which is kept even where the width is too narrow for it.
    DisplayText toDisplayText(int width) const;
    /// The text shaped by a display format, or the plain text when the format is empty, invalid or does not apply.
    FormattedText toFormattedText(std::string_view format, FormatKind kind, bool zeroGivesEmpty = false) const;

    // The caches of an ExtendedValue. A plain value ignores these calls.

    /// A text that is shown in place of the value's own; a character value takes it as its text.
    void setTextCache(std::string_view text);
    bool hasValidTextCache() const { return m_caches && m_caches->textValid; }
    bool hasValidDateFormat() const { return m_caches && m_caches->dateFormatValid; }
    void invalidateTextCache();
    /// An empty text removes the format.
    void setDateFormat(std::string_view text);
    void clearDateFormat();
    void clearTextCaches() {
        if (m_caches) m_caches->textValid = m_caches->dateFormatValid = false;
    }
    /// The custom date format, else that of the format number.
    DateFormat dateFormatText(uint8_t format) const;

    // Lists, rows, objects and calculations. A null object gives an empty value of its type.

    void setList(MaybeOwned<ListValue> list);
    void setDefinitionList(MaybeOwned<DefinitionList> definitions);
    void setRow(MaybeOwned<RowValue> row);
    void setObject(MaybeOwned<NotationObject> object);
    void setItemReference(const ItemRef& reference);

    /// The object that the value holds just now, or null.
    ListValue* heldList() const { return heldAs<ListValue>(StorageKind::List); }
    DefinitionList* heldDefinitionList() const { return heldAs<DefinitionList>(StorageKind::Definitions); }
    RowValue* heldRow() const { return heldAs<RowValue>(StorageKind::Row); }
    NotationObject* heldObject() const { return heldAs<NotationObject>(StorageKind::Object); }
    ItemRef* heldItemReference() const { return heldAs<ItemRef>(StorageKind::ItemReference); }

    /// The object that the value holds. If it holds the binary form, that is unpacked first; anything else, and bytes
    /// that are no such form, are replaced by a new, empty object. Copy the result to get one of your own.
    ListValue& getList();
    DefinitionList& getDefinitionList();
    /// Null, and the value unchanged, where getDefinitionList() would make an empty one.
    DefinitionList* existingDefinitionList();
    RowValue& getRow();
    /// A row that has to be made gets these definitions.
    RowValue& getRowWithDefinitions(MaybeOwned<DefinitionList> definitions);
    NotationObject& asObject();

    void setCalculation(Calculation calculation);
    void setCalculationFromItemRef(const ItemRef& reference);
    void setShortReference(ShortReference reference);
    /// The tokens of a calculation; a short reference or an object is turned into tokens first.
    Calculation calculationCursor();
    /// The item that a calculation of a single reference, or an object, names; otherwise an empty reference.
    ItemRef toItemRef(const ItemScope& scope) const;

    // Stored fields; see docs/formats/stored-fields.md.

    /// Writes the value in the form of a storage code and answers the bytes used. Text and fixed forms are cut to the
    /// room; a list, row or other object that does not fit raises the fatal error ValueTooLarge.
    size_t toStoredField(StorageCode code, bool nullable, MutableBytes destination) const;
    /// The room that toStoredField() needs.
    size_t storedFieldLength(StorageCode code, bool nullable) const;
    /// A fixed form that is cut short is read as if filled up with zero bytes.
    void fromStoredField(StorageCode code, uint8_t subtype, bool nullable, Bytes field);

protected:
    struct Caches {
        CountedString text;
        DateFormat dateFormat;
        bool textValid = false;
        bool dateFormatValid = false;
    };

    void useCaches(Caches& caches) { m_caches = &caches; }

private:
    static constexpr size_t kInlineCapacity = 23;

    struct InlineText {
        std::array<uint8_t, kInlineCapacity> bytes;
        uint8_t length;
    };
    struct CellAddress {
        const RowValue* row;
        int column;
    };
    union Payload {
        Payload() : text() {}

        int32_t integer;
        double number;
        BooleanState boolean;
        DateTime date;
        ShortReference reference;
        InlineText text;
        CellAddress cell;
        void* object;
    };

    template <class T>
    T* heldAs(StorageKind kind) const {
        return m_kind == kind ? static_cast<T*>(m_payload.object) : nullptr;
    }
    template <class T>
    void hold(DataType type, uint8_t subtype, StorageKind kind, MaybeOwned<T> object) {
        const bool owned = object.isOwned();
        holdPointer(type, subtype, kind, object.release(), owned);
    }
    void holdPointer(DataType type, uint8_t subtype, StorageKind kind, void* object, bool owned);
    /// The inline payload, or the same read from a memory block; all zero for any other.
    Payload scalar() const;

    /// Drops the payload and the caches; the caller fills in the new payload.
    void start(DataType type, uint8_t subtype, StorageKind kind) {
        if (m_owns) destroyPayload();
        m_type = type;
        m_subtype = subtype;
        m_kind = kind;
        clearTextCaches();
    }
    void startWithoutPayload(DataType type, uint8_t subtype, StorageKind kind) {
        const bool asStored = type == DataType::AsStored;
        start(asStored ? DataType::Character : type, asStored ? 0 : subtype, kind);
    }
    void destroyPayload() noexcept;
    /// Moves an owned payload into the result, which keeps it alive while its replacement is made from it.
    Value detachPayload() noexcept;
    void copyBorrowedPayload();
    void copyFrom(const Value& source);
    void moveFrom(Value& source) noexcept {
        if (m_caches || source.m_caches || source.m_owns || m_owns) return moveWithHeapOrCaches(source);
        copyRecord(source);
    }
    void moveWithHeapOrCaches(Value& source) noexcept;
    void copyRecord(const Value& source) {
        m_payload = source.m_payload;
        m_type = source.m_type;
        m_subtype = source.m_subtype;
        m_kind = source.m_kind;
    }
    void copyRecordAndCaches(const Value& source);
    void copyCaches(const Caches& from);
    void movePayloadOutOfCache();
    bool sharesPayloadWith(const Value& other) const;
    void storeLongText(DataType type, Bytes bytes, uint8_t subtype);

    Bytes otherBytes() const;
    int32_t convertedInt(bool* ok) const;
    BooleanState convertedBoolean(bool* ok) const;
    DateTime convertedDate(uint8_t format, bool* ok) const;
    DateFields dateFields(uint8_t format) const;
    int compareDates(const Value& other) const;
    bool adoptsTypeAsIs(DataType type, uint8_t subtype);
    void takeSubtype(uint8_t subtype) {
        if (subtype != kNoSubtype) m_subtype = subtype;
    }
    bool holdsBinaryFormOf(DataType type) const;

    Payload m_payload;
    Caches* m_caches = nullptr;
    // Type and kind fill one word: every setter stores them together and every getter tests them together.
    DataType m_type = DataType::Untyped;
    StorageKind m_kind = StorageKind::Empty;
    uint8_t m_subtype = kNoSubtype;
    bool m_owns = false;
};

/// A value with room for 255 characters and a date format of its own, so that a field can show and edit its text,
/// and a calculation can give a result a display text, without the heap.
class ExtendedValue : public Value {
public:
    ExtendedValue() { useCaches(m_storage); }
    ExtendedValue(const Value& other) : ExtendedValue() { Value::operator=(other); }
    ExtendedValue(const ExtendedValue& other) : ExtendedValue(static_cast<const Value&>(other)) {}
    using Value::operator=;
    ExtendedValue& operator=(const ExtendedValue& other) {
        Value::operator=(other);
        return *this;
    }

private:
    Caches m_storage;
};

/// Reads "1", "0" or a text that begins like the true or the false text. An empty text is NotSet.
std::optional<BooleanState> parseBooleanText(std::string_view text);
/// The true text, the false text, or nothing.
std::string_view booleanText(BooleanState state);
bool isMarkerTextC(std::string_view text);

inline void Value::setInt(int32_t number) {
    start(DataType::Integer, 0, StorageKind::InlineScalar);
    m_payload.integer = number;
}

inline void Value::setNumber(double number, uint8_t places) {
    start(DataType::Number, places == kNoSubtype ? kFloatingDecimals : places & kDecimalsMask,
          StorageKind::InlineScalar);
    m_payload.number = number;
}

inline void Value::setBoolean(BooleanState state, uint8_t subtype) {
    start(DataType::Boolean, subtype == kNoSubtype ? 0 : subtype, StorageKind::InlineScalar);
    m_payload.boolean = state;
}

inline void Value::setDate(const DateTime& date, uint8_t format) {
    start(DataType::Date, format == kNoSubtype ? date_format::kDateAndTime : format, StorageKind::InlineScalar);
    m_payload.date = date;
}

inline void Value::setText(DataType type, Bytes bytes, uint8_t subtype) {
    if (subtype == kNoSubtype) subtype = 0;
    if (m_caches || m_owns || bytes.size() > kInlineCapacity) return storeLongText(type, bytes, subtype);
    start(type, subtype, bytes.empty() ? StorageKind::Empty : StorageKind::InlineText);
    m_payload.text.length = static_cast<uint8_t>(copyBytes(bytes, m_payload.text.bytes));
}

inline Value Value::ofInt(int32_t number) {
    Value value;
    value.setInt(number);
    return value;
}

inline Value Value::ofNumber(double number, uint8_t places) {
    Value value;
    value.setNumber(number, places);
    return value;
}

inline Value Value::ofBoolean(bool truth) {
    Value value;
    value.setBoolean(booleanState(truth));
    return value;
}

inline Value Value::ofDate(const DateTime& date, uint8_t format) {
    Value value;
    value.setDate(date, format);
    return value;
}

inline Value Value::ofText(std::string_view text) {
    Value value;
    value.setText(text);
    return value;
}

inline Value Value::ofBinary(Bytes bytes) {
    Value value;
    value.setText(DataType::Binary, bytes);
    return value;
}

}  // namespace pardo
