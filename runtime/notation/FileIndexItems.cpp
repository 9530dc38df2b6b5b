/*
 * Lets notation read and change the indexes of a file class and the parts of each index. Requests
 * arrive either at a group, which finds, steps through, adds and removes members, or at a single
 * item, which reads and assigns properties; whatever they leave unanswered goes to the group
 * defaults or the common answers. Items hold only a class reference and numbers, so the
 * definitions are opened anew for the requests that need them. The opened definitions have a
 * current index and a current field that calls select and later calls rely on, so the order of
 * calls matters. A change counts only once it is committed, and the answer to a change tells
 * whether the commit worked.
 */
#include "runtime/notation/FileIndexItems.h"

#include <array>
#include <optional>
#include <string>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/foundation/text/MappedCase.h"
#include "runtime/library/Library.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryClassItem.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

namespace index_property {
constexpr int16_t kIndexes = 581;
constexpr int16_t kOption = 590;
constexpr int16_t kSingleField = 591;
constexpr int16_t kComponents = 592;
constexpr int16_t kComponentIndex = 595;
constexpr int16_t kComponentOrder = 596;
constexpr int16_t kFieldName = 443;
constexpr int16_t kFlag = 453;
}  // namespace index_property

// These codes repeat the named constants above, as does the list for parts, so both places must
// change together.
constexpr auto kIndexProperties = withCommonProperties(std::array<int16_t, 5>{590, 591, 453, 443, 592});
constexpr auto kComponentProperties = withCommonProperties(std::array<int16_t, 4>{595, 443, 596, 453});
constexpr int32_t kIndexTextLength = 255;
/// An index has at most this many parts.
constexpr int kMaxComponents = 9;

constexpr int16_t kIndexMethods[] = {40, 41, 42, 44, 45, 46, 47, 49};
constexpr int16_t kComponentMethods[] = {41, 42, 44, 45, 46, 47, 49};
/// One to four arguments: the field, the index's option, the part's flag and its order.
constexpr uint16_t kIndexAddArguments = 0x401;
/// One to three arguments: the field, the part's flag and its order.
constexpr uint16_t kComponentAddArguments = 0x301;
constexpr GroupDefaults kIndexDefaults{ItemClass::FileIndex, kIndexAddArguments, kIndexMethods, TextId{913}, TextId{0}};
constexpr GroupDefaults kComponentDefaults{ItemClass::IndexComponent, kComponentAddArguments, kComponentMethods,
                                           TextId{914}, TextId{0}};

/// The definitions of a file class with one of its indexes current, while the class has that index.
class IndexView {
public:
    // The number is checked against the count before it is selected, because selecting a number
    // past the end can add an index. With three indexes, number 4 leaves the view invalid and the
    // class unchanged.
    IndexView(const ClassRef& ref, int16_t index) {
        if (!isLiveClass(ref) || index < 1) return;
        m_definitions.emplace(ref);
        m_valid = m_definitions->isOpen() && index <= view().indexCount() && view().selectIndex(index);
    }
    bool isValid() const { return m_valid; }
    // Usable only when isValid() holds: for a class that is not live or a number below 1 no
    // definitions exist to be dereferenced.
    ClassDefinitions& view() { return m_definitions->view(); }
    bool commit() { return m_definitions->commit(); }

    /// The name of a field of the class; empty for none.
    std::string fieldName(int field) {
        // Makes the field current, since getName() reads the current one. Field 0 and numbers past
        // the last field give an empty text.
        if (field < 1 || field > view().count() || !view().select(field)) return {};
        return view().getName(false);
    }
    /// The number of the field of that name, or 0.
    int fieldNamed(const std::string& name) {
        // The number is read back from the selection, so a field that is found stays the current
        // one afterwards.
        return !name.empty() && view().selectByName(name, false) ? view().current() : 0;
    }

private:
    std::optional<OpenDefinitions> m_definitions;
    bool m_valid = false;
};

// The order is kept in the part's option and the flag in flagA. The option of the index as a whole
// is a different value, set through setIndexFlag().
IndexComponent newComponent(int field, int32_t order, bool flag) {
    return {.field = static_cast<uint16_t>(field), .option = static_cast<uint8_t>(order), .flagA = flag};
}

/// The item's own group: its segment in the chain when it has one, else a new one.
void answerOwnGroup(const NotationItem& item, int16_t group, std::unique_ptr<NotationItem> fresh, Value& result) {
    // A segment already in the chain is preferred because it keeps the way by which the item was
    // reached; the fresh group is built by the caller in either case.
    const NotationItem* segment = item.findByPropertyRange(group, group);
    answerItem(result, segment ? segment->cloneItemChain() : std::move(fresh));
}

// The chain is the class item with the indexes property below it. Items for single indexes are
// built on top of this.
std::unique_ptr<NotationItem> makeFileIndexesGroup(const ClassRef& ref) {
    std::unique_ptr<NotationItem> owner = makeLibraryClassItem(ref, LibraryClassKind::File);
    return NotationItem::childOf(owner, index_property::kIndexes, false);
}

// Goes one level deeper than the group of indexes: class, indexes, the index, then its parts.
std::unique_ptr<NotationItem> makeIndexComponentsGroup(const ClassRef& ref, int16_t index) {
    std::unique_ptr<NotationItem> owner = makeFileIndexItem(ref, index);
    return NotationItem::childOf(owner, index_property::kComponents, false);
}

/// Reads and assigns the field, order and flag of one part of an index; false leaves the request to the base.
bool answerComponentField(IndexView& index, int component, int16_t asked, int16_t what, const CallRecord& call,
                          Value& result) {
    // An assignment changes one member of this copy and writes the whole part back, so the other
    // members keep their values. The index must be current, which a valid view ensures.
    IndexComponent part = index.view().getIndexComponent(component);
    if (what == property::kValue) {
        // The caller must pass one of the three codes tested here: another would be reported as
        // answered with nothing set, and when assigning would be taken for the order.
        if (asked == index_property::kFieldName) result.setText(index.fieldName(part.field));
        if (asked == index_property::kFlag) answerFlag(result, part.flagA);
        if (asked == index_property::kComponentOrder) result.setInt(part.option);
        return true;
    }
    if (what != property::kAssign) return false;
    if (asked == index_property::kFieldName) {
        const int field = index.fieldNamed(argumentText(call, 1));
        // A name that matches no field ends the assignment before anything is written.
        if (field == 0) return false;
        part.field = static_cast<uint16_t>(field);
    } else if (asked == index_property::kFlag) {
        part.flagA = argumentIsSet(call);
    } else {
        part.option = static_cast<uint8_t>(argumentInt(call, 1));
    }
    index.view().setIndexComponent(component, part);
    // A failed commit is still an answer: the result is false, but the request does not go on to
    // the common answers.
    answerFlag(result, index.commit());
    return true;
}

/// What an index and its parts answer without looking at the class: types, and what can be assigned.
bool answerFixed(int16_t asked, int16_t what, std::span<const int16_t> textProperties,
                 std::span<const int16_t> assignable, Value& result) {
    // Runs before the definitions are opened, so it answers even for an index that no longer
    // exists. For example, the type of an index's name is character text with a length of 255.
    const bool text = std::ranges::find(textProperties, asked) != textProperties.end();
    if (text && property::isTypeRequest(what)) {
        dataTypeConstant(what, DataType::Character, 0, kIndexTextLength, result);
        return true;
    }
    const bool canAssign = std::ranges::find(assignable, asked) != assignable.end();
    if (canAssign && what == property::kCanAssign) {
        answerFlag(result, true);
        return true;
    }
    // Number and owner can be used but are not in the assignable lists, so a question whether they
    // can be assigned is left to the common answers.
    if ((asked == property::kOwner || asked == property::kNumber) && what == property::kCanUse) {
        answerFlag(result, true);
        return true;
    }
    return false;
}

}  // namespace

// Indexes.

FileIndexItem::FileIndexItem(const ClassRef& ref, int16_t index, int16_t propertyCode)
    : NotationItem(ItemClass::FileIndex, propertyCode, kIndexProperties), m_ref(ref), m_index(index) {}

bool FileIndexItem::sameFields(const NotationItem& other) const {
    // The cast is unchecked, so the other item must already be known to be a FileIndexItem.
    const auto& index = static_cast<const FileIndexItem&>(other);
    return sameClass(index.m_ref, m_ref) && index.m_index == m_index;
}

bool FileIndexItem::appendSegmentTokens(PathWriter& out) const {
    return appendMemberSegment(out, m_index);
}

std::unique_ptr<NotationItem> makeFileIndexItem(const ClassRef& ref, int16_t index) {
    // The new item is placed below a fresh group of the class's indexes, and does not depend on
    // whether the class has an index of that number; that is checked when a request is answered.
    return makeItem<FileIndexItem>(makeFileIndexesGroup(ref), ref, index);
}

namespace {

// Declared ahead because an index passes requests about its parts to a group whose code follows
// the part items.
void indexComponentsGroup(FileIndexItem& owner, IndexView& index, Request request, const CallRecord& call,
                          Value& result);

constexpr int16_t kIndexTexts[] = {property::kName, property::kDescription, index_property::kFieldName};
// The single-field property is absent because it is worked out from the number of parts and is not
// stored.
constexpr int16_t kIndexAssignable[] = {property::kName, property::kDescription, index_property::kFieldName,
                                        index_property::kFlag, index_property::kOption};

// Goes from what needs no definitions to what does: types, fixed answers and the number come
// first, and the class is opened only after them. The exception is the group of parts, which needs
// a valid index at once.
bool answerIndex(FileIndexItem& item, Request request, const CallRecord& call, Value& result) {
    const auto [asked, what, about] = request.codes;
    if (property::isTypeRequest(asked) && what == 0 && about == 0) {
        dataTypeConstant(asked, DataType::Object, static_cast<uint8_t>(ItemClass::FileIndex), 0, result);
        return true;
    }
    // Must precede the test of the third code, because requests to the group of parts use that
    // code and would otherwise be turned away.
    if (asked == index_property::kComponents) {
        IndexView index(item.ref(), item.index());
        if (!index.isValid()) return false;
        indexComponentsGroup(item, index, request, call, result);
        return true;
    }
    if (about != 0) return false;
    if (answerFixed(asked, what, kIndexTexts, kIndexAssignable, result)) return true;
    // Comes from the item itself, so it is answered without opening the class.
    if (asked == property::kNumber && what == property::kValue) {
        result.setInt(item.index());
        return true;
    }
    IndexView index(item.ref(), item.index());
    if (!index.isValid()) {
        // The value of an index that is gone is none, which lets a method test for it; other
        // requests are left to the common answers.
        if (asked != property::kValue || what != property::kValue) return false;
        answerNone(result);
        return true;
    }
    ClassDefinitions& view = index.view();
    const bool reads = what == property::kValue;
    switch (asked) {
        case property::kValue:
            if (!reads) return false;
            answerItem(result, makeFileIndexItem(item.ref(), item.index()));
            return true;
        case property::kName:
        case property::kDescription: {
            if (reads) {
                // An index reached through a property leaves its name to the common answers.
                if (asked == property::kName && item.propertyCode() != property::kNone) return false;
                std::string text = asked == property::kName ? view.getIndexName() : view.getIndexDescription();
                // An index without a name reads as its number: an unnamed third index gives "3".
                // The stored name stays empty.
                if (asked == property::kName && text.empty()) text = std::to_string(item.index());
                result.setText(text);
                return true;
            }
            if (what != property::kAssign) return false;
            const std::string text = argumentText(call, 1);
            asked == property::kName ? view.setIndexName(text, false) : view.setIndexDescription(text, false);
            answerFlag(result, index.commit());
            return true;
        }
        case property::kOwner:
            if (!reads) return false;
            // Prefers the group through which this index was reached and falls back on the one
            // built from the class.
            answerOwnGroup(item, index_property::kIndexes, makeFileIndexesGroup(item.ref()), result);
            return true;
        case index_property::kFieldName:
        // For the index as a whole, the field name and the flag are those of its first part;
        // assigning them changes that part and leaves further parts alone.
        case index_property::kFlag: return answerComponentField(index, 1, asked, what, call, result);
        case index_property::kOption:
            if (reads) {
                // Read from the index itself and not from a part, unlike the flag above.
                answerFlag(result, view.indexFlag() != 0);
                return true;
            }
            if (what != property::kAssign) return false;
            view.setIndexFlag(argumentIsSet(call) ? 1 : 0);
            answerFlag(result, index.commit());
            return true;
        case index_property::kSingleField:
            if (!reads) return false;
            // True for exactly one part; an index with two or more parts, or with none, answers
            // false.
            answerFlag(result, view.indexFieldCount() == 1);
            return true;
        default: return false;
    }
}

}  // namespace

void FileIndexItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (!answerIndex(*this, request, call, result)) handleCommonRequest(request, call, result);
}

// Parts of indexes.

IndexComponentItem::IndexComponentItem(const ClassRef& ref, int16_t index, int16_t component)
    : NotationItem(ItemClass::IndexComponent, property::kNone, kComponentProperties),
      m_ref(ref),
      m_index(index),
      m_component(component) {}

bool IndexComponentItem::sameFields(const NotationItem& other) const {
    const auto& part = static_cast<const IndexComponentItem&>(other);
    // All three must agree, since part 2 exists in many indexes and index 1 in many classes.
    return sameClass(part.m_ref, m_ref) && part.m_index == m_index && part.m_component == m_component;
}

bool IndexComponentItem::appendSegmentTokens(PathWriter& out) const {
    return appendMemberSegment(out, m_component);
}

std::unique_ptr<NotationItem> makeIndexComponentItem(const ClassRef& ref, int16_t index, int16_t component) {
    // The part hangs below the whole chain of class, index and group, so its path can be written
    // from the item alone.
    return makeItem<IndexComponentItem>(makeIndexComponentsGroup(ref, index), ref, index, component);
}

namespace {

constexpr int16_t kComponentTexts[] = {index_property::kFieldName};
constexpr int16_t kComponentAssignable[] = {index_property::kFieldName, index_property::kFlag,
                                            index_property::kComponentOrder};

// Follows the order used for an index: types, fixed answers, name and number first, then the
// properties that need the class's definitions.
bool answerComponent(IndexComponentItem& item, Request request, const CallRecord& call, Value& result) {
    const auto [asked, what, about] = request.codes;
    if (about != 0) return false;
    if (property::isTypeRequest(asked) && what == 0) {
        dataTypeConstant(asked, DataType::Object, static_cast<uint8_t>(ItemClass::IndexComponent), 0, result);
        return true;
    }
    if (asked == index_property::kComponentIndex && property::isTypeRequest(what)) {
        dataTypeConstant(what, DataType::Object, static_cast<uint8_t>(ItemClass::FileIndex), 0, result);
        return true;
    }
    if (answerFixed(asked, what, kComponentTexts, kComponentAssignable, result)) return true;
    // Everything still to come is a read or an assignment, so other requests leave here without
    // opening the definitions.
    if (what != property::kValue && what != property::kAssign) return false;
    if (asked == property::kName || asked == property::kNumber) {
        if (what != property::kValue) return false;
        // A part has no name of its own: part 2 answers the text "2" as its name and the integer 2
        // as its number.
        asked == property::kName ? result.setText(std::to_string(item.component())) : result.setInt(item.component());
        return true;
    }
    IndexView index(item.ref(), item.index());
    if (!index.isValid()) {
        // When the index is gone, its part has the value none as well.
        if (asked != property::kValue || what != property::kValue) return false;
        answerNone(result);
        return true;
    }
    const bool reads = what == property::kValue;
    switch (asked) {
        case property::kValue:
            if (!reads) return false;
            answerItem(result, makeIndexComponentItem(item.ref(), item.index(), item.component()));
            return true;
        case property::kOwner:
            if (!reads) return false;
            // As for an index, the group in the item's own chain comes before a new one.
            answerOwnGroup(item, index_property::kComponents, makeIndexComponentsGroup(item.ref(), item.index()),
                           result);
            return true;
        case index_property::kComponentIndex:
            if (!reads) return false;
            answerItem(result, makeIndexComponentsGroup(item.ref(), item.index()));
            return true;
        case index_property::kFieldName:
        case index_property::kFlag:
        case index_property::kComponentOrder:
            // Shares the code that an index uses for its first part, here with the number of this
            // part.
            return answerComponentField(index, item.component(), asked, what, call, result);
        default: return false;
    }
}

}  // namespace

void IndexComponentItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (!answerComponent(*this, request, call, result)) handleCommonRequest(request, call, result);
}

// The groups.

namespace {

/// The number of the member argument when it is an item of the class, and for parts of the same index; 0 otherwise.
template <class Member>
int memberNumber(const CallRecord& call, const ClassRef& ref, int16_t index = 0) {
    // An argument of another item class, or one that belongs to another class, counts as no
    // member. Since members are numbered from 1, callers can treat 0 as not found.
    const auto member = argumentOfClass<Member>(call, 1);
    if (!member || !sameClass(member->ref(), ref)) return 0;
    // Chosen at compile time because only parts have a component number. Part 2 of index 1 gives 0
    // when the group is that of index 3; for indexes the index argument plays no role.
    if constexpr (std::is_same_v<Member, IndexComponentItem>) {
        return member->index() == index ? member->component() : 0;
    } else {
        return member->index();
    }
}

/// Answers the methods of the group of a file class's indexes; false leaves the request to the group's defaults.
class IndexesRequest {
public:
    IndexesRequest(LibraryClassItem& owner, Request request, const CallRecord& call, Value& result)
        : m_owner(owner), m_ref(owner.ref()), m_asked(GroupRequest::of(request)), m_call(call), m_result(result) {}

    bool answer() {
        // Only the plain add is offered as usable: the forms that add before or after a member
        // answer false, as add() puts a new index at the end whichever is called.
        if (m_asked.isAdd() && m_asked.asked == property::kCanUse) {
            answerFlag(m_result, m_asked.method == group_method::kAdd);
            return true;
        }
        if (m_asked.asked != 0) return false;
        // Answered before the definitions are opened, so the group itself can be had even when the
        // class's definitions cannot.
        if (m_asked.method == property::kValue) {
            answerItem(m_result, groupParent(m_call, m_owner, index_property::kIndexes));
            return true;
        }
        // Opened for this one request and released at its end; a change that is not committed by
        // then is not reported as made.
        OpenDefinitions definitions(m_ref);
        return definitions.isOpen() && answerMethod(definitions);
    }

private:
    bool answerMethod(OpenDefinitions& definitions) {
        ClassDefinitions& view = definitions.view();
        const int count = view.indexCount();
        switch (m_asked.method) {
            case group_method::kFindByName: return answerIndex(findByName(view, argumentText(m_call, 1)));
            case group_method::kFindByNumber: {
                const int32_t number = argumentInt(m_call, 1);
                // A number outside 1 to the count becomes 0, which is answered as none. Indexes
                // found by number or by stepping are marked as such, while those found by name, as
                // the first or by adding are not.
                return answerIndex(number >= 1 && number <= count ? number : 0, true);
            }
            case group_method::kFirst: return answerIndex(count >= 1 ? 1 : 0);
            case group_method::kAdd:
            case group_method::kAddBefore:
            case group_method::kAddAfter: return answerIndex(add(definitions));
            case group_method::kNext: {
                const int number = memberNumber<FileIndexItem>(m_call, m_ref);
                // With three indexes, the one after 2 is 3 and the one after 3 is none. An
                // argument that is no index of this class has number 0 and also gives none.
                return answerIndex(number >= 1 && number < count ? number + 1 : 0, true);
            }
            case group_method::kRemove: {
                // Only an index that the class has can go; a stale number must not add one on the way.
                const int number = memberNumber<FileIndexItem>(m_call, m_ref);
                if (number < 1 || number > count || !view.selectIndex(number)) return false;
                // Deletes the current index, which is why the number had to be selected just
                // before.
                view.deleteIndex();
                answerFlag(m_result, definitions.commit());
                return true;
            }
            default: return false;
        }
    }

    int findByName(ClassDefinitions& view, const std::string& name) const {
        // Whether case matters depends on the library. Stored names are compared, so an unnamed
        // index is not found by the number that it shows as its name.
        const bool ignoreCase = libraryFileNamesIgnoreCase(m_ref.library);
        for (int number = 1; number <= view.indexCount(); ++number)
            if (view.selectIndex(number) && samePString(view.getIndexName(), name, ignoreCase)) return number;
        return 0;
    }

    /// Appends an index of one part on the field named; its number, or 0 when the name names no field.
    int add(OpenDefinitions& definitions) {
        ClassDefinitions& view = definitions.view();
        int next = m_asked.firstAddArgument();
        // The arguments are taken in the order field name, option, flag, order, with next moving
        // on by one before each read; changing the order of these statements would change what the
        // arguments mean.
        const std::string name = argumentText(m_call, next);
        if (name.empty() || !view.selectByName(name, false)) return 0;
        // The field's number and name are taken while selectByName() has it current, before the
        // work moves to the index.
        const int field = view.current();
        const std::string fieldName = view.getName(false);
        const bool option = argumentInt(m_call, ++next) != 0;
        const bool flag = argumentInt(m_call, ++next) != 0;
        const int32_t order = argumentInt(m_call, ++next);
        // One past the last index: selecting it makes the new one. With three indexes the new
        // number is 4, and the calls below then fill in that index.
        const int number = view.indexCount() + 1;
        if (!view.selectIndex(number)) return 0;
        view.setIndexFlag(option ? 1 : 0);
        view.setIndexComponent(1, newComponent(field, order, flag));
        // A new index is named after its field until a method assigns another name.
        view.setIndexName(fieldName, false);
        // A failed commit gives 0, so the method gets none and not an item for an index that was
        // not stored.
        return definitions.commit() ? number : 0;
    }

    bool answerIndex(int number, bool byNumber = false) {
        // None is an answer too, so true is returned; false would send the request to the group's
        // defaults.
        if (number == 0) {
            answerNone(m_result);
            return true;
        }
        auto item = makeItem<FileIndexItem>(groupParent(m_call, m_owner, index_property::kIndexes), m_ref,
                                            static_cast<int16_t>(number));
        // Must be set before the item is moved into the result.
        item->setByNumber(byNumber);
        answerItem(m_result, std::move(item));
        return true;
    }

    LibraryClassItem& m_owner;
    ClassRef m_ref;
    GroupRequest m_asked;
    const CallRecord& m_call;
    Value& m_result;
};

/// Answers the methods of the group of an index's parts; false leaves the request to the group's defaults.
class ComponentsRequest {
public:
    // Works on the view that the index's own request has opened, which must be valid and stay
    // alive during the answer; commits go through that same view.
    ComponentsRequest(FileIndexItem& owner, IndexView& index, Request request, const CallRecord& call, Value& result)
        : m_owner(owner), m_index(index), m_asked(GroupRequest::of(request)), m_call(call), m_result(result) {}

    bool answer() {
        if (m_asked.isAdd() && m_asked.asked == property::kCanUse) {
            // As for indexes, a part can only be added at the end, so the forms for before and
            // after are not offered as usable.
            answerFlag(m_result, m_asked.method == group_method::kAdd);
            return true;
        }
        if (m_asked.asked != 0) return false;
        ClassDefinitions& view = m_index.view();
        const int count = view.indexFieldCount();
        switch (m_asked.method) {
            case property::kValue:
                answerItem(m_result, groupParent(m_call, m_owner, index_property::kComponents));
                return true;
            case group_method::kFindByNumber: {
                const int32_t number = argumentInt(m_call, 1);
                // With two parts, 1 and 2 give an item while 0 and 3 give none.
                return answerComponent(number >= 1 && number <= count ? number : 0, true);
            }
            case group_method::kFirst: return answerComponent(1);
            case group_method::kAdd:
            case group_method::kAddBefore:
            case group_method::kAddAfter: return answerComponent(add(count));
            case group_method::kNext: {
                // The member must be a part of this very index; a part of another index of the
                // same class counts as none.
                const int number = memberNumber<IndexComponentItem>(m_call, m_owner.ref(), m_owner.index());
                return answerComponent(number >= 1 && number < count ? number + 1 : 0, true);
            }
            case group_method::kRemove: {
                const int number = memberNumber<IndexComponentItem>(m_call, m_owner.ref(), m_owner.index());
                // Refuses a foreign or outdated part before the definitions are touched, and
                // leaves the request to the group's defaults.
                if (number < 1 || number > count) return false;
                view.deleteIndexComponent(number);
                answerFlag(m_result, m_index.commit());
                return true;
            }
            default: return false;
        }
    }

private:
    /// Appends a part on the field named; its number, or 0.
    int add(int count) {
        // There is no option argument here, since that belongs to the index: the order is field
        // name, flag, order.
        int next = m_asked.firstAddArgument();
        const int field = m_index.fieldNamed(argumentText(m_call, next));
        // Both tests come before any change. An index with eight parts can take a ninth, and one
        // with nine answers none.
        if (field == 0 || count >= kMaxComponents) return 0;
        const bool flag = argumentInt(m_call, ++next) != 0;
        const int32_t order = argumentInt(m_call, ++next);
        // Writing to the number after the last part is what appends it: with two parts, the new
        // one is number 3.
        m_index.view().setIndexComponent(count + 1, newComponent(field, order, flag));
        return m_index.commit() ? count + 1 : 0;
    }

    bool answerComponent(int number, bool byNumber = false) {
        if (number == 0) {
            answerNone(m_result);
            return true;
        }
        // The part carries its index's number as well, without which its later requests could not
        // open the right index.
        auto item = makeItem<IndexComponentItem>(groupParent(m_call, m_owner, index_property::kComponents),
                                                 m_owner.ref(), m_owner.index(), static_cast<int16_t>(number));
        item->setByNumber(byNumber);
        answerItem(m_result, std::move(item));
        return true;
    }

    FileIndexItem& m_owner;
    IndexView& m_index;
    GroupRequest m_asked;
    const CallRecord& m_call;
    Value& m_result;
};

void indexComponentsGroup(FileIndexItem& owner, IndexView& index, Request request, const CallRecord& call,
                          Value& result) {
    // The group's defaults get only what was not answered, and take the argument counts and the
    // list of methods from kComponentDefaults.
    if (ComponentsRequest(owner, index, request, call, result).answer()) return;
    answerGroupDefaults(owner, kComponentDefaults, request, call, result);
}

}  // namespace

// The entry for requests to a file class's indexes property: the methods that need the class come
// first, then the defaults shared by groups.
void fileIndexesGroup(LibraryClassItem& owner, Request request, const CallRecord& call, Value& result) {
    if (IndexesRequest(owner, request, call, result).answer()) return;
    answerGroupDefaults(owner, kIndexDefaults, request, call, result);
}

}  // namespace pardo::paths
