/*
 * Serves notation requests for a report class's sort fields, both for the group as a whole and for
 * a single entry. sortFieldsGroup hands a request to SortFieldsRequest, and SortFieldItem hands
 * its own to answerSortField; a false result passes the request on to the group defaults or to the
 * common handling. Both routes work on SortFields, which reads the class settings into memory, and
 * a change reaches the library only through commit. An item holds just a class reference and a
 * number, so after an insertion or removal it designates whichever entry has that number now.
 */
#include "runtime/notation/SortFieldItems.h"

#include <array>
#include <optional>
#include <string>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryClassItem.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"

namespace pardo::paths {
namespace {

namespace sort_property {
constexpr int16_t kFieldName = 443;
// The flags have consecutive codes, and a flag's index in the entry is its code less this one: 542
// gives index 2.
constexpr int16_t kFirstFlag = 540;
constexpr int16_t kLastFlag = 543;
}  // namespace sort_property

// These are the codes that sort_property names and the request functions test for, so the two
// lists have to be changed together.
constexpr auto kSortFieldProperties = withCommonProperties(std::array<int16_t, 5>{443, 540, 541, 542, 543});
constexpr int32_t kFieldNameLength = 255;

constexpr int16_t kSortFieldMethods[] = {41, 42, 44, 45, 46, 47, 49};
/// Exactly one argument.
constexpr uint16_t kSortFieldAddArguments = 257;
constexpr GroupDefaults kSortFieldDefaults{ItemClass::SortField, kSortFieldAddArguments, kSortFieldMethods, TextId{912},
                                           TextId{0}};

bool isFlag(int16_t asked) {
    return asked >= sort_property::kFirstFlag && asked <= sort_property::kLastFlag;
}

// SortFields::entry does not check its number, so this test has to come first. 0, which stands for
// no entry, lies outside the range.
bool isEntryNumber(int32_t number) {
    return number >= 1 && number <= SortFieldItem::kCount;
}

/// The entry is in use when its reference names something.
bool inUse(const ReportSortField& entry) {
    // A reference that is not empty can still name nothing: without a live object, its group code
    // has to differ from 0.
    return !entry.field.isEmpty() && (entry.field.hasLiveObject() || entry.field.groupCode() != 0);
}

/// The item that a field name names, seen from the caller's scope; nothing when it names none.
std::optional<ItemRef> fieldNamed(const CallRecord& call, int n) {
    ItemRef field;
    const Notation::TextError error = field.fromName(call.scope, argumentText(call, n));
    // A text error and an empty reference count alike, so callers have a single test for a name
    // that leads nowhere.
    if (error.code != ErrorCode::None || field.isEmpty()) return std::nullopt;
    return field;
}

/// A report class's settings, read whole from its item list for one request and written back whole.
class SortFields {
public:
    // Leaves m_list empty when the class is not live, its list does not open or the list has no
    // row. Callers test isOpen before commit, which uses the list and the library without a check.
    explicit SortFields(const ClassRef& ref) : m_ref(ref) {
        if (!isLiveClass(ref)) return;
        DataFileError error = DataFileError::None;
        m_list.emplace(*ref.library, ref.number, true, &error);
        if (error != DataFileError::None || !m_list->hasRow()) {
            m_list.reset();
            return;
        }
        // The settings are a copy: changes made through entry stay in memory until commit writes
        // them back.
        m_settings = m_list->readClassSettings();
    }
    bool isOpen() const { return m_list.has_value(); }
    ReportSortField& entry(int number) { return m_settings.sortFields[static_cast<size_t>(number - 1)]; }
    /// Writes the settings and the class; false when the write fails.
    bool commit() {
        // The settings go into the item list before the library writes the class; the result
        // reports on that second step.
        m_list->writeClassSettings(m_settings);
        return m_ref.library->writeClassData(m_ref.number, std::nullopt) == DataFileError::None;
    }

    /// Puts the field in at entry p, moving the entries from p on up as far as the first one free; with none free
    /// from p on, entry 9 is dropped. A p outside 1 to 9 takes the first free entry. Answers the entry, or 0 when
    /// all are in use and p is outside.
    int insert(int p, const ItemRef& field) {
        if (!isEntryNumber(p)) {
            p = firstFree(1);
            if (p == 0) return 0;
        }
        // With entries 1 to 3 in use and p = 2, free is 4: entry 3 is copied to 4, then 2 to 3,
        // and the new field goes in at 2. Copying from the top down keeps an entry from being
        // overwritten before it has moved. When p itself is free, nothing moves.
        const int free = firstFree(p);
        for (int n = free == 0 ? SortFieldItem::kCount : free; n > p; --n) entry(n) = entry(n - 1);
        // The whole entry is replaced, so the new field starts with default flags and not with
        // those of the entry that stood here.
        entry(p) = ReportSortField{field, {}};
        return p;
    }
    /// Takes entry n out, moving those after it down; entry 9 is left empty.
    void remove(int n) {
        // Runs upwards, so each entry is read before it is overwritten: removing 7 copies 8 to 7
        // and 9 to 8. For n = 9 the loop does nothing and the entry is just cleared.
        for (int k = n; k < SortFieldItem::kCount; ++k) entry(k) = entry(k + 1);
        entry(SortFieldItem::kCount) = {};
    }

private:
    // 0 means that no entry from the given number to 9 is free.
    int firstFree(int from) {
        for (int n = from; n <= SortFieldItem::kCount; ++n)
            if (!inUse(entry(n))) return n;
        return 0;
    }

    ClassRef m_ref;
    std::optional<ItemList> m_list;
    ReportSettings m_settings;
};

// Builds the chain from the class item down to its sort fields group, for an item that was not
// reached through such a chain.
std::unique_ptr<NotationItem> makeSortFieldsGroup(const ClassRef& ref) {
    std::unique_ptr<NotationItem> owner = makeLibraryClassItem(ref, LibraryClassKind::Report);
    return NotationItem::childOf(owner, kSortFieldsGroup, false);
}

/// Answers the methods of the group of a report's sort fields; false leaves the request to the group's defaults.
class SortFieldsRequest {
public:
    SortFieldsRequest(LibraryClassItem& owner, Request request, const CallRecord& call, Value& result)
        : m_owner(owner), m_asked(GroupRequest::of(request)), m_call(call), m_result(result) {}

    bool answer();

private:
    void answerEntry(int number, bool byNumber = false);
    /// The number of the member argument, when it is a sort field of this report; else 0.
    int memberArgument() const;
    bool insert();

    LibraryClassItem& m_owner;
    GroupRequest m_asked;
    const CallRecord& m_call;
    Value& m_result;
};

// A number outside 1 to 9 answers none, so callers can pass 0 for a missing member or 10 for the
// one after the last. Whether the entry is in use is not tested: entry 1 is answered even when it
// is free.
void SortFieldsRequest::answerEntry(int number, bool byNumber) {
    if (!isEntryNumber(number)) return answerNone(m_result);
    auto item = makeItem<SortFieldItem>(groupParent(m_call, m_owner, kSortFieldsGroup), m_owner.ref(),
                                        static_cast<int16_t>(number));
    item->setByNumber(byNumber);
    answerItem(m_result, std::move(item));
}

int SortFieldsRequest::memberArgument() const {
    const auto member = argumentOfClass<SortFieldItem>(m_call, 1);
    // A sort field of another class counts as no member, since its number says nothing about this
    // report's entries.
    return member && sameClass(member->ref(), m_owner.ref()) ? member->number() : 0;
}

bool SortFieldsRequest::insert() {
    int p = 0;
    if (m_asked.method != group_method::kAdd) {
        const int member = memberArgument();
        // Adding after entry 3 gives p = 4. A missing member gives 0, and adding after entry 9
        // gives 10; SortFields::insert takes the first free entry for both.
        p = member == 0 ? 0 : member + (m_asked.method == group_method::kAddAfter ? 1 : 0);
    }
    // The name is resolved before the settings are opened, so one that names nothing answers none
    // and changes nothing.
    const std::optional<ItemRef> field = fieldNamed(m_call, m_asked.firstAddArgument());
    if (!field) {
        answerNone(m_result);
        return true;
    }
    SortFields fields(m_owner.ref());
    if (!fields.isOpen()) return false;
    const int entry = fields.insert(p, *field);
    // commit runs only when an entry was found. A full list and a failed write both answer none.
    answerEntry(entry != 0 && fields.commit() ? entry : 0);
    return true;
}

// True means that the request has its answer, even if that answer is none or a false flag.
bool SortFieldsRequest::answer() {
    // Comes before the validity test, so the add methods are reported usable without a look at the
    // class.
    if (m_asked.isAdd() && m_asked.asked == property::kCanUse) {
        answerFlag(m_result, true);
        return true;
    }
    if (m_asked.asked != 0 || !m_owner.isValid()) return false;
    switch (m_asked.method) {
        case property::kValue: answerItem(m_result, groupParent(m_call, m_owner, kSortFieldsGroup)); return true;
        case group_method::kFindByNumber: answerEntry(argumentInt(m_call, 1), true); return true;
        case group_method::kFirst: answerEntry(1); return true;
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: return insert();
        case group_method::kNext: {
            const int member = memberArgument();
            // Going on from entry 9 asks for 10, which answerEntry turns into none; that ends a
            // walk through the entries.
            answerEntry(member == 0 ? 0 : member + 1);
            return true;
        }
        case group_method::kRemove: {
            const int member = memberArgument();
            SortFields fields(m_owner.ref());
            if (member != 0 && fields.isOpen()) fields.remove(member);
            // The tests run from left to right, so nothing is written without a member of this
            // report and open settings; the flag is then false.
            answerFlag(m_result, member != 0 && fields.isOpen() && fields.commit());
            return true;
        }
        default: return false;
    }
}

/// Reads and assigns the field and flags of one entry; false leaves the request to the base.
bool answerEntryField(SortFieldItem& item, int16_t asked, int16_t what, const CallRecord& call, Value& result) {
    if (what != property::kValue && what != property::kAssign) return false;
    const ClassRef& ref = item.ref();
    SortFields fields(ref);
    if (!isEntryNumber(item.number()) || !fields.isOpen()) return false;
    // Refers to the entry inside fields, so an assignment through it is what commit writes.
    ReportSortField& entry = fields.entry(item.number());
    // Meaningful only for a flag code. For the field name, 443 - 540 is negative and wraps to a
    // huge index, so that case is split off before the index is used.
    const size_t flag = static_cast<size_t>(asked - sort_property::kFirstFlag);
    if (what == property::kValue) {
        if (asked == sort_property::kFieldName) {
            result.setText(inUse(entry) ? itemNames().getItemName(entry.field).view() : std::string_view());
        } else {
            answerFlag(result, entry.flags[flag]);
        }
        return true;
    }
    if (asked == sort_property::kFieldName) {
        const std::optional<ItemRef> field = fieldNamed(call, 1);
        // A name that leads nowhere leaves the entry as it was and the class unwritten.
        if (!field) return false;
        // Only the reference changes; the entry keeps its flags, unlike on an insertion.
        entry.field = *field;
    } else {
        entry.flags[flag] = argumentIsSet(call);
    }
    answerFlag(result, fields.commit());
    return true;
}

bool answerSortField(SortFieldItem& item, Request request, const CallRecord& call, Value& result) {
    const auto [asked, what, about] = request.codes;
    if (about != 0) return false;
    // An entry's name is its number as text, "3" for entry 3, but only for an item without a
    // property code of its own; others get the common answer.
    if (asked == property::kName && what == property::kValue && item.propertyCode() == property::kNone) {
        result.setText(std::to_string(item.number()));
        return true;
    }
    const bool entryProperty = asked == sort_property::kFieldName || isFlag(asked);
    if ((asked == property::kName || asked == property::kNumber || asked == property::kOwner) &&
        what == property::kCanUse) {
        answerFlag(result, true);
        return true;
    }
    if (entryProperty && what == property::kCanAssign) {
        answerFlag(result, true);
        return true;
    }
    // Here the data type codes come as the question about the field name; in the switch below they
    // are asked of the entry itself, which is an object.
    if (asked == sort_property::kFieldName && what >= property::kType && what <= property::kLength) {
        dataTypeConstant(what, DataType::Character, 0, kFieldNameLength, result);
        return true;
    }
    // Past this point, common properties are answered for their value only, while the field name
    // and flags go on to answerEntryField, which also assigns.
    if (what != property::kValue && !entryProperty) return false;
    switch (asked) {
        case property::kValue:
            if (!isLiveClass(item.ref())) {
                answerNone(result);
                return true;
            }
            // Answers a new chain built from the class down, whatever chain the item was reached
            // by.
            answerItem(result, makeSortFieldItem(item.ref(), item.number()));
            return true;
        case property::kNumber: result.setInt(item.number()); return true;
        case property::kType:
        case property::kSubtype:
        case property::kLength:
            dataTypeConstant(asked, DataType::Object, static_cast<uint8_t>(ItemClass::SortField), 0, result);
            return true;
        case property::kOwner: {
            if (!isLiveClass(item.ref())) return false;
            // When the item was reached through the group, that part of its chain is copied, as
            // the segment itself still belongs to the item; otherwise a group is built from the
            // class.
            const NotationItem* segment = item.findByPropertyRange(kSortFieldsGroup, kSortFieldsGroup);
            answerItem(result, segment ? segment->cloneItemChain() : makeSortFieldsGroup(item.ref()));
            return true;
        }
        default: return entryProperty && answerEntryField(item, asked, what, call, result);
    }
}

}  // namespace

// The number is taken unchecked; answerEntryField tests it before using it on the settings.
SortFieldItem::SortFieldItem(const ClassRef& ref, int16_t number, int16_t propertyCode)
    : NotationItem(ItemClass::SortField, propertyCode, kSortFieldProperties), m_ref(ref), m_number(number) {}

// The cast requires other to be a SortFieldItem as well. Two items are the same when class and
// number agree, whatever the entry holds.
bool SortFieldItem::sameFields(const NotationItem& other) const {
    const auto& entry = static_cast<const SortFieldItem&>(other);
    return sameClass(entry.m_ref, m_ref) && entry.m_number == m_number;
}

bool SortFieldItem::appendSegmentTokens(PathWriter& out) const {
    return appendMemberSegment(out, m_number);
}

void SortFieldItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (!answerSortField(*this, request, call, result)) handleCommonRequest(request, call, result);
}

std::unique_ptr<NotationItem> makeSortFieldItem(const ClassRef& ref, int16_t number) {
    return makeItem<SortFieldItem>(makeSortFieldsGroup(ref), ref, number);
}

void sortFieldsGroup(LibraryClassItem& owner, Request request, const CallRecord& call, Value& result) {
    if (SortFieldsRequest(owner, request, call, result).answer()) return;
    answerGroupDefaults(owner, kSortFieldDefaults, request, call, result);
}

}  // namespace pardo::paths
