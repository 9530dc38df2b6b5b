#include "runtime/notation/live/GridCollections.h"

#include <algorithm>
#include <vector>

#include "runtime/foundation/text/MappedCase.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/live/LiveDispatchers.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo::paths {
namespace {

using namespace grid_collection;

constexpr int16_t kGridFieldProperty = 473;

const GroupDefaults kPaneObjectDefaults = paneObjectDefaults(ItemClass::InstanceField);
constexpr int32_t kFirstObjectIdentifier = LiveField::kIdentifierBase;

/// One request to a collection of one grid. A change to the grid makes its field anew, so the grid is known by
/// its identifier once it has changed.
struct Collection {
    NotationItem& owner;
    LiveWindow& window;
    LiveField& grid;
    int32_t gridIdentifier;
    GroupRequest group;
    const CallRecord& call;
    Value& result;

    std::unique_ptr<NotationItem> parent() const { return groupParent(call, owner, group.group); }
};

// --- the objects of a pane ---

bool isBackgroundGroup(int16_t group) {
    return group >= kFirstBackgroundObjects;
}

int paneOf(int16_t group) {
    return (group - kFirstPaneObjects) % (kFirstBackgroundObjects - kFirstPaneObjects) + 1;
}

using PaneMembers = std::vector<LiveField::PaneMember>;

void answerMember(const Collection& c, int32_t identifier) {
    if (identifier == 0) return answerNone(c.result);
    auto item = std::make_unique<GridMemberItem>(&c.window, c.gridIdentifier, identifier);
    item->setParent(c.parent());
    answerItem(c.result, std::move(item));
}

/// The place among the members of the one that argument 1 names: an object of this grid in this pane.
PaneMembers::const_iterator memberOfArgument(const Collection& c, const PaneMembers& members) {
    auto member = argumentOfClass<GridMemberItem>(c.call, 1);
    if (!member || !member->isOf(&c.window, c.gridIdentifier)) return members.end();
    return std::ranges::find(members, member->identifier(), &LiveField::PaneMember::identifier);
}

/// Adds an object from the creation arguments: a kind of field, then its top, left, height and width, as the
/// fields of a window are added.
int32_t addPaneObject(const Collection& c, const PaneMembers& members) {
    int32_t before = 0;
    if (c.group.method != group_method::kAdd) {
        const auto neighbour = memberOfArgument(c, members);
        if (neighbour == members.end()) return 0;
        before = c.group.method == group_method::kAddBefore ? neighbour->number : neighbour->number + 1;
    }
    const int first = c.group.firstAddArgument();
    Value kindArgument;
    if (!c.call.argument(first, kindArgument)) return 0;
    const std::optional<int32_t> kind = kindArgument.constantValue(kObjectKindConstants);
    if (!kind) return 0;
    const LiveBox box{argumentInt(c.call, first + 1), argumentInt(c.call, first + 2), argumentInt(c.call, first + 3),
                      argumentInt(c.call, first + 4)};
    return c.grid.addPaneMember(paneOf(c.group.group), before, static_cast<int16_t>(*kind), box);
}

/// The member's name: the text of its definition's property 1.
std::string memberName(const Collection& c, int32_t identifier) {
    Value name;
    PropertyRequest read{.property = property::kName, .result = &name};
    if (!c.grid.memberAttribute(identifier, read)) return {};
    return std::string(name.toText().view());
}

bool answerPaneObjects(const Collection& c) {
    const bool background = isBackgroundGroup(c.group.group);
    const PaneMembers members = c.grid.paneMembers(background, paneOf(c.group.group));
    switch (c.group.method) {
        case group_method::kFindByName: {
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

// --- the split lines ---

int tableOf(int16_t group) {
    return group == kSplitLinesAcross ? 0 : 1;
}

void answerLine(const Collection& c, int32_t line) {
    auto item = std::make_unique<SplitLineItem>(&c.window, c.gridIdentifier, tableOf(c.group.group), line);
    item->setParent(c.parent());
    answerItem(c.result, std::move(item));
}

/// The line that argument 1 names: a split line of this grid's table; 0 for anything else.
int32_t lineOfArgument(const Collection& c) {
    auto line = argumentOfClass<SplitLineItem>(c.call, 1);
    if (!line || !line->isOf(&c.window, c.gridIdentifier, tableOf(c.group.group))) return 0;
    return line->line();
}

bool answerSplitLines(const Collection& c) {
    const int table = tableOf(c.group.group);
    const std::optional<int32_t> count = c.grid.splitLineCount(table);
    if (!count) return false;
    switch (c.group.method) {
        case group_method::kFindByNumber: {
            const int32_t line = argumentInt(c.call, 1);
            if (line < 1 || line > *count) return false;
            return answerLine(c, line), true;
        }
        case group_method::kFirst:
            if (*count == 0) return false;
            return answerLine(c, 1), true;
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: {
            if (c.group.method != group_method::kAdd && lineOfArgument(c) == 0) return false;
            const int first = c.group.firstAddArgument();
            Value position;
            if (!c.call.argument(first, position)) return false;
            const std::optional<int32_t> added =
                c.grid.addSplitLine(table, position.getInt(), argumentInt(c.call, first + 1) != 0);
            if (!added) return false;
            return answerLine(c, *added), true;
        }
        case group_method::kNext: {
            const int32_t line = lineOfArgument(c);
            if (line == 0 || line >= *count) return false;
            return answerLine(c, line + 1), true;
        }
        case group_method::kRemove: {
            const int32_t line = lineOfArgument(c);
            if (line == 0 || !c.grid.removeSplitLine(table, line)) return false;
            return answerFlag(c.result, true), true;
        }
        default: return false;
    }
}

}  // namespace

GridMemberItem::GridMemberItem(LiveWindow* window, int32_t gridIdentifier, int32_t identifier)
    : NotationItem(ItemClass::InstanceField, property::kNone, instanceFieldProperties()),
      m_window(window),
      m_grid(gridIdentifier),
      m_identifier(identifier) {}

bool GridMemberItem::isOf(const LiveWindow* window, int32_t gridIdentifier) const {
    return window && liveWindow() == window && m_grid == gridIdentifier;
}

bool GridMemberItem::sameFields(const NotationItem& other) const {
    const auto& item = static_cast<const GridMemberItem&>(other);
    return m_window == item.m_window && m_grid == item.m_grid && m_identifier == item.m_identifier;
}

void GridMemberItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    if (answerNumberAndUse(request, m_identifier, result)) return;
    if (first == property::kValue && second == 0 && third == 0)
        return answerItem(result, std::make_unique<GridMemberItem>(*this));
    LiveWindow* window = liveWindow();
    const int32_t gridNumber = window ? window->numberOfIdentifier(m_grid) : 0;
    LiveField* grid = gridNumber != 0 ? window->field(gridNumber) : nullptr;
    // The field that holds the object is its grid.
    if (first == kGridFieldProperty && second == 0 && third == 0)
        return answerItem(result, grid ? makeInstanceFieldItem(*window, gridNumber, false) : nullptr);
    static const PropertySet kProperties{instanceFieldProperties()};
    if (grid && dispatchToDefinition(kProperties, request, call, result, [&](PropertyRequest& definition) {
            return grid->memberAttribute(m_identifier, definition);
        }))
        return;
    handleCommonRequest(request, call, result);
}

SplitLineItem::SplitLineItem(LiveWindow* window, int32_t gridIdentifier, int table, int32_t line)
    : NotationItem(ItemClass::GridSplitLine, property::kNone, kSplitLineProperties),
      m_window(window),
      m_grid(gridIdentifier),
      m_table(table),
      m_line(line) {}

bool SplitLineItem::isOf(const LiveWindow* window, int32_t gridIdentifier, int table) const {
    return window && liveWindow() == window && m_grid == gridIdentifier && m_table == table;
}

bool SplitLineItem::sameFields(const NotationItem& other) const {
    const auto& item = static_cast<const SplitLineItem&>(other);
    return m_window == item.m_window && m_grid == item.m_grid && m_table == item.m_table && m_line == item.m_line;
}

void SplitLineItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    if (answerNumberAndUse(request, m_line, result)) return;
    handleCommonRequest(request, call, result);
}

void answerGridCollection(NotationItem& owner, LiveWindow& window, LiveField& grid, Request request,
                          const CallRecord& call, Value& result) {
    const Collection c{owner, window, grid, grid.identifier(), GroupRequest::of(request), call, result};
    const bool lines = c.group.group >= kSplitLinesAcross;
    const GroupDefaults& defaults = lines ? kSplitLineDefaults : kPaneObjectDefaults;
    if (c.group.method == property::kValue && c.group.asked == 0) return answerItem(result, c.parent());
    if (c.group.isAdd() && c.group.asked == property::kCanUse) return answerFlag(result, true);
    if (c.group.asked == 0 && (lines ? answerSplitLines(c) : answerPaneObjects(c))) return;
    answerGroupDefaults(owner, defaults, request, call, result);
}

}  // namespace pardo::paths
