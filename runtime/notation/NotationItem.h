#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/items/NotationObject.h"
#include "runtime/foundation/text/CountedString.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/notation/PathForm.h"

namespace pardo {
class DataFileHandle;
}

namespace pardo::paths {

/// Which class an item is of. The numbers are part of the object model that methods see (as object subtypes).
enum class ItemClass : int32_t {
    /// A root property whose object depends on the scope in which it is used; methods only see that object.
    ScopeObject = -1,
    Property = 0,
    Root = 1,
    RuntimeOptions = 2,
    Preferences = 3,
    NameSegment = 4,
    NumberSegment = 5,
    IndirectSegment = 6,
    ArgumentSegment = 7,
    ValueItem = 8,
    Library = 9,
    LibraryPreferences = 10,
    GenericClass = 11,
    WindowClass = 12,
    ReportClass = 13,
    RowTableClass = 14,
    FileClass = 15,
    WindowMember = 16,
    ReportMember = 17,
    MenuLine = 18,
    ClassMethod = 19,
    SortField = 20,
    FileClassData = 21,
    FileIndex = 22,
    IndexComponent = 23,
    WindowInstance = 24,
    InstanceField = 25,
    GridElement = 38,
    Dock = 39,
    DockedToolbar = 40,
    ToolbarControl = 41,
    ClassToolbar = 42,
    ToolbarButton = 43,
    NumberFormatEntry = 44,
    BooleanFormatEntry = 45,
    TextFormatEntry = 46,
    InputMaskEntry = 47,
    StatusBar = 48,
    StatusPane = 49,
    WindowMenu = 50,
    ClassMenu = 51,
    Variable = 26,
    ListColumn = 27,
    ListCell = 28,
    Definition = 29,
    DataFile = 30,
    Slot = 31,
    Segment = 32,
    FontTableEntry = 33,
    ColourTableEntry = 34,
    DateFormatEntry = 35,
    GridColumn = 36,
    PaletteEntry = 37,
};

/// The property codes that the item base itself gives meaning to. Every request code is a property code too.
namespace property {
inline constexpr int16_t kNone = 0;
inline constexpr int16_t kValue = 0;
inline constexpr int16_t kName = 1;
inline constexpr int16_t kDescription = 2;
inline constexpr int16_t kFullName = 3;
inline constexpr int16_t kType = 4;
inline constexpr int16_t kSubtype = 5;
inline constexpr int16_t kLength = 6;
inline constexpr int16_t kMinArguments = 7;
inline constexpr int16_t kMaxArguments = 8;
inline constexpr int16_t kAssign = 9;
inline constexpr int16_t kCanAssign = 10;
inline constexpr int16_t kCanUse = 11;
inline constexpr int16_t kIsContainer = 12;
inline constexpr int16_t kCurrentObject = 13;
inline constexpr int16_t kPropertyCount = 14;
inline constexpr int16_t kPropertyAt = 15;
inline constexpr int16_t kIndirections = 16;
inline constexpr int16_t kIndirectObject = 17;
inline constexpr int16_t kMethod = 18;
inline constexpr int16_t kWindow = 19;
inline constexpr int16_t kClass = 20;
inline constexpr int16_t kLibrary = 21;
inline constexpr int16_t kDataFile = 22;
inline constexpr int16_t kInstance = 23;
inline constexpr int16_t kOwner = 24;
inline constexpr int16_t kNumber = 25;
inline constexpr int16_t kFindByName = 40;
inline constexpr int16_t kMemberAt = 41;
inline constexpr int16_t kRoot = 60;
inline constexpr int16_t kAllProperties = 150;

/// The code asks for a data type, a subtype or a length.
inline constexpr bool isTypeRequest(int16_t code) {
    return code >= kType && code <= kLength;
}
}  // namespace property

/// The greatest argument count of a method that takes any number.
inline constexpr int32_t kAnyArgumentCount = 999;

/// A request: up to three codes, outermost first, padded with zeros.
struct Request {
    int16_t codes[3] = {0, 0, 0};

    /// The request moved one place right behind a property; false when the third place is taken.
    bool prepend(int16_t code);
    /// The codes right-aligned: the last non-zero code is the request, the one before it the property it applies to.
    struct Aligned {
        int16_t property = 0;
        int16_t request = 0;
    };
    Aligned aligned(int16_t ownProperty) const;
};

class NotationItem;

/// What a handler receives besides the request: who asked, from which scope, the type wanted and the arguments,
/// either the stored multi-part parameter (each argument evaluated when read) or values already evaluated.
struct CallRecord {
    static constexpr DataType kAnyType = DataType::AsStored;

    ItemScope scope;
    /// The item that first received the request; set by sendRequest().
    const NotationItem* receiver = nullptr;
    /// The property of the group whose method is answered; set by the handler that answers it.
    int16_t groupProperty = 0;
    DataType type = kAnyType;
    uint8_t subtype = 0;
    Bytes parameter;                ///< A multi-part parameter, or empty.
    std::span<const Value> values;  ///< Used when there is no parameter.
    bool noFollow = false;

    int argumentCount() const;
    /// Argument n, from 1; null character text and false when there is none.
    bool argument(int n, Value& out) const;
};

/// The outcome of resolving a segment: the item it designates, or an error with the text that names the culprit.
struct Resolution {
    std::unique_ptr<NotationItem> item;
    ErrorCode error = ErrorCode::None;
    CountedString text;
};

/// One segment of a notation path. An item owns the chain of its parents; the last item of a chain owns it all.
/// Other holders (values, item references) keep a foundation Handle to any item of it, which goes stale when the
/// item is destroyed.
class NotationItem : public NotationObject {
public:
    NotationItem(ItemClass itemClass, int16_t propertyCode, std::span<const int16_t> properties);
    ~NotationItem() override = default;

    ItemClass itemClass() const { return m_class; }
    int16_t propertyCode() const { return m_property; }
    std::span<const int16_t> properties() const { return m_properties; }
    SegmentFlags flags() const { return m_flags; }
    void setFlags(SegmentFlags flags) { m_flags = flags; }
    void setImplicit(bool implicit) { m_flags.implicit = implicit; }
    void setByNumber(bool byNumber) { m_flags.byNumber = byNumber; }

    NotationItem* parent() const { return m_parent.get(); }
    /// Links a new parent; the old chain above goes with the call.
    void setParent(std::unique_ptr<NotationItem> parent) { m_parent = std::move(parent); }
    std::unique_ptr<NotationItem> takeParent() { return std::move(m_parent); }

    // What each item class may replace.

    /// A copy of this item alone, without its parent.
    virtual std::unique_ptr<NotationItem> clone() const = 0;
    /// The class's identifying fields are equal; the class codes and property codes already are.
    virtual bool sameFields(const NotationItem& /*other*/) const { return true; }
    virtual void handleRequest(Request request, const CallRecord& call, Value& result);
    /// Whether the item can answer before it is resolved.
    virtual bool isAvailable() const;
    /// The item this segment designates, given the item of the segment before (or none).
    virtual Resolution resolveSegment(std::unique_ptr<NotationItem> current, const ItemScope& scope) const;
    /// The child for a property code; the default is a property item. A child left without a parent is linked
    /// to this item by childOf().
    virtual std::unique_ptr<NotationItem> makeChild(int16_t code) const;
    /// Writes the item's segment.
    virtual bool appendSegmentTokens(PathWriter& out) const;
    /// The number by which the item names its object, where copying classes between libraries may renumber it: a
    /// member's number, a file class's number, a variable's or definition's item number. None for other items.
    virtual std::optional<int32_t> referenceNumber() const { return std::nullopt; }
    virtual void setReferenceNumber(int32_t /*number*/) {}
    /// The text by which the segment is written, whether a separator goes before it and whether it may need the
    /// escape markers. False when only the common answer came back.
    virtual bool getName(CountedString& text, bool& separator, bool& escape, const ItemScope& scope) const;

    // Chains.

    /// Sends a request through the chain: a property item hands it to its parent, its own code put in front.
    void sendRequest(Request request, const CallRecord& call, Value& result);
    /// The same for a handler that passes on a request it holds: the call stays as it is but for its receiver.
    void forwardRequest(Request request, const CallRecord& call, Value& result);
    /// The answers that every item shares, for whatever a class handler leaves.
    void handleCommonRequest(Request request, const CallRecord& call, Value& result);
    std::unique_ptr<NotationItem> cloneItemChain() const;
    /// The child for a code, given a copy of this chain; with `check`, none unless the code is in the list.
    std::unique_ptr<NotationItem> findChild(int16_t code, bool check) const;
    /// The child for a code with the item as its parent; with `check` and a code not in the list, none, and the
    /// item is given back in `parent`.
    static std::unique_ptr<NotationItem> childOf(std::unique_ptr<NotationItem>& parent, int16_t code, bool check);
    /// The nearest item, this one included, whose property code lies in the range.
    const NotationItem* findByPropertyRange(int16_t lowest, int16_t highest) const;
    /// The nearest item, this one included, of the class.
    const NotationItem* findByClass(ItemClass itemClass) const;
    bool hasProperty(int16_t code) const;
    /// The data file that the chain works on: that of its nearest data-file item while the file is open, the current
    /// one for a current-data-file segment met before; null otherwise.
    DataFileHandle* dataFileOfChain() const;
    /// Makes the chain work on a data file: a data-file item for it is put in as this item's parent, below the
    /// nearest root segment, unless the chain already works on it.
    void setDataFile(DataFileHandle* file);
    /// A resolved copy of the chain. On failure the runtime error 25207 is raised with the path text, and the
    /// resolution's error is given.
    Resolution resolveWithMessage(const ItemScope& scope) const;
    /// Resolves without raising the runtime error.
    Resolution resolveChain(const ItemScope& scope) const;
    bool chainAvailable() const;
    /// Every item is available or stands for an object of the scope, so that members can be looked up below it.
    bool chainCanBeRead() const;
    /// Whether a failure to resolve raises the runtime error.
    enum class Failure : uint8_t { Reported, Quiet };
    /// The resolved chain, kept with the item while the scope and the foundation's change count stay as they were;
    /// a chain with computed or argument segments is resolved afresh each time. Null after a failure.
    NotationItem* resolvedChain(const ItemScope& scope, Failure failure = Failure::Reported) const;
    /// Some segment is computed or takes arguments, so that the chain may resolve differently on each use.
    bool hasComputedSegments() const;

    /// True while a path's text is written: an item reached by number then gives that number for property 25.
    static bool isWritingNumbers() { return s_writingNumbers; }

    // NotationObject

    std::unique_ptr<NotationObject> cloneChain() const override { return cloneItemChain(); }
    bool isBlank() const override;
    bool isBlankChain() const override;
    bool isSame(const NotationObject& other) const override;
    MemHandle objectPath() const override;
    CountedString pathText() const override { return pathTextIn({}); }
    CountedString pathTextIn(const ItemScope& scope) const override;
    std::unique_ptr<NotationObject> targetItem(const ItemScope& scope) const override;
    std::unique_ptr<NotationObject> remapNotationChain(const ItemScope& context, ItemNumberMap& map) const override;

protected:
    NotationItem(const NotationItem& other);
    /// The segment of a member of a group: the property code when the item was reached through a property, else
    /// the member's number.
    bool appendMemberSegment(PathWriter& out, int32_t number) const;

private:
    bool appendChainTokens(PathWriter& out) const;
    /// Whether a property or method can be used, for an item whose class does not say.
    void answerCanUse(int16_t outer, int16_t subject, const CallRecord& call, Value& result);
    /// The enclosing method, window, class, library or instance: the first item up the chain that is one.
    void answerEnclosing(int16_t outer, int16_t subject, int16_t asked, const CallRecord& call, Value& result);

    ItemClass m_class;
    int16_t m_property;
    std::span<const int16_t> m_properties;
    SegmentFlags m_flags;
    std::unique_ptr<NotationItem> m_parent;

    struct KeptResolution {
        std::unique_ptr<NotationItem> chain;
        ItemScope scope;
        uint64_t changeCount = 0;
    };
    mutable std::unique_ptr<KeptResolution> m_kept;
    static inline bool s_writingNumbers = false;
};

/// An item that stands for a property, method or group of its parent, by property code.
class PropertyItem final : public NotationItem {
public:
    explicit PropertyItem(int16_t code);
    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<PropertyItem>(*this); }
    PropertyItem(const PropertyItem& other) = default;
};

/// The object as a notation item, taken over; null when it is none.
std::unique_ptr<NotationItem> adoptItem(std::unique_ptr<NotationObject> object);

/// A new item of a class under a parent.
template <class Item, class... Arguments>
std::unique_ptr<NotationItem> makeItem(std::unique_ptr<NotationItem> parent, Arguments&&... arguments) {
    auto item = std::make_unique<Item>(std::forward<Arguments>(arguments)...);
    item->setParent(std::move(parent));
    return item;
}

}  // namespace pardo::paths
