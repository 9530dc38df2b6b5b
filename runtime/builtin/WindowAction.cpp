#include "runtime/builtin/WindowAction.h"

#include "runtime/shell/events/Focus.h"
#include "runtime/shell/objects/ScreenObject.h"

namespace pardo {

WindowAction WindowAction::of(const Event& event) {
    EventDescription description;
    if (!event.describe(description)) return {};
    return fromDescription(description);
}

WindowAction WindowAction::fromDescription(const EventDescription& description) {
    WindowAction action;
    action.described = description;
    action.control = description.item;
    const bool clicked = description.eventNumber > kClickBase && description.eventNumber <= kLastClick;
    if (clicked) action.control = description.eventNumber - kClickBase;
    // The template's own buttons, asking leave or telling of a click they took.
    const bool buttonClicked = clicked || (description.category == kClickCategory && description.item != 0);
    // The codes that end a window come first: a cancel or an accept may arrive in any category, and the template's
    // own buttons stand for them.
    if (description.eventNumber == kCancelCode || (buttonClicked && action.control == kCancelButton))
        action.kind = Kind::Cancel;
    else if (description.eventNumber == kAcceptCode || (buttonClicked && action.control == kDefaultButton))
        action.kind = Kind::Accept;
    else if (clicked)
        action.kind = Kind::Click;
    else if (description.category == kDoubleClickCategory)
        action.kind = Kind::DoubleClick;
    else if (description.category == kClickCategory && description.item != 0)
        action.kind = Kind::Click;
    else if (description.category == kNavigationCategory &&
             (description.eventNumber == kLeftWindowForwards || description.eventNumber == kLeftWindowBackwards))
        action.kind = Kind::LeftWindow;
    else if (description.eventNumber == kLeftForwardsCode) {
        action.kind = Kind::LeftForwards;
        // Tab reports no field; the field being left is still the current one.
        if (action.control == 0)
            if (const ScreenObject* left = currentField()) action.control = left->number();
    } else if (description.category == kEditedCategory)
        action.kind = Kind::Edited;
    else if (description.category == kFirstNotificationCategory || description.category == kSecondNotificationCategory)
        action.kind = Kind::Notification;
    return action;
}

}  // namespace pardo
