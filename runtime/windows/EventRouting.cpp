#include "runtime/windows/EventRouting.h"

#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {
namespace {

/// Step by event code (15 to 32), which overrides what the kind gave.
struct CodeRule {
    int32_t first, last;
    bool field, window, useCurrent, following;
};
constexpr CodeRule kCodeRules[] = {
    {15, 15, true, true, false, false}, {16, 17, true, true, true, false}, {18, 18, true, true, true, true},
    {19, 21, true, true, false, true},  {22, 27, true, true, true, false}, {28, 29, false, true, false, true},
    {30, 30, true, true, true, true},   {31, 31, true, true, false, true}, {32, 32, true, true, true, false},
};

/// Codes that always reach the window and the libraries.
bool alwaysReachesWindow(int32_t code) {
    constexpr int32_t kActivation = 10, kToolbar = 14;
    return code == kActivation || code == kToolbar || code >= event_code::kFirstCustom;
}

/// Button styles and the classes they give: below 0 none, 0-1 push (3), 2 check box (1), 3 radio (2), 4, 6, 7 (4).
int32_t buttonClass(int32_t style, bool iconButton) {
    switch (style) {
        case 0:
        case 1: return 3;
        case 2: return 1;
        case 3: return 2;
        case 4:
        case 6:
        case 7: return iconButton ? -1 : 4;
        default: return -1;
    }
}

constexpr int32_t kButtonClasses[] = {1, 2, 3, 4};

bool isButtonClass(int32_t type) {
    for (const int32_t c : kButtonClasses)
        if (c == type) return true;
    return false;
}

}  // namespace

int32_t fieldTypeClass(const ScreenObject& field) {
    constexpr int32_t kList = 1027, kComponent = 1029, kCombo = 1030, kPopupMenu = 1031, kPopupList = 1033,
                      kComboVariant = 1034, kContainer = 1035;
    switch (field.objectKind()) {
        case ScreenObject::kTextField: return 0;
        case ScreenObject::kButtonField: return buttonClass(field.buttonStyle(), false);
        case ScreenObject::kIconButtonField: return buttonClass(field.buttonStyle(), true);
        case kList: return 5;
        case kComponent: return 6;
        case kCombo: return 8;
        case kPopupMenu: return 7;
        case kPopupList: return 9;
        case kComboVariant: return 11;
        case kContainer: return 12;
        default: return -1;
    }
}

bool RoutingMemory::repeats(Handle<ScreenObject>& last, ScreenObject& reporting) {
    if (last.get() == &reporting) return true;
    last = handleOf(&reporting);
    return false;
}

RoutingMemory& routingMemory() {
    static RoutingMemory memory;
    return memory;
}

bool isRoutedEvent(int32_t kind, int32_t code) {
    constexpr int32_t kFirstKind = 1, kLastKind = 12;
    const bool objectKind = kind == kObjectEventKind || (kind >= kFirstWindowStateKind && kind <= kLastWindowStateKind);
    if (objectKind) return code >= event_code::kFirstFieldClass && code <= event_code::kLastFieldClass;
    return kind >= kFirstKind && kind <= kLastKind;
}

RoutePlan planRoute(const RouteInput& input) {
    RoutePlan plan;
    RouteInput in = input;
    // While the keyboard shortcuts are off, Return on a list accepts, as it does on a field without a list.
    plan.acceptedByReturn =
        in.kind == kListChangeKind && in.fieldClass == kListFieldClass && in.byReturnKey && in.shortcutsOff;
    if (plan.acceptedByReturn) in.code = event_code::kAccept;
    plan.code = in.code;
    plan.windowMethods = true;
    const bool fieldEvent = isFieldEventKind(in.kind);
    const bool objectEvent = in.kind == kObjectEventKind;
    const bool acceptOrCancel = in.code == event_code::kAccept || in.code == event_code::kCancel;
    if ((fieldEvent || objectEvent) && in.hasField) {
        if (!acceptOrCancel)
            plan.fieldMethod = !in.fieldDisabled && in.mode != entry_mode::kFind;
        else
            plan.fieldMethod = in.mode == entry_mode::kEntry && !isButtonClass(in.fieldClass);
    } else if (fieldEvent) {
        constexpr int32_t kWindowPress = 33, kWindowDoublePress = 34;
        plan.windowMethods = in.code == kWindowPress || in.code == kWindowDoublePress;
    }
    if (acceptOrCancel) plan.windowMethods = !(in.mode == entry_mode::kFind && !plan.fieldMethod);
    for (const CodeRule& rule : kCodeRules) {
        if (in.code < rule.first || in.code > rule.last) continue;
        plan.fieldMethod = rule.field && in.hasField && (fieldEvent || objectEvent);
        plan.windowMethods = rule.window;
        plan.useCurrentField = rule.useCurrent;
        plan.followingEvent = rule.following;
    }
    // In find mode only the codes that the table names, and those above, reach any method.
    const bool named = (in.code >= event_code::kFirstFieldClass && in.code <= event_code::kLastFieldClass) ||
                       alwaysReachesWindow(in.code) || acceptOrCancel;
    if (in.mode == entry_mode::kFind && fieldEvent && !named) plan.fieldMethod = plan.windowMethods = false;
    if (alwaysReachesWindow(in.code)) plan.windowMethods = true;
    if (in.kind == kWindowActivationKind && in.heldBehind) plan.windowMethods = false;
    return plan;
}

}  // namespace pardo
