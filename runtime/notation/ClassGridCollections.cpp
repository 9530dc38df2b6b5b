/*
 * Answers requests to the collections of a grid in a window class: the objects of its panes and
 * backgrounds, and its split lines. A request is first split into group, method and what is asked
 * about it; the grid is then selected in the class's items and its layout read, and the group
 * decides which of the two kinds of collection answers. Changes are made in the view and its
 * layout and last only when the view is committed. A request that the collection declines gets the
 * default answer of its group.
 */
#include "runtime/notation/ClassGridCollections.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "runtime/notation/ClassMemberItems.h"
#include "runtime/notation/ClassMemberView.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/live/GridCollections.h"
#include "runtime/notation/live/GridColumnItems.h"
#include "runtime/notation/live/LiveObjects.h"
#include "runtime/widgets/attributes/GridPaneMembers.h"
#include "runtime/widgets/attributes/GridRecord.h"

namespace pardo::paths {
namespace class_grid {
namespace {

using namespace grid_collection;

const GroupDefaults kPaneObjectDefaults = paneObjectDefaults(ItemClass::WindowMember);

/// One request to a collection of a grid of a window class, with the class's items read and positioned on the grid.
class Collection {
public:
    Collection(ClassMemberItem& grid, Request request, const CallRecord& call, Value& result)
        : m_grid(grid),
          m_asked(GroupRequest::of(request)),
          m_call(call),
          m_result(result),
          m_view(grid.ref(), grid.kind()) {}

    /// Whether the member is a grid of a window class whose layout can be read.
    bool isGrid();
    /// False leaves the request to the common handling of collections.
    bool answer() { return isSplitLines() ? answerSplitLines() : answerPaneObjects(); }

private:
    // The groups lie in ascending order: pane objects, background objects, split lines. These
    // tests rely on that order, as does the arithmetic in pane().
    bool isSplitLines() const { return m_asked.group >= kSplitLinesAcross; }
    bool isBackground() const { return m_asked.group >= kFirstBackgroundObjects && !isSplitLines(); }
    // Background groups follow the pane groups in the same order, so the remainder gives the same
    // pane for both. A group 2 past kFirstPaneObjects and one 2 past kFirstBackgroundObjects both
    // give pane 3.
    int pane() const { return (m_asked.group - kFirstPaneObjects) % (kFirstBackgroundObjects - kFirstPaneObjects) + 1; }
    int table() const { return splitLineTable(m_asked.group); }
    bool isFirstSection() const { return m_asked.group == kSplitLinesAcross; }
    std::unique_ptr<NotationItem> parent() const { return groupParent(m_call, m_grid, m_asked.group); }
    bool selectGrid() { return m_view.items().selectItemByIdent(m_grid.identifier()); }

    bool answerPaneObjects();
    bool answerMember(std::optional<int> number, bool byNumber = false);
    /// The number of the member that argument 1 names, when it is an object of this class; else 0.
    int memberArgument() const;
    std::optional<int> add(GridPaneMembers& members);

    bool answerSplitLines();
    /// The line that argument 1 names: a split line of this grid's table; 0 for anything else.
    int32_t lineArgument() const;
    bool answerLine(std::optional<int> line);

    ClassMemberItem& m_grid;
    GroupRequest m_asked;
    const CallRecord& m_call;
    Value& m_result;
    MemberView m_view;
    // Filled by isGrid, and read without a test by both answering methods, so isGrid must have
    // returned true before answer is called.
    std::optional<GridLayout> m_layout;
};

bool Collection::isGrid() {
    // The view must be open before its items can be searched. Selecting the grid also sets the
    // item that the kind test and readGridLayout work on.
    if (m_grid.kind() != LibraryClassKind::Window || !m_view.isOpen() || !selectGrid()) return false;
    if (m_view.items().itemKind() != item_kind::kGrid) return false;
    m_layout = readGridLayout(m_view.items());
    return m_layout.has_value();
}

// --- the objects of a pane ---

bool Collection::answerMember(std::optional<int> number, bool byNumber) {
    // No number means that nothing was found or added; false then leads to the default answer.
    if (!number) return false;
    auto item = std::make_unique<ClassMemberItem>(m_grid.ref(), m_grid.kind(), static_cast<int16_t>(*number));
    item->setParent(parent());
    item->setByNumber(byNumber);
    answerItem(m_result, std::move(item));
    return true;
}

int Collection::memberArgument() const {
    const auto member = argumentOfClass<ClassMemberItem>(m_call, 1);
    // An object of another class gives 0, because its number would point at an unrelated object in
    // this one.
    return member && sameClass(member->ref(), m_grid.ref()) ? member->currentNumber() : 0;
}

/// The kind of the new object comes first, then its top, left, height and width, as objects are added to a window.
std::optional<int> Collection::add(GridPaneMembers& members) {
    PaneMemberRequest request;
    if (m_asked.method != group_method::kAdd) {
        request.neighbour = memberArgument();
        // Adding before or after needs a neighbour of this class; without one the request ends
        // before anything changes.
        if (request.neighbour == 0) return std::nullopt;
        request.order = m_asked.method == group_method::kAddBefore ? PaneMemberRequest::Order::Before
                                                                   : PaneMemberRequest::Order::After;
    }
    const int first = m_asked.firstAddArgument();
    Value kind;
    if (!m_call.argument(first, kind)) return std::nullopt;
    const std::optional<int32_t> code = kind.constantValue(kObjectKindConstants);
    if (!code) return std::nullopt;
    request.kind = static_cast<int16_t>(*code);
    const auto measure = [&](int n) {
        // Measures are held to 16 bits instead of wrapping round: 40000 becomes 32767.
        return static_cast<int16_t>(std::clamp<int32_t>(argumentInt(m_call, first + n), INT16_MIN, INT16_MAX));
    };
    request.top = measure(1);
    request.left = measure(2);
    request.height = measure(3);
    request.width = measure(4);
    const std::optional<int> added = members.add(request);
    // The commit comes before the open windows are told, so a failed one leaves them without a
    // notice of the new object.
    if (!added || !m_view.commit()) return std::nullopt;
    // The open windows of the class share its data: each shows the new object in its grid.
    for (LiveWindow* window : liveWindows().openWindows())
        if (window->library() == m_grid.ref().library && window->classNumber() == m_grid.ref().number)
            window->classItemAdded(*added);
    return added;
}

bool Collection::answerPaneObjects() {
    GridPaneMembers members(m_view.items(), *m_layout, isBackground(), pane());
    switch (m_asked.method) {
        case group_method::kFindByName: return answerMember(members.byName(argumentText(m_call, 1)));
        case group_method::kFindByNumber: {
            const int32_t n = argumentInt(m_call, 1);
            // A number below kIdentityBase is marked as a position in the collection; from that
            // base upwards the item is not marked as found by number.
            return answerMember(members.byNumber(n), n < ItemList::kIdentityBase);
        }
        case group_method::kFirst: return answerMember(members.first());
        case group_method::kNext: {
            const int member = memberArgument();
            // The object must belong to this pane's collection, not just to the same class, before
            // the one after it is sought.
            return member != 0 && members.isMember(member) && answerMember(members.after(member));
        }
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: return answerMember(add(members));
        case group_method::kRemove: {
            if (!members.remove(memberArgument())) return false;
            // Once the object is removed the request counts as answered, and the flag tells
            // whether the commit succeeded.
            answerFlag(m_result, m_view.commit());
            return true;
        }
        default: return false;
    }
}

// --- the split lines ---

bool Collection::answerLine(std::optional<int> line) {
    if (!line) return false;
    answerItem(m_result, makeGridColumnItem(m_grid.ref(), m_grid.currentNumber(), static_cast<int16_t>(*line),
                                            isFirstSection(), parent()));
    return true;
}

int32_t Collection::lineArgument() const {
    const auto line = argumentOfClass<GridColumnItem>(m_call, 1);
    // Stands for this grid and section with column 0 and serves just for the comparison, so a line
    // of another grid or of the other section gives 0.
    const GridColumnItem own(m_grid.ref(), m_grid.currentNumber(), 0, isFirstSection());
    return line && line->isOfSameGrid(own) ? line->column() : 0;
}

bool Collection::answerSplitLines() {
    const auto method = static_cast<CollectionMethod>(m_asked.method);
    std::vector<int32_t> arguments;
    switch (m_asked.method) {
        case group_method::kFindByNumber: arguments = {argumentInt(m_call, 1)}; break;
        case group_method::kFirst: break;
        case group_method::kAdd:
        case group_method::kAddBefore:
        case group_method::kAddAfter: {
            // The order of the arguments is fixed for gridSplitLines. Adding passes {position,
            // second value}, while adding before or after puts the line in front: {line, position,
            // second value}.
            if (m_asked.method != group_method::kAdd) arguments.push_back(lineArgument());
            const int first = m_asked.firstAddArgument();
            Value position;
            // The position must be given; the argument after it is read without such a test.
            if (!m_call.argument(first, position)) return false;
            arguments.push_back(position.getInt());
            arguments.push_back(argumentInt(m_call, first + 1));
            break;
        }
        case group_method::kNext:
        case group_method::kRemove: arguments = {lineArgument()}; break;
        default: return false;
    }
    // Works on the layout in memory for searches and changes alike. An empty result means that the
    // request could not be met, and nothing is written.
    const std::optional<int> answered = gridSplitLines(*m_layout, table(), method, arguments);
    if (!answered) return false;
    // Searches leave the layout as it was, so just adding and removing write it back and commit.
    if (m_asked.method == group_method::kRemove || m_asked.isAdd()) {
        writeGridLayout(m_view.items(), *m_layout);
        if (!m_view.commit()) return false;
    }
    if (m_asked.method == group_method::kRemove) {
        answerFlag(m_result, true);
        return true;
    }
    return answerLine(answered);
}

}  // namespace
}  // namespace class_grid

bool answerClassGridCollection(ClassMemberItem& grid, Request request, const CallRecord& call, Value& result) {
    // Until the member has proved to be a grid, false hands the request back to the caller. After
    // that the result is true, since the defaults answer whatever is left.
    if (!grid_collection::isGridCollection(request.codes[0])) return false;
    class_grid::Collection collection(grid, request, call, result);
    if (!collection.isGrid()) return false;
    const GroupRequest asked = GroupRequest::of(request);
    const GroupDefaults& defaults = asked.group >= grid_collection::kSplitLinesAcross ? class_grid::kSplitLineDefaults
                                                                                      : class_grid::kPaneObjectDefaults;
    // The value of the collection itself is the item that stands for the group, so no member is
    // looked up.
    if (asked.method == property::kValue && asked.asked == 0) {
        answerItem(result, groupParent(call, grid, asked.group));
        return true;
    }
    if (asked.isAdd() && asked.asked == property::kCanUse) {
        answerFlag(result, true);
        return true;
    }
    // answer() carries the method out and may change the class, so it runs only when nothing is
    // asked about the method. A question about removing, for example, goes to the defaults and
    // removes nothing.
    if (asked.asked == 0 && collection.answer()) return true;
    answerGroupDefaults(grid, defaults, request, call, result);
    return true;
}

}  // namespace pardo::paths
