#pragma once

#include <cstdint>

#include "runtime/shell/events/Event.h"

namespace pardo {

/// What the user did in a built-in window, read once from the event's description: the handlers of the windows
/// switch over `kind` and look at `control` (0 for the window itself).
struct WindowAction {
    enum class Kind : uint8_t {
        Other,
        Accept,        ///< the accept key or command
        Cancel,        ///< the cancel key or command
        Click,         ///< a control was clicked or its value changed
        DoubleClick,   ///< a double click on a field, which accepts where a window says nothing else
        LeftForwards,  ///< the user left a field with Tab
        LeftWindow,    ///< Tab or Shift+Tab went on past the window's last or first field
        Edited,        ///< a field's contents were edited
        Notification,  ///< one of the two notification forms of the two-list windows
    };

    Kind kind = Kind::Other;
    int32_t control = 0;
    /// The description as the event gave it.
    EventDescription described;

    bool is(Kind wanted) const { return kind == wanted; }
    bool isClickOn(int32_t id) const { return kind == Kind::Click && control == id; }
    /// Accept, or a double click.
    bool accepts() const { return kind == Kind::Accept || kind == Kind::DoubleClick; }
    /// The field's contents changed or the field was left with Tab: the field's events of the third category, on
    /// which a window takes what the field holds.
    bool editedOrLeft() const { return kind == Kind::Edited || kind == Kind::LeftForwards; }
    /// Shift+Tab went on past the window's first field.
    bool leftBackwards() const { return kind == Kind::LeftWindow && described.eventNumber == kLeftWindowBackwards; }
    /// A click that asks leave before it reaches its control, rather than one the control has taken; also one on
    /// the OK or Cancel button, which accepts or cancels.
    bool asksLeaveToClick() const { return described.eventNumber > kClickBase && described.eventNumber <= kLastClick; }

    /// The description's numbers that built-in windows act on.
    static constexpr int32_t kAcceptCode = 6;
    static constexpr int32_t kCancelCode = 7;
    static constexpr int32_t kLeftForwardsCode = 4;
    static constexpr int32_t kEditedCategory = 3;
    static constexpr int32_t kNavigationCategory = 13;
    static constexpr int32_t kLeftWindowForwards = 11;
    static constexpr int32_t kLeftWindowBackwards = 12;
    static constexpr int32_t kClickCategory = 4;
    static constexpr int32_t kDoubleClickCategory = 5;
    static constexpr int32_t kFirstNotificationCategory = 11;
    static constexpr int32_t kSecondNotificationCategory = 12;
    /// A click on a field is told as this number plus the field's.
    static constexpr int32_t kClickBase = 2000;
    static constexpr int32_t kLastClick = 2999;
    /// The buttons of a template that accept and cancel.
    static constexpr int32_t kDefaultButton = 254;
    static constexpr int32_t kCancelButton = 255;

    /// Nothing (kind Other) for an event that does not describe itself.
    static WindowAction of(const Event& event);
    static WindowAction fromDescription(const EventDescription& description);
};

}  // namespace pardo
