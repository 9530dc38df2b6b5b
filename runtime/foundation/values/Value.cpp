// Value: who owns the payload, and the payload as bytes.

#include "runtime/foundation/values/Value.h"

#include <algorithm>
#include <memory>

#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/lists/ListValue.h"

namespace pardo {
namespace {

// The payload is a plain void pointer, so T must be the type that belongs to the storage kind; a
// wrong pairing would run the wrong destructor.
template <class T>
void destroy(void* object) {
    std::default_delete<T>()(static_cast<T*>(object));
}

template <class T>
MaybeOwned<T> copyOf(const void* object) {
    return std::make_unique<T>(*static_cast<const T*>(object));
}

// 0 means that the type has no inline form that can be read as raw bytes. Sequence and Calculation
// are among these, and the functions below use the 0 to tell such types apart.
size_t scalarSize(DataType type) {
    switch (type) {
        case DataType::Boolean: return sizeof(BooleanState);
        case DataType::Date: return sizeof(DateTime);
        case DataType::Number: return sizeof(double);
        case DataType::Integer:
        case DataType::Constant: return sizeof(int32_t);
        default: return 0;
    }
}

// Relies on the order of StorageKind: the kinds from InlineText to HeapText must stay together.
bool isBytesKind(StorageKind kind) {
    return kind >= StorageKind::InlineText && kind <= StorageKind::HeapText;
}

}  // namespace

// For an owned payload only; releasePayload() checks that. The flag and the kind are reset before
// the destructor runs, so the value is already empty by then.
void Value::destroyPayload() noexcept {
    m_owns = false;
    switch (std::exchange(m_kind, StorageKind::Empty)) {
        case StorageKind::MemoryBlock: return destroy<MemHandle>(m_payload.object);
        case StorageKind::HeapText: return destroy<CountedString>(m_payload.object);
        case StorageKind::ItemReference: return destroy<ItemRef>(m_payload.object);
        case StorageKind::List: return destroy<ListValue>(m_payload.object);
        case StorageKind::Definitions: return destroy<DefinitionList>(m_payload.object);
        case StorageKind::Row: return destroy<RowValue>(m_payload.object);
        case StorageKind::Object: return destroy<NotationObject>(m_payload.object);
        default: return;
    }
}

// Turns a borrowed payload into a copy that the value owns. The subtype is saved and put back
// because some of the setters take none. Objects are cloned as a whole chain, and borrowed text or
// a list cell becomes text of its own.
void Value::copyBorrowedPayload() {
    const uint8_t subtype = m_subtype;
    const void* const object = m_payload.object;
    switch (m_kind) {
        case StorageKind::MemoryBlock: hold(m_type, subtype, m_kind, copyOf<MemHandle>(object)); break;
        case StorageKind::ItemReference: hold(m_type, subtype, m_kind, copyOf<ItemRef>(object)); break;
        case StorageKind::List: setList(copyOf<ListValue>(object)); break;
        case StorageKind::Definitions: setDefinitionList(copyOf<DefinitionList>(object)); break;
        case StorageKind::Row: setRow(copyOf<RowValue>(object)); break;
        case StorageKind::Object: setObject(heldObject()->cloneChain()); break;
        default: setText(m_type, bytes()); break;
    }
    m_subtype = subtype;
}

void Value::holdPointer(DataType type, uint8_t subtype, StorageKind kind, void* object, bool owned) {
    // Being lent the very object that it owns does not make a value let go of it.
    if (m_kind == kind && m_payload.object == object) owned |= std::exchange(m_owns, false);
    // A null object leaves the value Empty, whatever kind was asked for.
    start(type, subtype, object ? kind : StorageKind::Empty);
    m_payload.object = object;
    m_owns = owned;
}

// Hands an owned payload to a temporary value instead of destroying it. The caller keeps that
// value until it is done, so that a source lying inside the old payload, such as an item of a held
// list, stays readable. A borrowed payload is left in place and the result is empty.
Value Value::detachPayload() noexcept {
    Value holder;
    if (m_owns) {
        holder.copyRecord(*this);
        holder.m_owns = std::exchange(m_owns, false);
        m_kind = StorageKind::Empty;
    }
    return holder;
}

// Kinds below MemoryBlock hold no object pointer, so comparing theirs would mean nothing.
bool Value::sharesPayloadWith(const Value& other) const {
    return m_kind >= StorageKind::MemoryBlock && m_kind == other.m_kind && m_payload.object == other.m_payload.object;
}

void Value::copyRecordAndCaches(const Value& source) {
    // With caches, inline text lives in the cache and not in the record, so copying the record
    // alone would miss it or put it in the wrong place.
    if (source.m_kind == StorageKind::InlineText && (m_caches || source.m_caches)) {
        setText(source.m_type, source.bytes());
        m_subtype = source.m_subtype;
    } else {
        copyRecord(source);
        clearTextCaches();
    }
    if (m_caches && source.m_caches) copyCaches(*source.m_caches);
}

void Value::copyCaches(const Caches& from) {
    // Only what is valid is copied: an inline text is in place already, and a stale cache is never read.
    if (from.textValid && m_kind != StorageKind::InlineText) m_caches->text = from.text;
    m_caches->textValid = from.textValid;
    if (from.dateFormatValid) m_caches->dateFormat = from.dateFormat;
    m_caches->dateFormatValid = from.dateFormatValid;
}

// The record is copied first, which only shares the payload, and makeOwned() then clones it. The
// old payload lives until the end, as the source may be part of it.
void Value::copyFrom(const Value& source) {
    const Value previous = detachPayload();
    copyRecordAndCaches(source);
    makeOwned();
}

void Value::moveWithHeapOrCaches(Value& source) noexcept {
    // The value already owns what the source merely borrows, so there is nothing to move.
    if (m_owns && sharesPayloadWith(source)) return;
    const Value previous = detachPayload();
    copyRecordAndCaches(source);
    // A source that only borrows passes on the loan and stays as it is; an owning one gives up
    // ownership and is left Empty.
    if (!source.m_owns) return;
    m_owns = std::exchange(source.m_owns, false);
    source.m_kind = StorageKind::Empty;
}

// The value borrows the source's object, which must therefore outlive it. When both already share
// one object nothing is released, since that could destroy the very object to be borrowed.
void Value::assignShared(const Value& source) {
    if (this == &source || sharesPayloadWith(source)) return;
    releasePayload();
    copyRecordAndCaches(source);
}

void Value::assignTakingOwnership(Value& source) {
    if (this == &source) return makeOwned();
    // What the source owns or holds inline can be moved. Otherwise it only borrows, so a copy is
    // made, unless this value already owns that same object.
    if (source.m_owns || source.m_kind < StorageKind::ListCell) return moveFrom(source);
    if (!m_owns || !sharesPayloadWith(source)) copyFrom(source);
}

void Value::clear() {
    // An Ignored value keeps its type.
    if (m_type != DataType::Ignored) start(DataType::Untyped, kNoSubtype, StorageKind::Empty);
}

// Owned objects are destroyed and borrowed ones only forgotten. Kinds below MemoryBlock stay as
// they are, so callers set the new kind themselves.
void Value::releasePayload() {
    if (m_owns) destroyPayload();
    if (m_kind >= StorageKind::MemoryBlock) m_kind = StorageKind::Empty;
}

void Value::saveToSlot(ValueSlot& slot) {
    Value content;
    // The work is done on a borrowing copy, because dataPointer() turns lists, definitions and
    // objects into bytes and this value should keep its form.
    content.assignShared(*this);
    if (m_type == DataType::Constant) content.setInt(getInt());
    if (m_type == DataType::Calculation) content.calculationCursor();
    content.ensureInlineScalar();
    const Bytes payload = m_type == DataType::Untyped ? Bytes() : content.dataPointer();
    slot = {m_type, m_subtype, MemHandle(payload)};
}

void Value::loadFromSlot(const ValueSlot& slot) {
    // Both were saved as integers. Left as a Sequence, the bytes would be taken for text below,
    // since scalarSize() is 0 for that type.
    const bool isInteger = slot.type == DataType::Sequence || slot.type == DataType::Constant;
    const DataType type = isInteger ? DataType::Integer : slot.type;
    if (slot.bytes.empty() || type == DataType::Untyped) return setEmptyOfType(type, slot.subtype);
    if (scalarSize(type) == 0) return setText(type, slot.bytes.bytes(), slot.subtype);
    // The bytes pass through a memory block so that ensureInlineScalar() can check their length
    // and rebuild the scalar.
    setHandle(type, std::make_unique<MemHandle>(slot.bytes), slot.subtype);
    ensureInlineScalar();
}

void Value::setConstant(int16_t constant) {
    // setInt() comes first, as it sets a type of its own.
    setInt(constant);
    m_type = DataType::Constant;
}

void Value::setConstantOrInt(ConstantRange range, int32_t number) {
    if (const auto constant = findConstantByValue(range, number)) return setConstant(static_cast<int16_t>(*constant));
    setInt(number);
}

// Picks the place by size: a memory block above the capacity of a CountedString, otherwise the
// cache if there is one, then the inline bytes, then a heap string. An owned block or string is
// reused. The bytes may lie in the current payload, so each path copies them before that is let
// go.
void Value::storeLongText(DataType type, Bytes bytes, uint8_t subtype) {
    if (bytes.size() > CountedString::kMaxCapacity) {
        MemHandle* const own = m_owns ? heldAs<MemHandle>(StorageKind::MemoryBlock) : nullptr;
        if (!own) return setHandle(type, std::make_unique<MemHandle>(bytes), subtype);
        own->assign(bytes);
        // Lending the value its own block changes type and subtype only; holdPointer() keeps the
        // ownership.
        setHandle(type, *own, subtype);
    } else if (m_caches) {
        m_caches->text = asText(bytes);
        start(type, subtype, StorageKind::InlineText);
        // For other types these bytes are the payload but not the value's text, so the cache must
        // not answer for them.
        m_caches->textValid = type == DataType::Character;
    } else if (bytes.size() <= kInlineCapacity) {
        const Value previous = detachPayload();
        setText(type, bytes, subtype);
    } else if (CountedString* const own = m_owns ? heldAs<CountedString>(StorageKind::HeapText) : nullptr) {
        *own = asText(bytes);
        hold<CountedString>(type, subtype, StorageKind::HeapText, *own);
    } else {
        hold<CountedString>(type, subtype, StorageKind::HeapText, std::make_unique<CountedString>(asText(bytes)));
    }
}

// Counts bytes. Longer text is filled up with zero bytes, and values that are not Character are
// left alone.
void Value::setTextLength(size_t length) {
    if (m_type != DataType::Character) return;
    const Bytes text = bytes();
    if (length <= text.size()) return setText(m_type, text.first(length), m_subtype);
    appendText(std::string(length - text.size(), '\0'));
}

void Value::setHandle(DataType type, MaybeOwned<MemHandle> block, uint8_t subtype) {
    hold(type, subtype == kNoSubtype ? 0 : subtype, StorageKind::MemoryBlock, std::move(block));
}

void Value::setBorrowedText(const CountedString& text, uint8_t subtype) {
    // Nothing is ever written through a payload that is only borrowed.
    hold<CountedString>(DataType::Character, subtype, StorageKind::HeapText, const_cast<CountedString&>(text));
}

// Only the row's address and the column are kept, so the row must outlive this value or the value
// must be made to own its content first.
void Value::setListCell(DataType type, uint8_t subtype, const RowValue& row, int column) {
    start(type, subtype, StorageKind::ListCell);
    m_payload.cell = {&row, column};
}

bool Value::isEmpty() const {
    switch (m_kind) {
        case StorageKind::InlineScalar: break;
        case StorageKind::ItemReference: return heldItemReference()->isEmpty();
        // A list counts as content even without rows.
        case StorageKind::List: return false;
        case StorageKind::Definitions: return heldDefinitionList()->count() == 0;
        case StorageKind::Row: return heldRow()->packedLength() == 0;
        case StorageKind::Object: return heldObject()->isBlankChain();
        default: return bytes().empty();
    }
    switch (m_type) {
        case DataType::Date: return m_payload.date.isEmpty();
        case DataType::Calculation: return m_payload.reference.group == 0 && m_payload.reference.item == 0;
        case DataType::Constant: return m_payload.integer == 0;
        // Numbers, integers and booleans are never empty, so 0 and false count as content.
        default: return scalarSize(m_type) == 0;
    }
}

Bytes Value::otherBytes() const {
    switch (m_kind) {
        case StorageKind::InlineScalar: return {reinterpret_cast<const uint8_t*>(&m_payload), scalarSize(m_type)};
        // The text is taken from the cache, so m_caches must be set when this case is reached.
        case StorageKind::InlineText: return asBytes(m_caches->text);
        case StorageKind::ListCell: {
            const PackedCell cell = m_payload.cell.row->cellSpan(m_payload.cell.column);
            // A cell of class Apart does not have its content in the packed row, so there are no
            // bytes to show.
            return cell.cellClass == CellClass::Apart ? Bytes() : cell.data;
        }
        case StorageKind::MemoryBlock: return heldAs<MemHandle>(m_kind)->bytes();
        case StorageKind::HeapText: return asBytes(*heldAs<CountedString>(m_kind));
        default: return {};
    }
}

// Gives the content as one run of bytes, at a price: a list, definitions or an object is replaced
// by its bytes for good. A row keeps its form, but saveRow() must run before packedData() so that
// the packed form is current.
Bytes Value::dataPointer() {
    if (RowValue* const row = heldRow()) {
        row->saveRow();
        return row->packedData();
    }
    if (ListValue* const list = heldList()) {
        setHandle(m_type, std::make_unique<MemHandle>(list->toBinary()), m_subtype);
    } else if (const DefinitionList* const definitions = heldDefinitionList()) {
        setHandle(m_type, std::make_unique<MemHandle>(definitions->toBinary()), m_subtype);
    } else if (const NotationObject* const object = heldObject()) {
        setText(m_type, object->objectPath().bytes(), m_subtype);
    }
    return bytes();
}

// Measures what dataPointer() would give without converting the value.
size_t Value::dataLength() const {
    switch (m_kind) {
        case StorageKind::List: return heldList()->binarySize();
        case StorageKind::Definitions: return heldDefinitionList()->binarySize();
        case StorageKind::Row: return heldRow()->saveRow();
        case StorageKind::Object: return heldObject()->objectPath().size();
        default: return bytes().size();
    }
}

MutableBytes Value::mutableBytes() {
    if (!isBytesKind(m_kind)) return {};
    // Must come before bytes(): it may replace the payload, and writing into a borrowed one would
    // change someone else's data.
    makeOwned();
    const Bytes own = bytes();
    return {const_cast<uint8_t*>(own.data()), own.size()};
}

MemHandle& Value::dataHandle() {
    if (m_kind != StorageKind::MemoryBlock) {
        const Bytes payload = dataPointer();
        // Lists and definitions have become blocks by now; text, scalars and rows have not and are
        // copied into one.
        if (m_kind != StorageKind::MemoryBlock) setHandle(m_type, std::make_unique<MemHandle>(payload), m_subtype);
    }
    makeOwned();
    return *heldAs<MemHandle>(StorageKind::MemoryBlock);
}

MemHandle& Value::binaryHandle() {
    const bool heldBlock = m_kind == StorageKind::MemoryBlock;
    MemHandle& block = dataHandle();
    // Content that had to be converted is no longer of its former type, while a block held from
    // the start keeps its type.
    if (!heldBlock) m_type = DataType::Binary;
    return block;
}

Value::Payload Value::scalar() const {
    if (m_kind == StorageKind::InlineScalar) return m_payload;
    Payload payload;
    const size_t size = scalarSize(m_type);
    // Too few bytes give a default payload instead of a partly filled one.
    if (m_kind != StorageKind::MemoryBlock || bytes().size() < size) return payload;

    const MutableBytes raw(payload.text.bytes.data(), size);
    copyBytes(bytes(), raw);
    if (m_type == DataType::Date) {
        // The block may hold any byte, but a bool must be 0 or 1. The loop runs to the end of
        // DateTime, so only flags may follow hasDate there.
        for (uint8_t& flag : raw.subspan(offsetof(DateTime, hasDate))) flag = flag != 0;
    }
    return payload;
}

void Value::ensureInlineScalar() {
    if (m_kind == StorageKind::InlineScalar || scalarSize(m_type) == 0) return;
    // Read before the release, since the bytes may be in the block that goes away.
    const Payload payload = scalar();
    releasePayload();
    m_payload = payload;
    m_kind = StorageKind::InlineScalar;
}

void Value::movePayloadOutOfCache() {
    if (m_kind != StorageKind::InlineText) return;
    hold<CountedString>(m_type, m_subtype, StorageKind::HeapText, std::make_unique<CountedString>(m_caches->text));
}

void Value::setTextCache(std::string_view text) {
    if (!m_caches) return;
    // Copied first, because the text may point into the payload or cache that is replaced below.
    const CountedString cached(text);
    if (m_type == DataType::Character) {
        releasePayload();
        m_kind = StorageKind::InlineText;
    } else {
        // A payload that lives in the cache has to move to the heap before its place is
        // overwritten.
        movePayloadOutOfCache();
    }
    m_caches->text = cached;
    m_caches->textValid = true;
}

void Value::invalidateTextCache() {
    if (m_caches) m_caches->textValid = false;
}

void Value::setDateFormat(std::string_view text) {
    if (!m_caches) return;
    m_caches->dateFormat = DateFormat(text);
    // An empty text means no format of its own, so the format number decides again.
    m_caches->dateFormatValid = !text.empty();
}

void Value::clearDateFormat() {
    if (m_caches) m_caches->dateFormatValid = false;
}

DateFormat Value::dateFormatText(uint8_t format) const {
    // A format set on the value wins over the number asked for. dateFields() keeps the same order,
    // so the two agree.
    if (m_caches && m_caches->dateFormatValid) return m_caches->dateFormat;
    return dateFormatOfNumber(format == kNoSubtype ? date_format::kDateAndTime : format);
}

DateFields Value::dateFields(uint8_t format) const {
    if (m_caches && m_caches->dateFormatValid) return m_caches->dateFormat.fields();
    return dateFieldsOfNumber(format == kNoSubtype ? date_format::kDateAndTime : format);
}

}  // namespace pardo
