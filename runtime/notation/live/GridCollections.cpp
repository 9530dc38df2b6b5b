/*
 * Answers requests to the collections of an open window's grid, the objects of its panes and its
 * split lines, and requests to a single pane object. answerGridCollection packs the request into a
 * Collection and picks answerPaneObjects or answerSplitLines by the group number; what they
 * decline with false goes on to answerGroupDefaults. Pane objects are listed, added and removed
 * through the grid's LiveField, while split lines are worked out on a layout read from the grid
 * and set again after a change. Since a change makes the field anew, what follows it relies on the
 * identifier or number taken beforehand, not on the field.
 */
#include "runtime/notation/live/GridCollections.h"

#include <algorithm>
#include <vector>

#include "runtime/foundation/text/MappedCase.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/live/GridColumnItems.h"
#include "runtime/notation/live/LiveDispatchers.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo::paths {
namespace {

using namespace grid_collection;

constexpr int16_t kGridFieldProperty = 473;

// The members take the class code of a window's fields, the same code that GridMemberItem gives
// its base.
const GroupDefaults kPaneObjectDefaults = paneObjectDefaults(ItemClass::InstanceField);
constexpr int32_t kFirstObjectIdentifier = LiveField::kIdentifierBase;

/// One request to a collection of one grid. A change to the grid makes its field anew, so the grid is known by
/// its identifier once it has changed.
struct Collection {
    NotationItem& owner;
    LiveWindow& window;
    LiveField& grid;
    // Copied when the request starts, so that an item for a new object can still name its grid
    // after the add has replaced the field behind `grid`.
    int32_t gridIdentifier;
    GroupRequest group;
    const CallRecord& call;
    Value& result;

    // Each call builds a parent of its own, since the answered item takes ownership of it.
    std::unique_ptr<NotationItem> parent() const { return groupParent(call, owner, group.group); }
};

// --- the objects of a pane ---

bool isBackgroundGroup(int16_t group) {
    // The split-line groups 485 and 486 would pass this test too, so it is only meaningful once
    // they have been routed elsewhere.
    return group >= kFirstBackgroundObjects;
}

// Foreground and background groups run over the same panes in the same order: 480 gives (480 -
// 479) % 3 + 1 = 2, and so does 483, as 4 % 3 + 1.
int paneOf(int16_t group) {
    return (group - kFirstPaneObjects) % (kFirstBackgroundObjects - kFirstPaneObjects) + 1;
}

using PaneMembers = std::vector<LiveField::PaneMember>;

// Identifier 0 stands for no object. The item is built from identifiers alone and does not touch
// the grid's field, so this may follow an add.
void answerMember(const Collection& c, int32_t identifier) {
    if (identifier == 0) return answerNone(c.result);
    auto item = std::make_unique<GridMemberItem>(&c.window, c.gridIdentifier, identifier);
    item->setParent(c.parent());
    answerItem(c.result, std::move(item));
}

/// The place among the members of the one that argument 1 names: an object of this grid in this pane.
PaneMembers::const_iterator memberOfArgument(const Collection& c, const PaneMembers& members) {
    auto member = argumentOfClass<GridMemberItem>(c.call, 1);
    // An item of another grid or window counts as no member, as does a missing item or an object
    // of another pane; callers must compare with the end before they use the place.
    if (!member || !member->isOf(&c.window, c.gridIdentifier)) return members.end();
    return std::ranges::find(members, member->identifier(), &LiveField::PaneMember::identifier);
}

/// Adds an object from the creation arguments: a kind of field, then its top, left, height and width, as the
/// fields of a window are added.
int32_t addPaneObject(const Collection& c, const PaneMembers& members) {
    // Stays 0 for a plain add, which has no neighbour. Otherwise it is a field number in the
    // class, not a place in the pane: with a neighbour numbered 7, kAddBefore passes 7 and
    // kAddAfter passes 8.
    int32_t before = 0;
    if (c.group.method != group_method::kAdd) {
        const auto neighbour = memberOfArgument(c, members);
        if (neighbour == members.end()) return 0;
        before = c.group.method == group_method::kAddBefore ? neighbour->number : neighbour->number + 1;
    }
    // For kAddBefore and kAddAfter argument 1 is already the neighbour, so the request tells where
    // the creation arguments begin.
    const int first = c.group.firstAddArgument();
    Value kindArgument;
    if (!c.call.argument(first, kindArgument)) return 0;
    // Only a constant from the range of object kinds is accepted; anything else adds nothing and
    // returns 0, which the caller takes as not answered.
    const std::optional<int32_t> kind = kindArgument.constantValue(kObjectKindConstants);
    if (!kind) return 0;
    const LiveBox box{argumentInt(c.call, first + 1), argumentInt(c.call, first + 2), argumentInt(c.call, first + 3),
                      argumentInt(c.call, first + 4)};
    return c.grid.addPaneMember(paneOf(c.group.group), before, static_cast<int16_t>(*kind), box);
}

/// The member's name: the text of its definition's property 1.
std::string memberName(const Collection& c, int32_t identifier) {
    // A definition that does not answer the property counts as having an empty name.
    Value name;
    PropertyRequest read{.property = property::kName, .result = &name};
    if (!c.grid.memberAttribute(identifier, read)) return {};
    return std::string(name.toText().view());
}

// True means that the result is set. False leaves the request to the defaults of the group, also
// when an object is not found or an add or removal fails.
bool answerPaneObjects(const Collection& c) {
    const bool background = isBackgroundGroup(c.group.group);
    // Listed anew for each request, and not used again once an add or removal has shifted the
    // numbers.
    const PaneMembers members = c.grid.paneMembers(background, paneOf(c.group.group));
    switch (c.group.method) {
        case group_method::kFindByName: {
            // Only foreground objects are looked up by name; among equal names the first in the
            // list answers.
            if (background) return false;
            const std::string name = argumentText(c.call, 1);
            for (const auto& member : members)
                if (samePString(memberName(c, member.identifier), name, true))
                    return answerMember(c, member.identifier), true;
            return false;
        }
        case group_method::kFindByNumber: {
            // Below the identifier base a number in the class, from it an identifier.
            const int32_t n = argumentInt(c.call, 1);
            // The number is compared with the member's number in the class, not counted within the
            // pane: 12 finds the object numbered 12 even if it is the pane's third, and finds
            // nothing if that object lies in another pane.
            const auto found = n >= kFirstObjectIdentifier
                                   ? std::ranges::find(members, n, &LiveField::PaneMember::identifier)
                                   : std::ranges::find(members, n, &LiveField::PaneMember::number);
            if (found == members.end()) return false;
            return answerMember(c, found->identifier), true;
        }
        case group_method::kFirst:
            if (members.empty()) return false;
            return answerMember(c, members.front().identifier), true;
        case group_method::kNext: {
            auto found = memberOfArgument(c, members);
            // The first test must come before the increment, which may not step past the end. The
            // last object has no next one.
            if (found == members.end() || ++found == members.end()) return false;
            return answerMember(c, found->identifier), true;
        }
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: {
            const int32_t added = addPaneObject(c, members);
            if (added == 0) return false;
            return answerMember(c, added), true;
        }
        case group_method::kRemove: {
            const auto found = memberOfArgument(c, members);
            if (found == members.end() || !c.grid.removePaneMember(found->identifier)) return false;
            return answerFlag(c.result, true), true;
        }
        default: return false;
    }
}

// --- the split lines, the columns of the grid's sections ---

bool isFirstSection(int16_t group) {
    return group == kSplitLinesAcross;
}

/// The grid's number is taken before any change, which makes the grid's field anew.
void answerLine(const Collection& c, int16_t gridNumber, int32_t line) {
    answerItem(c.result, makeInstanceGridColumnItem(c.window, gridNumber, static_cast<int16_t>(line),
                                                    isFirstSection(c.group.group), c.parent()));
}

/// The line that argument 1 names: a column of this grid's section; 0 for anything else.
int32_t lineOfArgument(const Collection& c) {
    auto line = argumentOfClass<GridColumnItem>(c.call, 1);
    const auto number = static_cast<int16_t>(c.grid.number());
    const GridColumnItem own(c.window, number, 0, isFirstSection(c.group.group));
    return line && line->isOfSameGrid(own) ? line->column() : 0;
}

bool answerSplitLines(const Collection& c) {
    std::optional<GridLayout> layout = c.grid.gridLayout();
    if (!layout) return false;
    const auto gridNumber = static_cast<int16_t>(c.grid.number());
    const auto method = static_cast<CollectionMethod>(c.group.method);
    std::vector<int32_t> arguments;
    switch (c.group.method) {
        case group_method::kFindByNumber: arguments = {argumentInt(c.call, 1)}; break;
        case group_method::kFirst: break;
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: {
            if (c.group.method != group_method::kAdd) arguments.push_back(lineOfArgument(c));
            const int first = c.group.firstAddArgument();
            Value position;
            // The position is required for an add; without it the layout is left alone.
            if (!c.call.argument(first, position)) return false;
            arguments.push_back(position.getInt());
            arguments.push_back(argumentInt(c.call, first + 1));
            break;
        }
        case group_method::kNext:
        case group_method::kRemove: arguments = {lineOfArgument(c)}; break;
        default: return false;
    }
    const std::optional<int> answered = gridSplitLines(*layout, splitLineTable(c.group.group), method, arguments);
    if (!answered) return false;
    // Finding and stepping must not set the layout, as that would make the grid's field anew for a
    // mere question.
    const bool changes = c.group.method == group_method::kRemove || c.group.isAdd();
    if (changes && !c.grid.setGridLayout(*layout)) return false;
    // A removal has no line left to answer, so it gives a flag; the other methods give the line
    // that gridSplitLines returned.
    if (c.group.method == group_method::kRemove) return answerFlag(c.result, true), true;
    return answerLine(c, gridNumber, *answered), true;
}

}  // namespace

// Both the grid and the object are kept by identifier, since field numbers shift when fields are
// added or removed.
GridMemberItem::GridMemberItem(LiveWindow* window, int32_t gridIdentifier, int32_t identifier)
    : NotationItem(ItemClass::InstanceField, property::kNone, instanceFieldProperties()),
      m_window(window),
      m_grid(gridIdentifier),
      m_identifier(identifier) {}

bool GridMemberItem::isOf(const LiveWindow* window, int32_t gridIdentifier) const {
    // The test for null keeps a null argument from matching an item whose own window is gone.
    return window && liveWindow() == window && m_grid == gridIdentifier;
}

bool GridMemberItem::sameFields(const NotationItem& other) const {
    // A field of an open window has the same class code.
    const auto* item = dynamic_cast<const GridMemberItem*>(&other);
    return item && m_window == item->m_window && m_grid == item->m_grid && m_identifier == item->m_identifier;
}

void GridMemberItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    if (answerNumberAndUse(request, m_identifier, result)) return;
    if (first == property::kValue && second == 0 && third == 0)
        return answerItem(result, std::make_unique<GridMemberItem>(*this));
    // The grid is looked up again for every request. If the window or the grid is gone, `grid` is
    // null and the steps below answer without it.
    LiveWindow* window = liveWindow();
    const int32_t gridNumber = window ? window->numberOfIdentifier(m_grid) : 0;
    LiveField* grid = gridNumber != 0 ? window->field(gridNumber) : nullptr;
    if (answerClearLineSettings(grid, m_identifier, request, call, result)) return;
    // The field that holds the object is its grid.
    if (first == kGridFieldProperty && second == 0 && third == 0)
        return answerItem(result, grid ? makeInstanceFieldItem(*window, gridNumber, false) : nullptr);
    // Properties of this set are read from the object's definition through the grid; whatever that
    // does not answer falls to the common requests.
    static const PropertySet kProperties{instanceFieldProperties()};
    if (grid && dispatchToDefinition(kProperties, request, call, result, [&](PropertyRequest& definition) {
            return grid->memberAttribute(m_identifier, definition);
        }))
        return;
    handleCommonRequest(request, call, result);
}

bool answerClearLineSettings(LiveField* grid, int32_t memberIdentifier, Request request, const CallRecord& call,
                             Value& result) {
    const auto [first, second, third] = request.codes;
    if (first != kClearLineSettings || third != 0) return false;
    // With no grid, or a field that is not one, the request is still claimed, but it answers
    // false.
    const bool isGrid = grid && grid->isGrid();
    switch (second) {
        case property::kValue: {
            const int32_t line = call.argumentCount() > 0 ? argumentInt(call, 1) : 0;
            answerFlag(result, isGrid && grid->dropLineSettings(memberIdentifier, line));
            return true;
        }
        case property::kCanAssign: answerFlag(result, false); return true;
        case property::kCanUse: answerFlag(result, isGrid); return true;
        default: return false;
    }
}

void answerGridCollection(NotationItem& owner, LiveWindow& window, LiveField& grid, Request request,
                          const CallRecord& call, Value& result) {
    const Collection c{owner, window, grid, grid.identifier(), GroupRequest::of(request), call, result};
    // The group is expected to be one that isGridCollection accepts: 479 to 484 are pane objects,
    // 485 and 486 split lines.
    const bool lines = c.group.group >= kSplitLinesAcross;
    const GroupDefaults& defaults = lines ? kSplitLineDefaults : kPaneObjectDefaults;
    // Asked for its value with no further question, the collection answers itself as an item.
    if (c.group.method == property::kValue && c.group.asked == 0) return answerItem(result, c.parent());
    if (c.group.isAdd() && c.group.asked == property::kCanUse) return answerFlag(result, true);
    // Methods are carried out only when nothing is asked about them; a question about kRemove,
    // say, must reach the defaults without removing anything.
    if (c.group.asked == 0 && (lines ? answerSplitLines(c) : answerPaneObjects(c))) return;
    answerGroupDefaults(owner, defaults, request, call, result);
}

}  // namespace pardo::paths
