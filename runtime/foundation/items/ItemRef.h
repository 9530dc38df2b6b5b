#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/foundation/core/Handle.h"
#include "runtime/foundation/core/MaybeOwned.h"
#include "runtime/foundation/items/ItemScope.h"
#include "runtime/foundation/items/NotationObject.h"
#include "runtime/foundation/memory/MemHandle.h"

namespace pardo {

/// A reference to one data item: a variable, a field, a constant or an item of the object model. A plain reference
/// is a scope, a group code and an item number. A live one also holds a notation object, owned or borrowed, which is
/// asked for the group and number whenever they are needed. Once a borrowed object is destroyed, the reference is
/// plain again. A copy clones an owned object and shares a borrowed one.
class ItemRef {
public:
    ItemRef() = default;
    ItemRef(const ItemScope& scope, int32_t group, int16_t item, DataFileHandle* dataFile = nullptr)
        : m_plain{scope, group, item}, m_dataFile(dataFile) {}
    explicit ItemRef(const PlainItem& plain) : m_plain(plain) {}
    ItemRef(const ItemRef& other) { assign(other); }
    ItemRef(ItemRef&&) noexcept = default;
    ItemRef& operator=(const ItemRef& other) {
        assign(other);
        return *this;
    }
    ItemRef& operator=(ItemRef&&) noexcept = default;

    void assign(const ItemRef& other);
    /// Makes the reference empty; the scope stays.
    void clear();

    const ItemScope& scope() const { return m_plain.scope; }
    void setScope(const ItemScope& scope) { m_plain.scope = scope; }
    bool libraryIsOpen() const { return scopeLibraryIsOpen(scope()); }
    /// The open data file that a field is tied to; null for its class's own.
    DataFileHandle* dataFile() const { return m_dataFile; }
    void setDataFile(DataFileHandle* dataFile) { m_dataFile = dataFile; }

    /// 0 when a live object is no variable or field.
    int32_t groupCode() const { return hasLiveObject() ? resolvedParts().value_or(PlainItem()).group : m_plain.group; }
    int16_t itemNumber() const { return hasLiveObject() ? resolvedParts().value_or(PlainItem()).item : m_plain.item; }
    /// Nothing when a live object is no variable or field.
    std::optional<PlainItem> resolvedParts(ResolveFlags flags = {}) const;
    /// These two make the reference plain first.
    void setGroupCode(int32_t group);
    void setItemNumber(int16_t item);

    bool isEmpty() const;
    /// Whether it names an item of the system class.
    bool isFileField() const;

    NotationObject* liveObject() const { return m_object.get(); }
    bool hasLiveObject() const { return liveObject() != nullptr; }
    void setObject(const ItemScope& scope, MaybeOwned<NotationObject> object);
    /// Replaces a borrowed object by a clone.
    void ownObject();
    /// Lends the live object, or makes a new one for the plain item.
    MaybeOwned<NotationObject> objectFor() const;
    /// False, and the reference unchanged, when the object is no variable or field and, with `tryTarget`, does not
    /// name one either.
    bool makePlain(ResolveFlags flags, bool tryTarget);
    /// A plain copy; nothing when the object is no variable or field.
    std::optional<ItemRef> copyResolved(ResolveFlags flags) const;
    /// Lets the notation layer continue the path. An empty reference takes the given scope first.
    bool extendPath(const ItemScope& scope);

    /// Unless `strict`, the several group codes of the system class count as one.
    bool sameItem(const ItemRef& other, bool strict = false) const;
    /// Whether a group seen from this reference's scope is the same as one seen from the other's.
    bool scopeMatches(int32_t group, const ItemRef& other, int32_t otherGroup) const;

    /// Appends the token form; see docs/formats/item-references.md. False for an object that has no path.
    bool appendTokens(MemHandle& tokens) const;
    /// The same into a buffer. Answers the length, or 0 when there is no form or no room.
    size_t writeTokens(MutableBytes destination) const;
    /// Reads one token from the front of the bytes and answers its length, or 0 when there is none. A token that is
    /// cut short leaves the placeholder item 255 of the system class.
    ///
    /// `borrowPath` is for a reference that is read and dropped at once, as the operands of a calculation are: a
    /// path that the notation keeps, and that stands for a variable or field, gives that item as a plain reference
    /// instead of a copy of the path. `lentFixed`, where given, then says whether the notation keeps the path, so that
    /// it stands for the item while the change count does (Notation::KeptPath::fixed).
    size_t readTokens(const ItemScope& scope, Bytes tokens, bool borrowPath = false, bool* lentFixed = nullptr);
    /// The item that the tokens name if they are exactly one reference, else an empty reference.
    static ItemRef fromTokens(const ItemScope& scope, Bytes tokens, bool borrowPath = false, bool* lentFixed = nullptr);
    /// Whether the tokens begin with a notation path.
    static bool startsWithPath(Bytes tokens);

    /// Reads the name of a variable or field or, failing that or with `pathOnly`, a notation path. After an error the
    /// reference is empty.
    Notation::TextError fromName(const ItemScope& scope, std::string_view text, bool pathOnly = false, int extra = 0);

private:
    void dropObject();
    void settle();
    void adoptPath(MaybeOwned<NotationObject> object);
    /// Reads the path behind the lead byte; 0 when there is none.
    size_t readPath(Bytes path, bool borrow, bool* lentFixed);

    PlainItem m_plain;
    DataFileHandle* m_dataFile = nullptr;
    Handle<NotationObject> m_object;
    std::unique_ptr<NotationObject> m_ownedObject;  ///< Null, or the object of m_object.
};

}  // namespace pardo
