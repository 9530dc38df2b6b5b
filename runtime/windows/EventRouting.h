#pragma once

#include <cstdint>
#include <utility>

#include "runtime/foundation/core/Handle.h"

namespace pardo {

class ScreenObject;

/// Which methods an event of a window instance runs, as one table by event kind and code.
struct RoutePlan {
    bool fieldMethod = false;       ///< the field's method (and that of the container it lies in)
    bool windowMethods = false;     ///< the window's control method and the libraries' control methods
    bool useCurrentField = false;   ///< the value is the current field's, not the target's
    bool followingEvent = false;    ///< a kind-5 event is queued behind the methods
    int32_t code = 0;               ///< the event code that the methods are given
    bool acceptedByReturn = false;  ///< a list's Return became the accepting code; key 28 is noted as the key
};

/// What the routing table reads of an event.
struct RouteInput {
    int32_t kind = 0;         ///< the event kind, 1 to 12, or kObjectEventKind
    int32_t code = 0;         ///< the event code, as the methods read it
    bool hasField = false;    ///< a field with a number above 0
    int32_t fieldClass = -1;  ///< the type class of the field's kind, -1 for none
    bool fieldDisabled = false;
    int32_t mode = 0;           ///< the data-entry mode: 0 none, 1 entry, 2 find, 3 import
    bool byReturnKey = false;   ///< the event was caused by the Return key (key 28)
    bool shortcutsOff = false;  ///< the switch of commands 288 and 289
    /// An activation of the window while a window in front holds the user: the window's methods do not hear of it.
    bool heldBehind = false;
};

/// The data-entry modes.
namespace entry_mode {
constexpr int32_t kNone = 0;
constexpr int32_t kEntry = 1;
constexpr int32_t kFind = 2;
constexpr int32_t kImport = 3;
/// Not a mode: the one that the application is in.
constexpr int32_t kApplicationMode = -2;
}  // namespace entry_mode

/// Event codes that the routing treats on their own.
namespace event_code {
constexpr int32_t kAccept = 6;
constexpr int32_t kCancel = 7;
constexpr int32_t kFirstFieldClass = 15;
constexpr int32_t kLastFieldClass = 32;
constexpr int32_t kFirstCustom = 11000;
}  // namespace event_code

/// The kind of the events that objects of a window report to the libraries (a drop, the mouse entering a field, a
/// pane scrolled, the window moved): routed only when their event code lies from kFirstFieldClass to
/// kLastFieldClass.
constexpr int32_t kObjectEventKind = 13;
/// The kinds of a window instance minimised (14), maximised (15) and restored (16), all of event code 29: routed as
/// the object events are.
constexpr int32_t kFirstWindowStateKind = 14;
constexpr int32_t kLastWindowStateKind = 16;
/// The event kinds of the changes of a list field and of the activation of a native window.
constexpr int32_t kListChangeKind = 5;
constexpr int32_t kDdeKind = 8;
constexpr int32_t kWindowActivationKind = 10;
/// The type class of list fields.
constexpr int32_t kListFieldClass = 5;
/// Whether the routing takes an event of this kind and code.
bool isRoutedEvent(int32_t kind, int32_t code);
/// The kinds 1 to 7: events that a field reports of itself.
constexpr bool isFieldEventKind(int32_t kind) {
    return kind >= 1 && kind <= 7;
}

RoutePlan planRoute(const RouteInput& input);

/// What the routing remembers across windows, for the whole runtime: a repeated event of kind 1 or 2 from the field
/// that reported the last one, or of kind 11 or 12 from the window that reported the last one, is not routed again.
/// A grid's cells are fields of their own: the grid's report of another cell is no repeat. An object that has gone
/// never matches.
struct RoutingMemory {
    Handle<ScreenObject> lastReportingField;
    int32_t lastReportingCell = 0;
    Handle<ScreenObject> lastReportingWindow;

    /// True when the field, of that cell (0 for a field that has none), reported the last event of kind 1 or 2;
    /// otherwise it becomes the one that did.
    bool repeatsLastReport(ScreenObject& field, int32_t cell) {
        const bool sameCell = std::exchange(lastReportingCell, cell) == cell;
        return repeats(lastReportingField, field) && sameCell;
    }
    /// True when the window reported the last event of kind 11 or 12; otherwise it becomes the one that did.
    bool repeatsLastWindowReport(ScreenObject& window) { return repeats(lastReportingWindow, window); }

private:
    static bool repeats(Handle<ScreenObject>& last, ScreenObject& reporting);
};
RoutingMemory& routingMemory();

/// The type class of a field's object kind: 0 entry, 1 to 4 buttons by style, 5 list, 6 component, 7 pop-up menu,
/// 8 combo, 9 pop-up list, 11 combo variant, 12 container; -1 for a field that has none.
int32_t fieldTypeClass(const ScreenObject& field);

}  // namespace pardo
