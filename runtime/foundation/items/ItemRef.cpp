/*
 * Keeps, compares and converts references that are either plain numbers or backed by a live
 * notation object. Questions about group and number go through resolvedParts(), which asks the
 * object while it lives and uses m_plain otherwise; an empty answer therefore proves that an
 * object is live, and makePlain() and appendTokens() dereference it on that ground. setObject()
 * and dropObject() keep the handle and the owned object in step. For storage a reference becomes a
 * two-byte token, a seven-byte token or a lead byte with a path, and readTokens() reverses this.
 */
#include "runtime/foundation/items/ItemRef.h"

#include <array>

#include "runtime/foundation/items/ItemAccess.h"

namespace pardo {
namespace {

// The flags with which each kind of operation asks a notation object for its plain item.
constexpr ResolveFlags kWhenChanging{true, false};
constexpr ResolveFlags kWhenReading{false, true};
constexpr ResolveFlags kWhenWriting{true, true};

// The first byte of a token.
constexpr uint8_t kPathLead = 126;
constexpr uint8_t kLongLead = 127;
// The group is added to this, so groups 0 to 127 fill the lead bytes 128 to 255 and leave 126 and
// 127 free for the other two forms.
constexpr uint8_t kShortLead = 128;

constexpr size_t kShortLength = 2;
constexpr size_t kLongLength = 7;
constexpr size_t kLongGroupOffset = 1;
constexpr size_t kLongItemOffset = 5;
constexpr int16_t kPlaceholderItem = 255;

// Group 125 with item 3 gives the bytes 253 and 3. Group 300 with item 1 is too large for that
// form and gives 127, 0, 0, 1, 44, 0, 1.
void appendPlainToken(const PlainItem& plain, MemHandle& tokens) {
    if (plain.fitsTwoBytes()) {
        const uint8_t token[] = {static_cast<uint8_t>(kShortLead + plain.group), static_cast<uint8_t>(plain.item)};
        return tokens.append(token);
    }
    std::array<uint8_t, kLongLength> token{kLongLead};
    storeBig<int32_t>(token, kLongGroupOffset, plain.group);
    storeBig<int16_t>(token, kLongItemOffset, plain.item);
    tokens.append(token);
}

/// Whether two items of one group are tied to the same things.
bool sameWithinGroup(int32_t group, const ItemRef& first, const ItemRef& second) {
    using namespace item_group;
    if (group == kNone || group == kSystem || group == kConstants) return true;
    if (group >= kLibraryVariables && group <= kLocalVariables)
        return scopeContainsGroup(first.scope(), second.scope(), group);
    return first.scope().library == second.scope().library && first.dataFile() == second.dataFile();
}

bool samePlainItem(const ItemRef& first, const ItemRef& second, bool strict) {
    const int32_t group = first.groupCode();
    const int32_t otherGroup = second.groupCode();
    // With unequal numbers two references match only when both are empty, as the number of an
    // empty one means nothing.
    if (first.itemNumber() != second.itemNumber()) return group == item_group::kNone && otherGroup == item_group::kNone;
    if (group == otherGroup) return sameWithinGroup(group, first, second);
    // Item 5 of group 100 and item 5 of group 124 match here, but not when strict.
    return !strict && item_group::isSystem(group) && item_group::isSystem(otherGroup);
}

}  // namespace

void ItemRef::assign(const ItemRef& other) {
    if (this == &other) return;
    if (!other.hasLiveObject() && !hasLiveObject()) {
        m_plain = other.m_plain;
        m_dataFile = other.m_dataFile;
        return;
    }
    MaybeOwned<NotationObject> object;
    if (other.m_ownedObject) {
        object = other.m_ownedObject->cloneChain();
    } else if (other.hasLiveObject()) {
        object = *other.liveObject();
    }
    m_plain = other.m_plain;
    m_dataFile = other.m_dataFile;
    setObject(m_plain.scope, std::move(object));
}

void ItemRef::clear() {
    *this = ItemRef(scope(), item_group::kNone, 0);
}

void ItemRef::dropObject() {
    m_object = {};
    m_ownedObject.reset();
}

// A null object makes the reference plain. The group and number in m_plain stay as they were, and
// count again should a borrowed object be destroyed.
void ItemRef::setObject(const ItemScope& scope, MaybeOwned<NotationObject> object) {
    m_plain.scope = scope;
    if (!object) return dropObject();
    m_object = Handle(*object);
    // When the object is the one already owned, a reset would destroy it while m_object still
    // refers to it.
    if (object.get() != m_ownedObject.get()) m_ownedObject.reset(object.isOwned() ? object.release() : nullptr);
}

void ItemRef::ownObject() {
    if (hasLiveObject() && !m_ownedObject) setObject(scope(), liveObject()->cloneChain());
}

MaybeOwned<NotationObject> ItemRef::objectFor() const {
    if (hasLiveObject()) return *liveObject();
    return notation().newItemForReference(m_plain);
}

std::optional<PlainItem> ItemRef::resolvedParts(ResolveFlags flags) const {
    const NotationObject* const object = liveObject();
    return object ? object->dataReference(flags, scope()) : m_plain;
}

/// Makes the reference plain, and empty if its object is no variable or field.
void ItemRef::settle() {
    m_plain = resolvedParts(kWhenChanging).value_or(PlainItem{scope()});
    dropObject();
}

// While an object is live it answers for the group, and a number written to m_plain would go
// unseen.
void ItemRef::setGroupCode(int32_t group) {
    settle();
    m_plain.group = group;
}

void ItemRef::setItemNumber(int16_t item) {
    settle();
    m_plain.item = item;
}

bool ItemRef::isEmpty() const {
    return hasLiveObject() ? liveObject()->isBlankChain() : m_plain.group == item_group::kNone;
}

bool ItemRef::isFileField() const {
    const std::optional<PlainItem> plain = resolvedParts(kWhenChanging);
    return plain && item_group::isSystem(plain->group);
}

bool ItemRef::makePlain(ResolveFlags flags, bool tryTarget) {
    std::optional<PlainItem> plain = resolvedParts(flags);
    if (!plain && tryTarget) {
        // An empty answer means that liveObject() is not null. Nothing is stored until a plain
        // item is found, so an error raised while finding the target leaves the reference intact.
        if (const auto target = liveObject()->targetItem(scope())) plain = target->dataReference(flags, scope());
    }
    if (!plain) return false;
    m_plain = *plain;
    dropObject();
    return true;
}

std::optional<ItemRef> ItemRef::copyResolved(ResolveFlags flags) const {
    const std::optional<PlainItem> plain = resolvedParts(flags);
    if (!plain) return std::nullopt;
    return ItemRef(plain->scope, plain->group, plain->item, m_dataFile);
}

bool ItemRef::extendPath(const ItemScope& scope) {
    if (isEmpty()) *this = ItemRef(scope, item_group::kNone, 0);
    // The path grows on a clone, so a refusal leaves the present object untouched; a reference
    // that was empty keeps the new scope even then.
    std::unique_ptr<NotationObject> path = objectFor()->cloneChain();
    if (!notation().extendNotationPath(path, this->scope())) return false;
    setObject(this->scope(), std::move(path));
    return true;
}

bool ItemRef::sameItem(const ItemRef& other, bool strict) const {
    if (hasLiveObject() && other.hasLiveObject()) return liveObject()->isSame(*other.liveObject());
    // Swaps the two sides so that the code below has to resolve only the other one; the second
    // call goes no deeper, as its own side is plain.
    if (hasLiveObject()) return other.sameItem(*this, false);
    if (!other.hasLiveObject()) return samePlainItem(*this, other, strict);
    const std::optional<ItemRef> resolved = other.copyResolved(kWhenWriting);
    // An object that is no variable or field can equal a plain reference only if both are empty.
    return resolved ? samePlainItem(*this, *resolved, strict) : isEmpty() && other.isEmpty();
}

bool ItemRef::scopeMatches(int32_t group, const ItemRef& other, int32_t otherGroup) const {
    if (item_group::isSystem(group) && item_group::isSystem(otherGroup)) return true;
    return group == otherGroup && (group == item_group::kNone || scopeContainsGroup(scope(), other.scope(), group));
}

bool ItemRef::appendTokens(MemHandle& tokens) const {
    // A path is written only for what cannot be resolved; an object that stands for a variable or
    // field is stored as its numbers.
    if (const std::optional<PlainItem> plain = resolvedParts(kWhenWriting)) {
        appendPlainToken(*plain, tokens);
        return true;
    }
    const MemHandle path = liveObject()->objectPath();
    if (path.empty()) return false;
    tokens.append({&kPathLead, 1});
    tokens.append(path.bytes());
    return true;
}

size_t ItemRef::writeTokens(MutableBytes destination) const {
    MemHandle tokens;
    return appendTokens(tokens) && tokens.size() <= destination.size() ? copyBytes(tokens.bytes(), destination) : 0;
}

/// Takes an object that was just read, unless a plain reference says the same.
void ItemRef::adoptPath(MaybeOwned<NotationObject> object) {
    setObject(scope(), std::move(object));
    makePlain(kWhenReading, false);
}

size_t ItemRef::readPath(Bytes path, bool borrow, bool* lentFixed) {
    if (lentFixed) *lentFixed = false;
    if (borrow) {
        // A kept path to a variable or field stands for that item while the notation keeps it, so the reference
        // takes the item and leaves the path where it is.
        if (Notation::KeptPath kept = notation().keptObjectPath(scope(), path); kept.object && kept.plain) {
            m_plain = *kept.plain;
            if (lentFixed) *lentFixed = kept.fixed;
            return 1 + kept.length;
        }
    }
    Notation::Path read = notation().readObjectPath(scope(), path);
    if (!read.object) return 0;
    adoptPath(std::move(read.object));
    return 1 + read.length;
}

size_t ItemRef::readTokens(const ItemScope& scope, Bytes tokens, bool borrow, bool* lentFixed) {
    if (tokens.empty() || tokens.front() < kPathLead) return 0;
    const uint8_t lead = tokens.front();
    if (lead == kPathLead) {
        *this = ItemRef(scope, item_group::kNone, 0);
        return readPath(tokens.subspan(1), borrow, lentFixed);
    }
    const size_t length = lead == kLongLead ? kLongLength : kShortLength;
    if (tokens.size() < length) {
        *this = ItemRef(scope, item_group::kSystem, kPlaceholderItem);
        return 0;
    }
    *this = lead == kLongLead
                ? ItemRef(scope, loadBig<int32_t>(tokens, kLongGroupOffset), loadBig<int16_t>(tokens, kLongItemOffset))
                : ItemRef(scope, lead - kShortLead, tokens[1]);
    // The bytes 253 and 3 give group 125, item 3 and the length 2; what follows them is left to
    // the caller.
    return length;
}

bool ItemRef::startsWithPath(Bytes tokens) {
    return !tokens.empty() && tokens.front() == kPathLead;
}

ItemRef ItemRef::fromTokens(const ItemScope& scope, Bytes tokens, bool borrowPath, bool* lentFixed) {
    ItemRef reference(scope, item_group::kNone, 0);
    // Demanding the exact length empties the reference after trailing bytes and also after a cut
    // token, whose placeholder would otherwise remain. Empty input reads 0 of 0 bytes and keeps
    // the empty reference made above.
    if (reference.readTokens(scope, tokens, borrowPath, lentFixed) != tokens.size()) reference.clear();
    return reference;
}

Notation::TextError ItemRef::fromName(const ItemScope& scope, std::string_view text, bool pathOnly, int extra) {
    *this = ItemRef(scope, item_group::kNone, 0);
    const bool mayBeName = !pathOnly && text.size() < CountedString::kMaxCapacity;
    if (auto named = mayBeName ? itemNames().resolveItemName(this->scope(), text) : std::nullopt) {
        *this = std::move(*named);
        return {};
    }
    Notation::TextError error;
    // mayBeName is true here only after the name lookup has failed, which is what the parser is
    // told.
    Notation::Path path = notation().parseNotationPath(this->scope(), text, mayBeName, extra, error);
    if (error.code != ErrorCode::None) return error;
    // A path must use up the whole text: if 7 of 10 characters were read, the error spans 7 to 10.
    if (!path.object || path.length < text.size()) return {ErrorCode::UnexpectedText, path.length, text.size()};
    adoptPath(std::move(path.object));
    return {};
}

}  // namespace pardo
