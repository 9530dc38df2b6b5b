/*
 * Answers notation requests about the objects of window and report classes, both for the groups
 * that hold them and for single objects. A group request enters at classMembersGroup, which tries
 * a MembersRequest first and then the group defaults. A request to one object enters at
 * handleRequest and runs through answer and answerAttribute, with the common requests as the last
 * resort. Both paths read the class through a MemberView, which has one current object. Its
 * select, isContained and isBackground calls move that object, so their order decides what the
 * item list reads next. Changes are written by commit.
 */
#include "runtime/notation/ClassMemberItems.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "runtime/foundation/items/ItemPlaces.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/library/Library.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/notation/ClassGridCollections.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/ClassMemberView.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/MenuLineItems.h"
#include "runtime/notation/MethodItem.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/TypeConstants.h"
#include "runtime/notation/live/GridCollections.h"
#include "runtime/widgets/attributes/FieldAttributes.h"
#include "runtime/widgets/attributes/GridPaneMembers.h"
#include "runtime/widgets/attributes/GridRecord.h"
#include "runtime/widgets/attributes/Measurement.h"

namespace pardo::paths {
namespace {

// The array size must equal the number of codes listed: with too few codes the rest would become
// 0, and with too many the line would not compile.
constexpr auto kWindowMemberProperties = withCommonProperties(std::array<int16_t, 79>{
    440, 441, 442, 401, 402, 403, 404, 443, 444, 445, 446, 447, 448, 409, 410, 449, 450, 451, 452, 453,
    454, 455, 471, 472, 473, 474, 475, 476, 477, 478, 493, 479, 480, 481, 482, 483, 484, 485, 486, 487,
    488, 489, 515, 516, 517, 456, 457, 458, 459, 460, 461, 462, 463, 464, 416, 465, 466, 467, 468, 417,
    469, 470, 720, 721, 722, 723, 508, 509, 511, 519, 518, 514, 439, 494, 250, 506, 724, 725, 726});
constexpr auto kReportMemberProperties = withCommonProperties(std::array<int16_t, 46>{
    441, 550, 551, 402, 403, 404, 565, 566, 443, 444, 445, 446, 448, 552, 452, 553, 554, 555, 455, 471, 556, 557, 462,
    558, 559, 560, 561, 562, 563, 464, 416, 721, 465, 466, 564, 467, 468, 417, 469, 722, 723, 567, 439, 535, 724, 726});

/// Foreground members are numbered from 1, background members from this.
constexpr int16_t kBackgroundBase = ItemList::kBackgroundBase;
/// A member number below this names a field, whose method has the same number.
constexpr int16_t kLastForegroundNumber = kBackgroundBase - 1;
/// The property that names the grid that holds a member.
constexpr int16_t kHoldingGridProperty = 473;
/// A grid's objects are in three groups of each layer, one for each pane but the last.
constexpr int kPaneGroups = 3;

/// The constants that name the kinds of object; their values are the kinds.
constexpr ConstantRange kObjectKindConstants{100, 129};
/// The add methods take the kind and the four position values.
constexpr int kPositionValues = 4;
// Both bytes hold 5, one for the kind and four for the position values, so a change to
// kPositionValues has to be made here as well.
constexpr uint16_t kMemberAddArguments = (5 << 8) | 5;
constexpr int16_t kMemberMethods[] = {40, 41, 42, 44, 45, 46, 47, 49};
constexpr TextId kAddMemberText{910};
constexpr TextId kRemoveMemberText{907};

/// In a report class the height is a whole number above this and below 0, or a length given in points.
constexpr double kLeastWholeHeight = -10;
// An inch is 72 points or 1000 internal units; reportPosition uses the two to turn a height into
// points.
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kInternalPerInch = 1000;

bool isMemberKind(LibraryClassKind kind) {
    return kind == LibraryClassKind::Window || kind == LibraryClassKind::Report;
}

// A kind other than Report gives WindowMember, so the result alone does not show that the kind can
// have members; isValid checks that.
ItemClass memberClass(LibraryClassKind kind) {
    return kind == LibraryClassKind::Report ? ItemClass::ReportMember : ItemClass::WindowMember;
}

// An item can be constructed for a kind that has no members. It then gets just the common
// properties, and isValid rejects it.
std::span<const int16_t> memberProperties(LibraryClassKind kind) {
    if (kind == LibraryClassKind::Window) return kWindowMemberProperties;
    if (kind == LibraryClassKind::Report) return kReportMemberProperties;
    return commonPropertyList;
}

/// The group property of a member: the background group for a window's background object.
int16_t groupOf(MemberView& view, int number) {
    return view.isBackground(number) ? kBackgroundMembers : kForegroundMembers;
}

std::unique_ptr<NotationItem> makeMemberGroupParent(const ClassRef& ref, LibraryClassKind kind, int16_t group) {
    std::unique_ptr<NotationItem> owner = makeGenericClassItem(ref, kind);
    return NotationItem::childOf(owner, group, false);
}

/// The pane group of the grid that holds a member of a window class: the grid's own item and its group for the pane
/// in which the member lies, the first layer's or the background's. Null for a member that no grid holds.
std::unique_ptr<NotationItem> gridPaneParent(MemberView& view, const ClassRef& ref, int16_t member) {
    // isContained also makes the member current, so the two values read below are the member's
    // own. It is false for a report class, which is why the grid's item can be made with the
    // Window kind.
    if (!view.isOpen() || !view.isContained(member)) return nullptr;
    ItemList& items = view.items();
    const bool background = items.isBackgroundKind();
    // For a contained member itemOrder is the number of its container. It and the background flag
    // must be read before the grid is selected, because from then on the list answers for the
    // grid.
    const auto grid = static_cast<int16_t>(items.itemOrder());
    if (!items.selectItem(grid) || items.itemKind() != item_kind::kGrid) return nullptr;
    // The layout is read from the current item, so the grid must already be selected here.
    const std::optional<GridLayout> layout = readGridLayout(items);
    if (!layout) return nullptr;
    // The panes are tried in turn and the first that has the member decides the group. Panes 1, 2
    // and 3 give offsets 0, 1 and 2 from the first group, and a fourth would give 2 again.
    for (int pane = 1; pane <= GridPaneMembers::kPanes; ++pane) {
        if (!GridPaneMembers(items, *layout, background, pane).isMember(member)) continue;
        // The last pane's objects are those of the group of the pane before it.
        const int group = (background ? grid_collection::kFirstBackgroundObjects : grid_collection::kFirstPaneObjects) +
                          std::min(pane, kPaneGroups) - 1;
        // This calls back into makeClassMemberItem with the grid's number, so the grid gets a full
        // parent chain of its own. The recursion ends at an object that no grid holds.
        std::unique_ptr<NotationItem> holder = makeClassMemberItem(ref, LibraryClassKind::Window, grid);
        return NotationItem::childOf(holder, static_cast<int16_t>(group), false);
    }
    return nullptr;
}

/// A position value of an object added to a report class: the top a whole number, the left and the width lengths in
/// the user's units (0 when out of range), the height a small whole number or a length given in points.
int32_t reportPosition(int n, double number) {
    // Index 0 is the top and is cut to a whole number, so 3.9 becomes 3.
    if (n == 0) return static_cast<int32_t>(std::trunc(number));
    // A height between -10 and 0, both excluded, is rounded and kept as a whole number: -3.6
    // becomes -4. A height of 0, or of -10 and below, is converted as a length instead.
    if (n == 2 && number > kLeastWholeHeight && number < 0) return static_cast<int32_t>(std::lround(number));
    int32_t internal = 0;
    if (!userUnitsToInternal(number, internal)) return 0;
    // Adding half of the divisor rounds a positive height to the nearest point: 500 internal units
    // give (36000 + 500) / 1000 = 36. Left and width stay in internal units.
    return n == 2 ? (internal * kPointsPerInch + kInternalPerInch / 2) / kInternalPerInch : internal;
}

/// The position values of the add methods (top, left, height, width), for the class's kind: whole numbers in a
/// window class.
std::array<int16_t, kPositionValues> positionValues(const CallRecord& call, int first, bool report) {
    // The index n has a fixed meaning that reportPosition relies on: 0 top, 1 left, 2 height, 3
    // width. The caller unpacks the array in the same order.
    std::array<int16_t, kPositionValues> values{};
    for (int n = 0; n < kPositionValues; ++n) {
        Value argument;
        call.argument(first + n, argument);
        const int32_t value = report ? reportPosition(n, argument.getNumber()) : argument.getInt();
        // The value is clamped before it is narrowed, so 40000 becomes 32767 and does not wrap to
        // a negative position.
        values[static_cast<size_t>(n)] = static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
    }
    return values;
}

/// Answers the methods of group 151 or 152 of a window or report class.
class MembersRequest {
public:
    // The view is opened here, before it is known whether the class can be read. The other methods
    // use its list without a check, so answer must test isOpen before it calls them.
    MembersRequest(GenericClassItem& owner, Request request, const CallRecord& call, Value& result)
        : m_owner(owner),
          m_asked(GroupRequest::of(request)),
          m_call(call),
          m_result(result),
          m_view(owner.ref(), owner.kind()) {}

    /// False leaves the request to the group's defaults.
    bool answer();

private:
    bool background() const { return m_asked.group == kBackgroundMembers; }
    /// The members of the group in the order in which the group steps through them.
    std::vector<int> members();
    bool answerMember(int number, bool byNumber = false);
    /// The member after the one given, in the group's order; 0 for none.
    int after(int number);
    int findByName(std::string_view name);
    int findByNumber(int32_t n);
    /// The number of the member argument, when it is a member of this class; else 0.
    int memberArgument() const;
    bool add();
    bool remove();

    GenericClassItem& m_owner;
    GroupRequest m_asked;
    const CallRecord& m_call;
    Value& m_result;
    MemberView m_view;
};

std::vector<int> MembersRequest::members() {
    ItemList& items = m_view.items();
    std::vector<int> numbers;
    const auto addList = [&](int base, int count) {
        for (int row = 1; row <= count; ++row)
            if (!m_view.isContained(base + row)) numbers.push_back(base + row);
    };
    // A report has a single group, so its background objects follow the foreground ones in the
    // same list. A window lists one layer, chosen by the group that was asked. Members held by a
    // container are left out, since they are reached through that container.
    if (m_view.isReport() || !background()) addList(0, items.foregroundCount());
    if (m_view.isReport() || background()) addList(kBackgroundBase, items.backgroundCount());
    return numbers;
}

bool MembersRequest::answerMember(int number, bool byNumber) {
    // Number 0 stands for "no such member" in all the lookups, and false passes the request on to
    // the group defaults, which answer in its place.
    if (number == 0) return false;
    auto item = makeItem<ClassMemberItem>(groupParent(m_call, m_owner, m_asked.group), m_owner.ref(), m_owner.kind(),
                                          static_cast<int16_t>(number));
    // The mark makes the item write its member number in a path; without it the identifier is
    // written.
    item->setByNumber(byNumber);
    answerItem(m_result, std::move(item));
    return true;
}

int MembersRequest::after(int number) {
    const std::vector<int> numbers = members();
    const auto found = std::ranges::find(numbers, number);
    // A number that is not in the list, including 0 from a missing argument, and the last number
    // both give 0. With members 1, 2 and 5, the one after 2 is 5.
    return found == numbers.end() || found + 1 == numbers.end() ? 0 : *(found + 1);
}

int MembersRequest::findByName(std::string_view name) {
    ItemList& items = m_view.items();
    for (int number = 1; number <= items.foregroundCount(); ++number) {
        // isContained makes the member current as a side effect, but select is still called for
        // its result: it skips a number that cannot be selected, whose name would otherwise be
        // read from another item.
        if (m_view.isContained(number) || !m_view.select(number)) continue;
        const std::string itemName = items.getItemName();
        // The sizes are compared first so that a name which merely begins with the other does not
        // match. Letter case is ignored.
        if (itemName.size() == name.size() && compareBytesNoCase(itemName, name) == 0) return number;
    }
    return 0;
}

int MembersRequest::findByNumber(int32_t n) {
    ItemList& items = m_view.items();
    if (!items.selectItemByIdent(n)) return 0;
    // The number is taken from the list's current item right after the search by identifier. A
    // member inside a container is treated as not found, in line with members().
    const int number = items.currentItem();
    return m_view.isContained(number) ? 0 : number;
}

int MembersRequest::memberArgument() const {
    const auto member = argumentOfClass<ClassMemberItem>(m_call, 1);
    // The item may have been made before the class's objects were renumbered, so its number is
    // looked up again. A member of another class gives 0, since its number would mean a different
    // object here.
    return member && sameClass(member->ref(), m_owner.ref()) ? member->currentNumber() : 0;
}

bool MembersRequest::add() {
    ItemList& items = m_view.items();
    // Appending is the fallback: an add before or after a member that cannot be found still adds
    // the object, at the end.
    bool append = true;
    if (m_asked.method != group_method::kAdd) {
        const int member = memberArgument();
        // Adding after a member means inserting before its successor. When there is no successor
        // the place is 0 and the object is appended.
        const int place = m_asked.method == group_method::kAddBefore ? member : items.stepItemNumber(member, 1);
        // Selecting the place is needed for the insertion itself, because addItem is given no
        // number and works from the list's current item. The test for member 0 comes first, so
        // that a step taken from 0 is not used as a place.
        append = member == 0 || place == 0 || !m_view.select(place);
    }
    const int first = m_asked.firstAddArgument();
    Value kind;
    m_call.argument(first, kind);
    // A constant must be one of the object kinds, and another constant leaves the request to the
    // defaults. A value of another type is read as the kind's number, with no range check here.
    const std::optional<int32_t> code = kind.type() == DataType::Constant ? kind.constantValue(kObjectKindConstants)
                                                                          : std::optional<int32_t>(kind.getInt());
    if (!code) return false;
    const auto [top, left, height, width] = positionValues(m_call, first + 1, m_view.isReport());
    if (items.addItem(static_cast<int16_t>(*code), append, top, left, height, width, true) != ItemList::Error::None)
        return false;
    // addItem leaves the new object current, so its number is read before anything else can move
    // the selection. The item is answered only once the class has been written.
    const int added = items.currentItem();
    return m_view.commit() && answerMember(added);
}

bool MembersRequest::remove() {
    const int member = memberArgument();
    // A contained member is refused here, as this group does not list it. The explicit select
    // makes the member current for deleteItem, which takes no number.
    if (member == 0 || m_view.isContained(member) || !m_view.select(member)) return false;
    m_view.items().deleteItem();
    // From here on the request counts as handled: a failed write is answered as a false flag and
    // does not reach the defaults.
    answerFlag(m_result, m_view.commit());
    return true;
}

bool MembersRequest::answer() {
    // Questions about a method, as opposed to calls of it, have a nonzero asked code and go to the
    // defaults. The isOpen test must stay ahead of the switch, since its cases use the view's
    // list.
    if (m_asked.asked != 0 || !m_owner.isValid() || !m_view.isOpen()) return false;
    switch (m_asked.method) {
        case property::kValue: answerItem(m_result, groupParent(m_call, m_owner, m_asked.group)); return true;
        case group_method::kFindByName: return answerMember(findByName(argumentText(m_call, 1)));
        case group_method::kFindByNumber: {
            const int32_t n = argumentInt(m_call, 1);
            // In a window class a number below kIdentityBase marks the item as found by number, so
            // its path repeats the number and not the identifier.
            return answerMember(findByNumber(n), !m_view.isReport() && n < ItemList::kIdentityBase);
        }
        case group_method::kFirst: {
            const std::vector<int> numbers = members();
            return answerMember(numbers.empty() ? 0 : numbers.front());
        }
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: return add();
        case group_method::kNext: return answerMember(after(memberArgument()));
        case group_method::kRemove: return remove();
        default: return false;
    }
}

}  // namespace

// The member number is a starting point that may become stale, while the identifier read here
// settles which object the item means. If the class cannot be opened or lacks the member, the
// identifier keeps its initial 0.
ClassMemberItem::ClassMemberItem(const ClassRef& ref, LibraryClassKind kind, int16_t member, int16_t propertyCode)
    : NotationItem(memberClass(kind), propertyCode, memberProperties(kind)),
      m_ref(ref),
      m_kind(kind),
      m_member(member) {
    MemberView view(ref, kind);
    if (view.isOpen() && view.select(member)) m_identifier = view.items().itemIdent();
}

bool ClassMemberItem::isValid() const {
    return isMemberKind(m_kind) && isLiveClass(m_ref);
}

int16_t ClassMemberItem::currentNumber() const {
    MemberView view(m_ref, m_kind);
    if (!view.isOpen()) return 0;
    ItemList& items = view.items();
    // The remembered number is trusted only while the object there still has the item's
    // identifier. If an insertion moves member 4 to 5, number 4 now shows another identifier, the
    // search finds 5, and 5 is remembered.
    if (view.select(m_member) && items.itemIdent() == m_identifier) return m_member;
    // An identifier of 0 is not searched for. A result of 0 is remembered too, but a later call
    // searches again, because the identifier itself is kept.
    m_member =
        static_cast<int16_t>(m_identifier != 0 && items.selectItemByIdent(m_identifier) ? items.currentItem() : 0);
    return m_member;
}

bool ClassMemberItem::sameFields(const NotationItem& other) const {
    // The cast is unchecked, so the caller must pass a ClassMemberItem. The member number is not
    // compared, as two items for one object can remember different numbers.
    const auto& member = static_cast<const ClassMemberItem&>(other);
    return sameClass(member.m_ref, m_ref) && member.m_identifier == m_identifier;
}

std::unique_ptr<NotationItem> ClassMemberItem::makeChild(int16_t code) const {
    if (code != property::kMethod || m_kind != LibraryClassKind::Window || !isValid())
        return NotationItem::makeChild(code);
    const int16_t number = currentNumber();
    // Only foreground numbers have a method of the same number. Background members and a member
    // that is gone (0) take the base class's child.
    if (number < 1 || number > kLastForegroundNumber) return NotationItem::makeChild(code);
    return std::make_unique<ClassMethodItem>(m_ref, number, property::kMethod);
}

bool ClassMemberItem::appendSegmentTokens(PathWriter& out) const {
    // The number written is the remembered one, which currentNumber refreshes and this method does
    // not.
    return appendMemberSegment(out, flags().byNumber ? m_member : m_identifier);
}

void ClassMemberItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    // A false answer, whether from an unknown property or a failed write, ends in the common
    // requests, as does a request to an item whose class is no longer live.
    if (!isValid() || !answer(request, call, result)) handleCommonRequest(request, call, result);
}

bool ClassMemberItem::answer(Request request, const CallRecord& call, Value& result) {
    const auto [code, what, about] = request.codes;
    // The grid collections get the first chance at each request, ahead of the item's own
    // properties.
    if (answerClassGridCollection(*this, request, call, result)) return true;
    if (code == property::kAssign && what == 0 && about == 0) {
        answerFlag(result, replaceByCopy(call));
        return true;
    }
    // Requests with a nonzero second or third code go to the attributes, so the switch below sees
    // plain reads alone.
    if (about != 0 || what != 0) return answerAttribute(request, call, result);
    switch (code) {
        case property::kValue:
        case property::kWindow: answerItem(result, makeClassMemberItem(m_ref, m_kind, currentNumber())); return true;
        case property::kClass: answerItem(result, makeGenericClassItem(m_ref, m_kind)); return true;
        case property::kLibrary: answerItem(result, makeLibraryItem(m_ref.library)); return true;
        case property::kType:
        case property::kSubtype:
        case property::kLength:
            dataTypeConstant(code, DataType::Object, static_cast<uint8_t>(itemClass()), 0, result);
            return true;
        case property::kMethod: {
            const int16_t number = currentNumber();
            if (m_kind != LibraryClassKind::Window || number < 1 || number > kLastForegroundNumber)
                answerNone(result);
            else
                answerItem(result, makeClassMethodItem(m_ref, number));
            return true;
        }
        case kHoldingGridProperty: {
            // The grid that holds the member, itself a member of the class.
            MemberView view(m_ref, m_kind);
            const int16_t number = currentNumber();
            // isContained has just made the member current, so itemOrder gives the number of its
            // holder; 0 means that the member stands in the class itself.
            const int32_t grid = view.isContained(number) ? view.items().itemOrder() : 0;
            if (grid == 0)
                answerNone(result);
            else
                answerItem(result, makeClassMemberItem(m_ref, m_kind, static_cast<int16_t>(grid)));
            return true;
        }
        case property::kOwner: {
            MemberView view(m_ref, m_kind);
            const int16_t group = view.isOpen() ? groupOf(view, currentNumber()) : kForegroundMembers;
            // If the item was reached through its group, that part of its own chain is copied,
            // which keeps the path it came by. Otherwise a new chain is built from the class.
            const NotationItem* segment = findByPropertyRange(group, group);
            answerItem(result, segment ? segment->cloneItemChain() : makeMemberGroupParent(m_ref, m_kind, group));
            return true;
        }
        case property::kNumber:
            // The number is given only while a path is being written with numbers and the item was
            // found by number; otherwise the property is the identifier, which survives
            // renumbering.
            result.setInt(isWritingNumbers() && flags().byNumber ? currentNumber() : m_identifier);
            return true;
        default: return answerAttribute(request, call, result);
    }
}

bool ClassMemberItem::replaceByCopy(const CallRecord& call) {
    const auto source = argumentOfClass<ClassMemberItem>(call, 1);
    // Both members must come from the same kind of class, as window and report objects have
    // different item lists.
    if (!source || source->kind() != m_kind || !source->isValid()) return false;
    MemberView view(m_ref, m_kind);
    // The target is made current first, since replaceItemByCopy is given the two lists and no
    // member numbers.
    if (!view.isOpen() || !view.select(currentNumber())) return false;
    const bool report = view.isReport();
    if (sameClass(source->ref(), m_ref)) {
        // The copy is added to the list that it is read from: a second view keeps the source in its place.
        ItemList reader(view.items(), report);
        if (!reader.selectItem(source->currentNumber())) return false;
        // Nothing is written if the copy fails, because commit runs only after a successful
        // replacement.
        return replaceItemByCopy(view.items(), reader, nullptr) && view.commit();
    }
    MemberView other(source->ref(), source->kind());
    if (!other.isOpen() || !other.select(source->currentNumber())) return false;
    // A source in another class has its own scope, which is passed along; a copy within one class
    // passes none.
    return replaceItemByCopy(view.items(), other.items(), &other.items().getScope()) && view.commit();
}

bool ClassMemberItem::answerAttribute(Request request, const CallRecord& call, Value& result) {
    const auto [code, what, about] = request.codes;
    const std::optional<PropertyRequest::Access> access = propertyAccess(what);
    if (about != 0 || !access) return false;
    MemberView view(m_ref, m_kind);
    if (!view.isOpen() || !view.select(currentNumber())) return false;
    Value argument;
    if (*access == PropertyRequest::Access::Assign) call.argument(1, argument);
    // The argument is attached for an assignment only; a read passes null and gets its answer in
    // result.
    PropertyRequest asked{code, *access, *access == PropertyRequest::Access::Assign ? &argument : nullptr, &result};
    if (!fieldDefinitionAttribute(view.items(), asked)) return false;
    // A read succeeds without writing the class. An assignment counts as answered only if the
    // write succeeds too.
    return *access != PropertyRequest::Access::Assign || view.commit();
}

std::unique_ptr<NotationItem> makeClassMemberItem(const ClassRef& ref, LibraryClassKind kind, int16_t member) {
    MemberView view(ref, kind);
    // A member held by a grid gets the grid's pane group as its parent, and the class's own group
    // is the fallback. The failed attempt may have moved the view's selection, which does no harm
    // because groupOf selects the member again.
    if (std::unique_ptr<NotationItem> pane = gridPaneParent(view, ref, member))
        return makeItem<ClassMemberItem>(std::move(pane), ref, kind, member);
    const int16_t group = view.isOpen() ? groupOf(view, member) : kForegroundMembers;
    return makeItem<ClassMemberItem>(makeMemberGroupParent(ref, kind, group), ref, kind, member);
}

bool classMembersGroup(GenericClassItem& owner, Request request, const CallRecord& call, Value& result) {
    const int16_t group = request.codes[0];
    // In a RowTable class the foreground group holds menu lines, so it is handed over before the
    // checks for window and report classes.
    if (group == kForegroundMembers && owner.kind() == LibraryClassKind::RowTable) {
        menuLinesGroup(owner, request, call, result);
        return true;
    }
    const bool window = owner.kind() == LibraryClassKind::Window;
    // Group 151 is accepted for windows and reports, and group 152 for windows alone, because a
    // report lists its background objects in group 151.
    if (!(group == kForegroundMembers && (window || owner.kind() == LibraryClassKind::Report)) &&
        !(group == kBackgroundMembers && window))
        return false;
    // The defaults see just what the request object declined, and from this point the group counts
    // as answered.
    if (MembersRequest(owner, request, call, result).answer()) return true;
    const GroupDefaults defaults{memberClass(owner.kind()), kMemberAddArguments, kMemberMethods, kAddMemberText,
                                 kRemoveMemberText};
    answerGroupDefaults(owner, defaults, request, call, result);
    return true;
}

}  // namespace pardo::paths
