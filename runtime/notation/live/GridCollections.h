#pragma once

#include <memory>

#include "runtime/foundation/values/Constants.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/NotationItem.h"
#include "runtime/notation/live/LiveObjects.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo::paths {

/// Drops the per-line settings of a grid or of an object of its panes.
inline constexpr int16_t kClearLineSettings = 512;

/// The collections of a grid field: the foreground objects of its panes 1 to 3, their background objects, and its
/// two tables of split lines.
namespace grid_collection {
inline constexpr int16_t kFirstPaneObjects = 479;
inline constexpr int16_t kFirstBackgroundObjects = 482;
inline constexpr int16_t kSplitLinesAcross = 485;
inline constexpr int16_t kSplitLinesDown = 486;

constexpr bool isGridCollection(int16_t property) {
    return property >= kFirstPaneObjects && property <= kSplitLinesDown;
}
/// The column table of a group of split lines: table 1 holds the first section's columns (485), table 0 the
/// second's.
constexpr int splitLineTable(int16_t group) {
    return group == kSplitLinesAcross ? 1 : 0;
}

// What the collections of a class's grid and of an open window's grid answer alike.
inline constexpr int16_t kSplitLineProperties[] = {property::kNumber};
inline constexpr int16_t kPaneObjectMethods[] = {
    group_method::kFindByName, group_method::kFindByNumber, group_method::kFirst, group_method::kAdd,
    group_method::kAddBefore,  group_method::kAddAfter,     group_method::kNext,  group_method::kRemove};
inline constexpr int16_t kSplitLineMethods[] = {
    group_method::kFindByNumber, group_method::kFirst, group_method::kAdd,   group_method::kAddBefore,
    group_method::kAddAfter,     group_method::kNext,  group_method::kRemove};
/// A pane object is added by its kind and up to four measures; a split line by its position and a flag. The low
/// byte is the least count, the high byte the greatest.
inline constexpr uint16_t kPaneObjectAddArguments = 0x0501;
inline constexpr uint16_t kSplitLineAddArguments = 0x0201;
/// The constants of the kinds of object: each one's value is the kind.
inline constexpr ConstantRange kObjectKindConstants{100, 129};

/// The defaults of a pane's objects, whose members are fields of an open window or definitions of a class.
inline GroupDefaults paneObjectDefaults(ItemClass members) {
    return {.memberClass = members,
            .addArguments = kPaneObjectAddArguments,
            .supported = kPaneObjectMethods,
            .addDescription = TextId{910},
            .removeDescription = TextId{907}};
}
inline const GroupDefaults kSplitLineDefaults{.memberClass = ItemClass::GridColumn,
                                              .addArguments = kSplitLineAddArguments,
                                              .supported = kSplitLineMethods,
                                              .addDescription = TextId{927}};
}  // namespace grid_collection

/// One object of a pane of a grid of an open window: a definition of the window's class that the grid shows,
/// found by its identifier. It answers the properties of fields from its definition.
class GridMemberItem final : public NotationItem {
public:
    GridMemberItem(LiveWindow* window, int32_t gridIdentifier, int32_t identifier);

    LiveWindow* liveWindow() const { return m_window.get(); }
    /// Whether it is an object of this grid.
    bool isOf(const LiveWindow* window, int32_t gridIdentifier) const;
    int32_t identifier() const { return m_identifier; }

    std::unique_ptr<NotationItem> clone() const override { return std::make_unique<GridMemberItem>(*this); }
    bool sameFields(const NotationItem& other) const override;
    void handleRequest(Request request, const CallRecord& call, Value& result) override;

private:
    LiveWindowRef m_window;
    int32_t m_grid = 0;
    int32_t m_identifier = 0;
};

/// Answers the requests of property 512 of a grid (with no member) or of an object of its panes: calling it drops
/// the grid's settings of that object (of every object for a grid) in the line that argument 1 gives, or in every
/// line without one. False for another request, leaving it to the item's other handlers.
bool answerClearLineSettings(LiveField* grid, int32_t memberIdentifier, Request request, const CallRecord& call,
                             Value& result);

/// Answers a request to one of the collections of `grid`, a field of `window` that `owner` stands for: methods
/// 40 to 49 and the questions about them.
void answerGridCollection(NotationItem& owner, LiveWindow& window, LiveField& grid, Request request,
                          const CallRecord& call, Value& result);

}  // namespace pardo::paths
