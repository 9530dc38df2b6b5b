// RecordContext: reading and writing variables and fields.

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/ItemHooks.h"
#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/items/SystemItems.h"
#include "runtime/foundation/lists/ListBinding.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

constexpr int kLastNumberVariable = 60;
constexpr int kMaxIndirections = 20;
/// Spread the words of a scope over the kept places.
constexpr uintptr_t kPlaceMultiplier = 0x9E3779B1;
// Drops the low address bits, which are equal for all libraries that are aligned to 16 bytes and
// would not help to spread them.
constexpr int kPlaceAlignmentBits = 4;

/// "#1" to "#60".
bool isNumberVariable(const PlainItem& item) {
    return item_group::isSystem(item.group) && item.item >= 1 && item.item <= kLastNumberVariable;
}

/// The further group codes of the system class each ask for a number variable with other decimal places.
bool selectsPlaces(const PlainItem& item) {
    return isNumberVariable(item) && item.group != item_group::kSystem;
}

// The group must not be kSystem itself, which would give -1 and wrap to 255. The group after it
// means 0 places, and kSystem + 3 means 2.
uint8_t placesOf(int32_t group) {
    return group == item_group::kFloatingSystem ? kFloatingDecimals
                                                : static_cast<uint8_t>(group - item_group::kSystem - 1);
}

// A subtype that the caller gives wins, then the one that the group code selects, then the one
// stored with the column. The column's own subtype is not changed by reading.
void readNumberVariable(RecordBuffer& buffer, const PlainItem& item, DataType type, uint8_t subtype, Value& value) {
    if (subtype == kNoSubtype) {
        subtype = selectsPlaces(item) ? placesOf(item.group) : buffer.storedColumnType(item.item).subtype;
    }
    buffer.getCell(item.item, type == DataType::AsStored ? DataType::Number : type, subtype, value);
}

}  // namespace

// The newest binding is asked first, so an inner one hides an outer one that has the same column.
// Bindings without a list, at row 0 or shadowed are passed over, and a column that is not positive
// means that the search goes on.
std::optional<BoundCell> RecordContext::findListBinding(const ItemRef& item) const {
    for (auto newest = listBindings().rbegin(); newest != listBindings().rend(); ++newest) {
        const ListBinding& binding = **newest;
        if (!binding.list() || binding.row() == 0 || binding.isShadowed()) continue;
        int column = binding.list()->findColumnByItem(item);
        if (column == list_column::kCurrentLine && binding.rowIsCurrentLine()) column = list_column::kRowNumber;
        if (column > 0) return BoundCell{binding.list(), binding.row(), column};
    }
    return std::nullopt;
}

// Each scope and group has exactly one possible slot, and different ones may share it; the later
// then replaces the earlier. keptBuffer() therefore compares everything before it trusts a slot.
RecordContext::ItemPlace& RecordContext::placeSlot(const ItemScope& scope, int32_t group) {
    const auto library = reinterpret_cast<uintptr_t>(scope.library);
    // The shift binds tighter than the exclusive or, so it applies to the library address alone.
    // With all scope words zero, group 1 gives slot 49 and group 2 slot 34, the low six bits of
    // the products.
    const uintptr_t mixed = static_cast<uintptr_t>(group) * kPlaceMultiplier ^ scope.classWord ^
                            scope.methodWord * kPlaceMultiplier ^ library >> kPlaceAlignmentBits;
    return m_places[mixed % kKeptPlaces];
}

// The item number plays no part: one slot serves all variables of a scope and group. Items with a
// live object are refused, because a slot does not record the object.
RecordBuffer* RecordContext::keptBuffer(const ItemRef& item) {
    if (item.hasLiveObject()) return nullptr;
    const ItemScope& scope = item.scope();
    const int32_t group = item.groupCode();
    const ItemPlace& place = placeSlot(scope, group);
    // The count has to be compared before the buffer is touched, since after a change the pointer
    // may lead to a buffer that is gone.
    if (place.changeCount != item_places::changeCount() || place.group != group || place.dataFile != item.dataFile() ||
        !(place.scope == scope))
        return nullptr;
    // A buffer lives while the count stands; its home may still have become stale or moved to a data file.
    const RecordBuffer::Home& home = place.buffer->home();
    if (home.kind != ClassKind::MemoryOnly || home.stale || place.buffer->fileClass()) return nullptr;
    // recordBuffer() makes this context current, so the short way has to do it too.
    makeCurrent();
    return place.buffer;
}

// Accepts the same buffers as keptBuffer(). The count is read now, after the buffer was found or
// made, so changes noted on the way do not make the new entry void.
void RecordContext::keepBuffer(const ItemRef& item, RecordBuffer& buffer) {
    const RecordBuffer::Home& home = buffer.home();
    if (item.hasLiveObject() || home.kind != ClassKind::MemoryOnly || home.stale || buffer.fileClass()) return;
    placeSlot(item.scope(), item.groupCode()) = {item_places::changeCount(), item.scope(), item.groupCode(),
                                                 item.dataFile(), &buffer};
}

RecordBuffer* RecordContext::itemBuffer(const ItemRef& item, BufferOptions options) {
    // A buffer in memory only is the same whatever the options: none of them loads, copies or adapts it.
    if (RecordBuffer* kept = keptBuffer(item)) return kept;
    RecordBuffer* buffer = recordBuffer(item, options);
    // An unavailable class counts as having no buffer, which is why its fields read as empty and
    // ignore writes.
    if (!buffer || buffer->home().kind == ClassKind::Unavailable) return nullptr;
    keepBuffer(item, *buffer);
    return buffer;
}

TypeDesc RecordContext::getItemType(const ItemRef& item) {
    return typeOfItem(item, CellAccess::FollowReference);
}

TypeDesc RecordContext::getDeclaredType(const ItemRef& item) {
    return typeOfItem(item, CellAccess::Direct);
}

// The empty options leave a pending record unread, as the type does not depend on it. A list
// column that stands for the item decides the type before the item's own class does.
TypeDesc RecordContext::typeOfItem(const ItemRef& item, CellAccess access) {
    const std::optional<PlainItem> plain = item.resolvedParts();
    if (!plain) return itemHooks().objectType(item);
    if (const auto bound = findListBinding(item)) return bound->list->columnType(bound->column);
    if (plain->group == item_group::kConstants) return {DataType::Integer};
    RecordBuffer* buffer = itemBuffer(item, {});
    if (!buffer) return {};
    // Sets the decimal places that the group code selects before the type is read, so that the
    // answer shows them. This changes the column for later readers as well.
    if (selectsPlaces(*plain)) buffer->setColumnSubtype(plain->group, plain->item);
    return buffer->columnType(plain->item, access);
}

// The first source that has the item supplies the value: live object, constant, bound list cell,
// system item, hook, and last the buffer's cell. Every path but the constant's takes the requested
// type into account.
void RecordContext::getItemValue(const ItemRef& item, DataType type, uint8_t subtype, Value& value) {
    const std::optional<PlainItem> plain = item.resolvedParts();
    if (!plain) {
        itemHooks().getObjectValue(item, value);
        value.convertTo(type, subtype);
        return;
    }
    if (plain->group == item_group::kConstants) return value.setConstant(plain->item);
    if (const auto bound = findListBinding(item)) {
        return bound->list->getCellValue(bound->row, bound->column, type, subtype, value);
    }
    RecordBuffer* buffer = itemBuffer(item);
    if (!buffer) return value.setEmptyOfType(type, subtype);

    // Number variables live in cells of the buffer, so they are kept away from getSystemItem(). A
    // system item that it does not supply goes on to the branches below.
    const bool isSystemItem = item_group::isSystem(plain->group) && !isNumberVariable(*plain);
    if (isSystemItem && getSystemItem(plain->item, value)) {
        value.convertTo(type, subtype);
    } else if (itemHooks().overriddenValue(*plain, value)) {
        // What a hook supplies goes through the inbound map before it is converted to the
        // requested type; values from the buffer do not.
        inboundMap().convertValue(value);
        value.convertTo(type, subtype);
    } else if (isNumberVariable(*plain)) {
        readNumberVariable(*buffer, *plain, type, subtype, value);
    } else {
        buffer->getCell(plain->item, type, subtype, value);
    }
}

// Constants, system items and live objects are refused, as their values do not simply stand in a
// cell. List bindings are not looked at here: heldBuffer() refuses the place for as long as there
// are any.
bool RecordContext::findPlace(const ItemRef& item, KeptPlace& place) {
    const std::optional<PlainItem> plain = item.resolvedParts();
    if (item.hasLiveObject() || !plain || plain->item < 1 || plain->group == item_group::kConstants ||
        item_group::isSystem(plain->group))
        return false;
    RecordBuffer* buffer = itemBuffer(item);
    // itemBuffer() has just entered the buffer in its slot if it may be kept. Finding it there
    // again proves that it is memory-only, not stale and without a file class.
    if (!buffer || keptBuffer(item) != buffer) return false;
    place = {item_places::changeCount(), this, buffer, plain->group, plain->item};
    return true;
}

// Any list binding at all rules the place out, since a bound column might stand for the item. The
// count is compared before the row is used, because the row may no longer exist. The caller has to
// take the general way when this gives null.
inline RecordBuffer* RecordContext::heldBuffer(const KeptPlace& place) {
    if (place.changeCount != item_places::changeCount() || place.access != this || !listBindings().empty())
        return nullptr;
    auto* buffer = static_cast<RecordBuffer*>(place.row);
    const RecordBuffer::Home& home = buffer->home();
    if (home.kind != ClassKind::MemoryOnly || home.stale || buffer->fileClass()) return nullptr;
    makeCurrent();
    return buffer;
}

// False leaves `value` untouched. A hook's value is mapped as in getItemValue(), but stays in its
// own type because no type was asked for.
bool RecordContext::readKept(const KeptPlace& place, const ItemRef& item, Value& value) {
    RecordBuffer* buffer = heldBuffer(place);
    if (!buffer) return false;
    if (ItemHooks& hooks = itemHooks();
        hooks.interests().overridesValues &&
        hooks.overriddenValue(PlainItem{item.scope(), place.group, place.column}, value)) {
        inboundMap().convertValue(value);
        return true;
    }
    if (!buffer->readCurrentCell(place.column, value))
        buffer->getCell(place.column, DataType::AsStored, kNoSubtype, value);
    return true;
}

// storeScalar() gets the first try, and the payload is moved only when it declines. So `taken` may
// come back unchanged or emptied. As it is the same object as `value`, nothing may read `value`
// after the move.
inline bool RecordContext::storeKept(const KeptPlace& place, const ItemRef& item, const Value& value, Value* taken) {
    RecordBuffer* buffer = heldBuffer(place);
    if (!buffer) return false;
    if (!buffer->storeScalar(place.column, value)) {
        if (taken)
            buffer->setCell(place.column, std::move(*taken));
        else
            buffer->setCell(place.column, value);
    }
    notifyKeptChange(place, item);
    return true;
}

void RecordContext::notifyKeptChange(const KeptPlace& place, const ItemRef& item) {
    if (ItemHooks& hooks = itemHooks(); hooks.interests().watchesChanges && itemChangeNotification())
        hooks.notifyItemChanged(PlainItem{item.scope(), place.group, place.column});
}

bool RecordContext::writeKept(const KeptPlace& place, const ItemRef& item, const Value& value) {
    return storeKept(place, item, value, nullptr);
}

bool RecordContext::writeKeptTaking(const KeptPlace& place, const ItemRef& item, Value& value) {
    return storeKept(place, item, value, &value);
}

// False means that nothing was appended and that no change was reported, so the caller can still
// do the whole assignment in the general way.
bool RecordContext::appendKept(const KeptPlace& place, const ItemRef& item, std::string_view text) {
    RecordBuffer* buffer = heldBuffer(place);
    if (!buffer) return false;
    // Where another value stands in the item's place, con() starts from that value.
    if (ItemHooks& hooks = itemHooks(); hooks.interests().overridesValues) {
        Value standIn;
        if (hooks.overriddenValue(PlainItem{item.scope(), place.group, place.column}, standIn)) return false;
    }
    if (!buffer->appendToCell(place.column, text)) return false;
    notifyKeptChange(place, item);
    return true;
}

// Whoever holds the row reaches its cells without readKept() or notifyKeptChange(). It is
// therefore refused while a hook could replace values or has to hear of changes.
RowValue* RecordContext::holdRow(const KeptPlace& place) {
    const ItemHooks::Interests& interests = itemHooks().interests();
    if (interests.overridesValues || (interests.watchesChanges && itemChangeNotification())) return nullptr;
    return heldBuffer(place);
}

// Gives the hook's value just as it is, without the inbound map and the conversion that
// getItemValue() applies.
bool RecordContext::substitutedValue(const ItemRef& item, Value& value) {
    const std::optional<PlainItem> plain = item.resolvedParts();
    return plain && itemHooks().overriddenValue(*plain, value);
}

// This is the stored cell itself, so neither hooks nor getSystemItem() are asked and no change is
// reported. Null without a buffer.
Value* RecordContext::itemValuePointer(const ItemRef& item, bool markChanged) {
    if (const auto bound = findListBinding(item)) return bound->list->cellAt(bound->row, bound->column, markChanged);
    RecordBuffer* buffer = itemBuffer(item);
    return buffer ? buffer->cellValue(item.itemNumber(), markChanged) : nullptr;
}

// The empty options keep the lookup from loading the record, which would defeat the purpose.
// Whatever the key cannot answer falls through to getItemValue(), which loads it.
void RecordContext::getItemValueForKey(uint32_t indexNumber, const ItemRef& item, Value& value) {
    const RecordBuffer* buffer = itemBuffer(item, {});
    if (buffer && !buffer->isLoaded()) {
        const TypeDesc type = buffer->storedColumnType(item.itemNumber());
        if (type.type == DataType::Sequence) return value.setInt(buffer->sequenceNumber());
        if (const FileIndex* index = buffer->indexForNumber(indexNumber)) {
            const std::vector<KeyPart>& parts = index->key().parts();
            // An upper-case part, or one that does not cover the field, cannot give back the
            // stored value, so the record has to be read instead.
            const auto holder = std::ranges::find_if(parts, [&](const KeyPart& part) {
                return part.column == item.itemNumber() && !part.upperCase && part.coversField(type);
            });
            // Key parts are counted from 1: a match at position 0 is part 1. Without a match the
            // number is one past the last part, and the test that follows keeps it from being
            // used.
            const int part = static_cast<int>(holder - parts.begin()) + 1;
            if (holder != parts.end() && index->keyPartValue(buffer->address(), part, value)) {
                value.convertTo(type.type, type.subtype);
                return;
            }
        }
    }
    getItemValue(item, DataType::AsStored, kNoSubtype, value);
}

// Only writes that reach the buffer are reported at the end. Those to a live object or a bound
// list cell return before that, and without a buffer the value is dropped silently.
void RecordContext::setItemValue(const ItemRef& item, const Value& value) {
    const std::optional<PlainItem> plain = item.resolvedParts();
    if (!plain) return itemHooks().setObjectValue(item, value);
    if (const auto bound = findListBinding(item)) return bound->list->setCellAt(bound->row, bound->column, value);
    RecordBuffer* buffer = itemBuffer(item);
    if (!buffer) return;

    const int column = plain->item;
    if (isNumberVariable(*plain)) {
        // The places have to be set before the value is stored. For group kSystem + 3 the column
        // gets that group's 2 places, and the cell is then written directly with Precision::Keep.
        if (selectsPlaces(*plain)) buffer->setColumnSubtype(plain->group, column);
        // A system item that setSystemItem() does not take is stored in the buffer's cell like any
        // other field.
        buffer->setCell(column, value, CellAccess::Direct, Precision::Keep);
    } else if (!item_group::isSystem(plain->group) || !setSystemItem(column, buffer->storedColumnType(column), value)) {
        buffer->setCell(column, value);
    }
    if (itemChangeNotification()) itemHooks().notifyItemChanged(*plain);
}

// Nothing means that the item is no reference or has no buffer. A reference that names nothing
// still gives a target: an empty item in the scope of the field.
std::optional<ItemRef> RecordContext::indirectTarget(const ItemRef& item) {
    RecordBuffer* buffer = itemBuffer(item, {});
    if (!buffer) return std::nullopt;
    const DataType type = buffer->storedColumnType(item.itemNumber()).type;
    if (type != DataType::Reference && type != DataType::Object) return std::nullopt;
    ItemRef target = buffer->getColumnReference(item.itemNumber());
    if (target.isEmpty()) target.setScope(item.scope());
    return target;
}

bool RecordContext::isKnownDirect(const ItemRef& item) const {
    // The count covers changes to the class's definitions, which could turn the field into a
    // reference.
    if (item.hasLiveObject() || m_lastDirect.changeCount != item_places::changeCount()) return false;
    const PlainItem& known = m_lastDirect.item;
    return known.group == item.groupCode() && known.item == item.itemNumber() && known.scope == item.scope() &&
           m_lastDirect.dataFile == item.dataFile();
}

// For a reference to a second reference to a plain field, rounds 0 and 1 each move one step and
// round 2 finds no target, so the plain field is returned. A circle of references ends after 20
// steps with whatever item was reached, which is then still a reference.
ItemRef RecordContext::resolveIndirectItem(const ItemRef& item) {
    if (isKnownDirect(item)) return item;
    ItemRef reached = item;
    for (int level = 0; level < kMaxIndirections; ++level) {
        std::optional<ItemRef> target = indirectTarget(reached);
        if (!target) {
            // Only at level 0 is the item asked for the one without a target; further on it has
            // proved to be a reference. An item without a buffer is remembered too, until the
            // count moves.
            if (level == 0 && !item.hasLiveObject())
                m_lastDirect = {
                    item_places::changeCount(), {item.scope(), item.groupCode(), item.itemNumber()}, item.dataFile()};
            break;
        }
        reached = std::move(*target);
    }
    return reached;
}

bool RecordContext::setItemReference(const ItemRef& item, const ItemRef& target) {
    RecordBuffer* buffer = itemBuffer(item);
    // Unlike indirectTarget(), which follows both kinds, this refuses fields of type Object. The
    // stored type is asked for, so that it is the reference field itself that is tested.
    if (!buffer || buffer->storedColumnType(item.itemNumber()).type != DataType::Reference) return false;
    buffer->setColumnReference(item.itemNumber(), target);
    return true;
}

}  // namespace pardo
