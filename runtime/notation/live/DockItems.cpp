/*
 * Answers requests on docks, their toolbars and the toolbars' controls, each held as a notation
 * item that keeps a position or a place rather than the live object. A request goes first to the
 * group below the item, then to its number, name and owner, then to the attributes read or set
 * through liveToolbars(), and what is left goes to handleCommonRequest. The group methods find a
 * member, check that it still exists and answer a new item whose parent is the group. Toolbar and
 * control items look their toolbar up again on each request and forget its container once it has
 * gone, so later steps need only test that pointer. The make functions build an item with its
 * whole chain of parents.
 */
#include "runtime/notation/live/DockItems.h"

#include <array>
#include <span>
#include <string>

#include "runtime/foundation/values/Constants.h"
#include "runtime/library/Library.h"
#include "runtime/notation/ClassItem.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/LibraryItem.h"
#include "runtime/notation/NotationHost.h"
#include "runtime/notation/PropertyNames.h"
#include "runtime/notation/RootItem.h"
#include "runtime/notation/RuntimeOptionsItem.h"
#include "runtime/notation/live/LiveDispatchers.h"
#include "runtime/notation/live/WindowItems.h"

namespace pardo::paths {
namespace {

// The constructors hand these tables to NotationItem, while the handlers test the shorter lists
// further down. A code that stands only here is not treated as an attribute by the handlers, so
// the two must be kept in step.
constexpr auto kDockProperties = withCommonProperties(std::array<int16_t, 4>{446, kToolbarsGroup, 210, 212});
constexpr auto kToolbarProperties =
    withCommonProperties(std::array<int16_t, 6>{446, 231, kControlsGroup, 232, 233, 235});
constexpr int16_t kLargeButtons = 212;
// A band has neither the floating state nor the other codes of a docked toolbar, and 212 is an
// attribute of a toolbar only in a band; on a dock the same number is one of the dock's own
// settings.
constexpr auto kBandToolbarProperties =
    withCommonProperties(std::array<int16_t, 3>{kControlsGroup, kLargeButtons, 235});
/// What may follow a toolbar property before it is known whether it names a class's toolbar or a window's.
constexpr auto kAnyToolbarProperties =
    withCommonProperties(std::array<int16_t, 6>{270, 271, 231, kControlsGroup, 235, kLargeButtons});
constexpr auto kControlProperties =
    withCommonProperties(std::array<int16_t, 12>{257, 506, 250, 251, 252, 253, 254, 255, 256, 262, 622});

/// The dock positions, whose names are those of the constants with their values.
constexpr ConstantRange kDockConstants{450, 454};
// The group of docks starts at the first position and rejects positions outside this range, which
// is also what ends a walk from one dock to the next.
constexpr int32_t kFirstDock = 1;
constexpr int32_t kLastDock = 4;

/// The dock settings that methods read and change.
constexpr int16_t kDockSettings[] = {446, 210, 212};
/// The toolbar attributes that methods change, and those that they only read; a window's band has no facts.
constexpr int16_t kToolbarSettings[] = {231, 235, 446};
constexpr int16_t kFloatingToolbar = 232;
// These can be read, but an assignment to them is left to the common handling, and asking whether
// they can be assigned answers 0.
constexpr int16_t kToolbarFacts[] = {kFloatingToolbar, 233};
constexpr int16_t kBandSettings[] = {kLargeButtons, 235};
constexpr int16_t kControlEnabled = 506;
/// The control number that stands for every control of the toolbar.
constexpr int32_t kWholeToolbar = 0;
constexpr int16_t kControlAttributes[] = {250, 251, 252, 253, 254, 255, 256, 257, 262, 506, 622};

constexpr int16_t kMemberMethods[] = {group_method::kFindByName, group_method::kFindByNumber, group_method::kFirst,
                                      group_method::kNext};

bool isOneOf(std::span<const int16_t> list, int16_t property) {
    return std::ranges::find(list, property) != list.end();
}

/// The open window whose serial number a band's place keeps; null once it has closed.
LiveWindow* windowOfBand(const ToolbarPlace& place) {
    // The place keeps a serial number and not a pointer, so a closed window is simply not found. A
    // window that is still listed but no longer live counts as closed too.
    for (LiveWindow* window : liveWindows().openWindows())
        if (window->serial() == place.window && window->isLive()) return window;
    return nullptr;
}

/// A flag as methods assign it: only 1 counts as true.
bool flagArgument(const CallRecord& call) {
    // Any other number is false, so 2 and -1 switch a flag off just as 0 does.
    return argumentInt(call, 1) == 1;
}

/// Whether the toolbar lies in a floating frame rather than a dock.
bool floatsInAFrame(const ToolbarPlace& place) {
    // The container is tested first, so an empty place is never passed on, and an attribute that
    // cannot be read counts as not floating.
    Value floating;
    return place.container && liveToolbars().toolbarAttribute(place, kFloatingToolbar, floating) &&
           floating.getInt() == 1;
}

/// A group's member whose number came from the method's argument shows that number in its path.
void markFoundByNumber(NotationItem& item, const GroupRequest& group) {
    if (group.method == group_method::kFindByNumber) item.setByNumber(true);
}

bool writeNumber(const NotationItem& item, int32_t number, PathWriter& out) {
    // An item reached through a property writes that property and not its number. The call names
    // NotationItem explicitly because a virtual call would come back to the override that called
    // this function and never end.
    if (item.propertyCode() != property::kNone) return item.NotationItem::appendSegmentTokens(out);
    out.addNumber(SegmentKind::Number, number, item.flags());
    return true;
}

}  // namespace

// A dock.

DockItem::DockItem(int32_t position, int16_t propertyCode)
    : NotationItem(ItemClass::Dock, propertyCode, kDockProperties), m_position(position) {}

// The cast is unchecked, so the caller must already know that the other item is a dock.
bool DockItem::sameFields(const NotationItem& other) const {
    return static_cast<const DockItem&>(other).m_position == m_position;
}

bool DockItem::appendSegmentTokens(PathWriter& out) const {
    return writeNumber(*this, m_position, out);
}

void DockItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    // The group comes first because the codes after it are the group's method and what is asked of
    // it, which the tests below would take for requests on the dock itself.
    if (first == kToolbarsGroup) return answerToolbarsGroup(request, call, result);
    if (answerNumberAndUse(request, m_position, result)) return;
    if (third == 0 && second == 0) {
        switch (first) {
            // The answer is a new item with the full path from the root, whatever path led to this
            // one.
            case property::kValue: return answerItem(result, makeDockItem(m_position));
            case property::kName: {
                // A position that matches no constant is named by its digits: without a constant
                // of value 7, dock 7 would be called "7".
                const auto constant = findConstantByValue(kDockConstants, m_position);
                return result.setText(constant ? std::string(constantNameOf(*constant)) : std::to_string(m_position));
            }
            case property::kOwner:
                return answerItem(result, makeItem<PropertyItem>(
                                              makeItem<RuntimeOptionsItem>(std::make_unique<RootItem>()), kDocksGroup));
            default: break;
        }
    }
    LiveToolbars& toolbars = liveToolbars();
    // Settings are handled only while the dock exists; otherwise the request falls through to the
    // common handling.
    if (third == 0 && isOneOf(kDockSettings, first) && toolbars.dock(m_position)) {
        switch (second) {
            case property::kValue: return result.setInt(toolbars.dockSetting(m_position, first).value_or(false));
            case property::kAssign:
                // An assignment without an argument changes nothing and answers 0, the same answer
                // as for a setting that the dock refuses.
                if (call.argumentCount() < 1) return result.setInt(0);
                return result.setInt(toolbars.setDockSetting(m_position, first, flagArgument(call)) ? 1 : 0);
            case property::kCanAssign: return result.setInt(1);
            default: break;
        }
    }
    handleCommonRequest(request, call, result);
}

void DockItem::answerToolbarsGroup(Request request, const CallRecord& call, Value& result) {
    const GroupRequest group = GroupRequest::of(request);
    const GroupDefaults defaults{.memberClass = ItemClass::DockedToolbar, .supported = kMemberMethods};
    if (group.method == property::kValue && group.asked == 0)
        return answerItem(result, groupParent(call, *this, kToolbarsGroup));
    // The dock's address serves as the container that the places of its toolbars are compared
    // with. Without a dock, or when something is asked about a method rather than the method
    // called, the defaults answer.
    const void* container = liveToolbars().dock(m_position);
    if (!container || group.asked != 0) return answerGroupDefaults(*this, defaults, request, call, result);
    LiveToolbars& toolbars = liveToolbars();
    // Every lookup below ends here, and a number below 1 is how it reports that it found nothing.
    // The parent is the group as the caller reached it.
    auto member = [&](const ToolbarPlace& place) {
        if (place.number < 1) return answerNone(result);
        auto item = std::make_unique<DockedToolbarItem>(place);
        markFoundByNumber(*item, group);
        item->setParent(groupParent(call, *this, kToolbarsGroup));
        answerItem(result, std::move(item));
    };
    auto element = [&](int32_t number) { member({container, number}); };
    switch (group.method) {
        // The search covers more than this dock, so a toolbar found in another dock has to be
        // turned down here.
        case group_method::kFindByName: {
            // A name finds the dock's own toolbar, or one that floats in a frame of its own.
            const ToolbarPlace found = toolbars.toolbarNamed(argumentText(call, 1));
            return member(found.container == container || floatsInAFrame(found) ? found : ToolbarPlace{});
        }
        case group_method::kFindByNumber: {
            const ToolbarPlace place{container, argumentInt(call, 1)};
            // A number that the dock does not hold becomes 0 and so answers none.
            return element(toolbars.holds(place) ? place.number : 0);
        }
        case group_method::kFirst: return element(toolbars.toolbarAfter(container, 0));
        case group_method::kNext: {
            // This local hides the lambda of the same name, but element was bound to the lambda
            // earlier and still calls it. A member from another container answers none; that
            // includes a floating toolbar that was found by name, since its container is its own
            // frame.
            const auto member = argumentOfClass<DockedToolbarItem>(call, 1);
            if (!member || member->place().container != container) return answerNone(result);
            return element(toolbars.toolbarAfter(container, member->place().number));
        }
        default: break;
    }
    answerGroupDefaults(*this, defaults, request, call, result);
}

// The position is not checked. Toolbar items use 0 here for a parent dock when they have no
// particular dock to name.
std::unique_ptr<NotationItem> makeDockItem(int32_t position) {
    auto options = makeItem<RuntimeOptionsItem>(std::make_unique<RootItem>());
    return makeItem<DockItem>(makeItem<PropertyItem>(std::move(options), kDocksGroup), position);
}

void answerDocksGroup(NotationItem& options, Request request, const CallRecord& call, Value& result) {
    const GroupRequest group = GroupRequest::of(request);
    const GroupDefaults defaults{.memberClass = ItemClass::Dock, .supported = kMemberMethods};
    if (group.method == property::kValue && group.asked == 0)
        return answerItem(result, groupParent(call, options, kDocksGroup));
    if (group.asked != 0) return answerGroupDefaults(options, defaults, request, call, result);
    auto element = [&](int32_t position) {
        // Each method passes through this check, so they may hand over any number: the one after
        // dock 4 is 5, which answers none, and 0 stands for a name or member that was not found.
        if (position < kFirstDock || position > kLastDock || !liveToolbars().dock(position)) return answerNone(result);
        auto item = std::make_unique<DockItem>(position);
        markFoundByNumber(*item, group);
        item->setParent(groupParent(call, options, kDocksGroup));
        answerItem(result, std::move(item));
    };
    switch (group.method) {
        case group_method::kFindByName: {
            const auto constant = findConstantByName(kDockConstants, argumentText(call, 1));
            // The constant's value is taken as the position, so a name whose value lies outside 1
            // to 4 answers none.
            return element(constant ? constantValueOf(*constant) : 0);
        }
        case group_method::kFindByNumber: return element(argumentInt(call, 1));
        case group_method::kFirst: return element(kFirstDock);
        case group_method::kNext: {
            const auto member = argumentOfClass<DockItem>(call, 1);
            return element(member ? member->position() + 1 : 0);
        }
        default: break;
    }
    answerGroupDefaults(options, defaults, request, call, result);
}

// A toolbar.

DockedToolbarItem::DockedToolbarItem(const ToolbarPlace& place, int16_t propertyCode)
    : NotationItem(ItemClass::DockedToolbar, propertyCode,
                   place.inWindowBand() || !place.container ? std::span<const int16_t>(kBandToolbarProperties)
                                                            : std::span<const int16_t>(kToolbarProperties)),
      m_place(place),
      m_band(place.inWindowBand() || !place.container) {}

// The cast needs an item known to be a toolbar. Only the places are compared, so items that have
// lost their container no longer equal those that still have it.
bool DockedToolbarItem::sameFields(const NotationItem& other) const {
    return static_cast<const DockedToolbarItem&>(other).m_place == m_place;
}

bool DockedToolbarItem::appendSegmentTokens(PathWriter& out) const {
    return writeNumber(*this, m_place.number, out);
}

// The loss is lasting: with the container cleared, no later request looks for the toolbar again,
// and clones made afterwards start without it. The number stays, so the item can still write its
// path and answer its number.
bool DockedToolbarItem::isLive() {
    if (m_place.container && liveToolbars().holds(m_place)) return true;
    m_place.container = nullptr;
    return false;
}

void DockedToolbarItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    // This must run before anything else, because it clears the container of a toolbar that has
    // gone and answerAttribute relies on that pointer alone.
    const bool live = isLive();
    if (first == kControlsGroup) return answerControlsGroup(request, call, result);
    if (answerNumberAndUse(request, m_place.number, result)) return;
    LiveToolbars& toolbars = liveToolbars();
    if (third == 0 && second == 0) {
        switch (first) {
            case property::kValue:
                if (!live) return answerNone(result);
                // A toolbar in a band comes back as its window's property, any other as a member
                // of a dock's group.
                return answerItem(result, makeDockedToolbarItem(m_place));
            case property::kName:
                // A band leaves its name to the common handling. A docked or floating toolbar that
                // has gone is named by its number.
                if (m_band) break;
                return result.setText(live ? toolbars.toolbarName(m_place) : std::to_string(m_place.number));
            case property::kClass:
            case property::kLibrary: {
                const ClassRef origin = live ? toolbars.toolbarOrigin(m_place) : ClassRef{};
                // The library is checked to be still open before it is used, since the toolbar may
                // outlast the library its class came from.
                if (!origin.library || !notationHost().isOpenLibrary(origin.library)) return answerNone(result);
                if (first == property::kLibrary) return answerItem(result, makeLibraryItem(origin.library));
                const auto kind = origin.library->classKind(origin.number);
                return answerItem(result, makeGenericClassItem(origin, kind.value_or(LibraryClassKind::None)));
            }
            case property::kOwner:
                // The window is found by its serial number, which remains after the container is
                // cleared, so the owner is still answered when the window is open but the toolbar
                // has gone. A band whose window has closed falls back to the group of docked
                // toolbars.
                if (LiveWindow* window = m_band ? windowOfBand(m_place) : nullptr)
                    return answerItem(result, makeWindowInstanceItem(*window));
                return answerItem(result, makeItem<PropertyItem>(makeDockItem(0), kToolbarsGroup));
            // This moves the item itself to another toolbar of the same container. The answer is
            // none either way, and a number that the container does not hold leaves the item where
            // it was.
            case property::kMemberAt: {
                ToolbarPlace other = m_place;
                other.number = argumentInt(call, 1);
                if (live && toolbars.holds(other)) m_place = other;
                return answerNone(result);
            }
            default: break;
        }
    }
    if (third == 0 && answerAttribute(request, call, result)) return;
    handleCommonRequest(request, call, result);
}

// True means that the result is set; false sends the caller on to the common handling.
bool DockedToolbarItem::answerAttribute(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    const auto settings = m_band ? std::span<const int16_t>(kBandSettings) : std::span<const int16_t>(kToolbarSettings);
    const auto facts = m_band ? std::span<const int16_t>() : std::span<const int16_t>(kToolbarFacts);
    const bool settable = isOneOf(settings, first);
    if (!settable && !isOneOf(facts, first)) return false;
    LiveToolbars& toolbars = liveToolbars();
    // Without its toolbar the item reads and sets nothing.
    const bool live = m_place.container != nullptr;
    switch (second) {
        case property::kValue:
            if (!live) result.setInt(0);
            // A toolbar that has gone reads as 0 and is never asked for the attribute. A live one
            // that does not supply it gives false.
            return !live || toolbars.toolbarAttribute(m_place, first, result);
        case property::kAssign: {
            if (!settable) return false;
            if (!live) {
                result.setInt(0);
                return true;
            }
            // The large buttons of a band take exactly one argument; the other flags at least one.
            const int arguments = call.argumentCount();
            // With two arguments, an assignment to 212 answers 0 and changes nothing, while one to
            // 235 uses the first and ignores the second.
            if (first == kLargeButtons ? arguments != 1 : arguments < 1) {
                result.setInt(0);
                return true;
            }
            // Three outcomes are kept apart: 1 when the change was made, 0 when it was refused,
            // and no value when the toolbars do not handle the attribute, which then goes to the
            // common handling.
            const auto taken = toolbars.setToolbarAttribute(m_place, first, Value::ofInt(flagArgument(call)));
            if (taken) result.setInt(*taken ? 1 : 0);
            return taken.has_value();
        }
        // This depends only on the attribute, so it answers the same for a toolbar that has gone.
        case property::kCanAssign: result.setInt(settable ? 1 : 0); return true;
        default: return false;
    }
}

void DockedToolbarItem::answerControlsGroup(Request request, const CallRecord& call, Value& result) {
    const GroupRequest group = GroupRequest::of(request);
    const GroupDefaults defaults{.memberClass = ItemClass::ToolbarControl, .supported = kMemberMethods};
    if (group.method == property::kValue && group.asked == 0)
        return answerItem(result, groupParent(call, *this, kControlsGroup));
    LiveToolbars& toolbars = liveToolbars();
    // A toolbar without controls is left to the defaults for every method, so there even number 0
    // does not yield the item for the whole toolbar.
    if (!isLive() || group.asked != 0 || toolbars.controlCount(m_place) == 0)
        return answerGroupDefaults(*this, defaults, request, call, result);
    auto element = [&](int32_t control, bool wholeToolbar = false) {
        // Number 0 normally means that nothing was found; only the search by number may pass it as
        // a real member.
        if (control < 1 && !wholeToolbar) return answerNone(result);
        auto item = std::make_unique<ToolbarControlItem>(m_place, control);
        markFoundByNumber(*item, group);
        item->setParent(groupParent(call, *this, kControlsGroup));
        answerItem(result, std::move(item));
    };
    switch (group.method) {
        case group_method::kFindByName: return element(toolbars.controlNamed(m_place, argumentText(call, 1)));
        case group_method::kFindByNumber: {
            // Control 0 stands for the whole toolbar, which it enables and disables.
            const int32_t control = argumentInt(call, 1);
            // Asking for 0 yields the whole toolbar. Asking for 99 where there is no such control
            // also passes 0, but without the flag, and so answers none.
            return element(toolbars.hasControl(m_place, control) ? control : 0, control == kWholeToolbar);
        }
        case group_method::kFirst: return element(toolbars.controlAfter(m_place, 0));
        case group_method::kNext: {
            const auto member = argumentOfClass<ToolbarControlItem>(call, 1);
            // The member must belong to this same toolbar, because its control number means
            // nothing in another. From the whole toolbar, number 0, the next one is the first
            // control.
            if (!member || !(member->toolbar() == m_place)) return answerNone(result);
            return element(toolbars.controlAfter(m_place, member->control()));
        }
        default: break;
    }
    answerGroupDefaults(*this, defaults, request, call, result);
}

std::unique_ptr<NotationItem> makeDockedToolbarItem(const ToolbarPlace& place) {
    // The window may have closed, in which case a null pointer is passed on and the result is an
    // item without a toolbar.
    if (place.inWindowBand()) return makeWindowToolbarItem(windowOfBand(place));
    // The place does not say which dock holds the toolbar, so the parent is dock 0, a position
    // outside the real ones.
    return makeItem<DockedToolbarItem>(makeItem<PropertyItem>(makeDockItem(0), kToolbarsGroup), place);
}

std::span<const int16_t> anyToolbarProperties() {
    return kAnyToolbarProperties;
}

std::unique_ptr<NotationItem> makeWindowToolbarItem(LiveWindow* window) {
    // The property code makes the item write itself as the window's property and not as a number.
    // Without a window it gets an empty place and no parent.
    auto item = std::make_unique<DockedToolbarItem>(window ? window->toolbarBand() : ToolbarPlace{}, kWindowToolbar);
    if (window) item->setParent(makeWindowInstanceItem(*window));
    return item;
}

// A control.

ToolbarControlItem::ToolbarControlItem(const ToolbarPlace& toolbar, int32_t control, int16_t propertyCode)
    : NotationItem(ItemClass::ToolbarControl, propertyCode, kControlProperties),
      m_toolbar(toolbar),
      m_control(control) {}

// Both parts are needed, since control numbers repeat from one toolbar to the next. The cast needs
// an item known to be a control.
bool ToolbarControlItem::sameFields(const NotationItem& other) const {
    const auto& item = static_cast<const ToolbarControlItem&>(other);
    return item.m_toolbar == m_toolbar && item.m_control == m_control;
}

bool ToolbarControlItem::appendSegmentTokens(PathWriter& out) const {
    return writeNumber(*this, m_control, out);
}

void ToolbarControlItem::handleRequest(Request request, const CallRecord& call, Value& result) {
    const auto [first, second, third] = request.codes;
    LiveToolbars& toolbars = liveToolbars();
    // The toolbar and the control can go separately. A lost toolbar is forgotten for good, while a
    // missing control is only noted for this request and is looked for again at the next.
    if (m_toolbar.container && !toolbars.holds(m_toolbar)) m_toolbar.container = nullptr;
    const bool live = m_toolbar.container && toolbars.hasControl(m_toolbar, m_control);
    if (answerNumberAndUse(request, m_control, result)) return;
    if (third == 0 && second == 0) {
        switch (first) {
            case property::kValue:
                if (!live) return answerNone(result);
                return answerItem(result, makeToolbarControlItem(m_toolbar, m_control));
            case property::kName: {
                const std::string name = live ? toolbars.controlName(m_toolbar, m_control) : std::string();
                // A control without a name, or one that no longer exists, is named by its number,
                // so control 3 answers "3".
                return result.setText(name.empty() ? std::to_string(m_control) : name);
            }
            case property::kOwner:
                return answerItem(result, makeItem<PropertyItem>(makeDockedToolbarItem(m_toolbar), kControlsGroup));
            case property::kMemberAt:
                // The item moves to another control of the same toolbar, and a number that the
                // toolbar lacks leaves it unchanged. The answer is none in both cases.
                if (const int32_t control = argumentInt(call, 1); live && toolbars.hasControl(m_toolbar, control))
                    m_control = control;
                return answerNone(result);
            default: break;
        }
    }
    // Control 0 is handled before the other controls and needs only the toolbar, not a control of
    // that number. Just assigning and asking whether it can be assigned are answered here; reading
    // the state goes on to the code below.
    if (m_toolbar.container && m_control == kWholeToolbar && first == kControlEnabled && third == 0) {
        if (second == property::kAssign) {
            Value argument;
            call.argument(1, argument);
            return result.setInt(
                toolbars.setControlAttribute(m_toolbar, kWholeToolbar, first, argument).value_or(false));
        }
        if (second == property::kCanAssign) return result.setInt(1);
    }
    if (live && third == 0 && isOneOf(kControlAttributes, first)) {
        switch (second) {
            case property::kValue:
                // An attribute that this control does not supply leaves the switch and ends in the
                // common handling.
                if (toolbars.controlAttribute(m_toolbar, m_control, first, result)) return;
                break;
            case property::kAssign: {
                // The value is passed on as it came and not reduced to 0 or 1 as a toolbar's flags
                // are, because the attributes of a control need not be flags.
                Value argument;
                call.argument(1, argument);
                if (const auto taken = toolbars.setControlAttribute(m_toolbar, m_control, first, argument))
                    return result.setInt(*taken ? 1 : 0);
                break;
            }
            case property::kCanAssign:
                // Whether an attribute can be set is asked for the particular control, unlike a
                // toolbar's settings, where the attribute alone decides.
                return result.setInt(toolbars.canSetControlAttribute(m_toolbar, m_control, first) ? 1 : 0);
            default: break;
        }
    }
    handleCommonRequest(request, call, result);
}

// Neither the toolbar nor the control is checked here, so callers that need an existing control
// test for it first. The parents run from the control through the group to the toolbar and on to
// its window or dock.
std::unique_ptr<NotationItem> makeToolbarControlItem(const ToolbarPlace& toolbar, int32_t control) {
    return makeItem<ToolbarControlItem>(makeItem<PropertyItem>(makeDockedToolbarItem(toolbar), kControlsGroup), toolbar,
                                        control);
}

}  // namespace pardo::paths
