#pragma once

#include <optional>
#include <string>

#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/notation/live/LiveObjects.h"

namespace pardo {

class ItemList;
class WindowInstance;

/// How the definitions behind an open window answer the notation: the window's class and its items read through the
/// window, with the few places where an open window answers otherwise than its class does.
namespace live_windows {

/// A rectangle as the notation gives it, its top measured from `topOffset`.
paths::LiveBox boxOf(const ScreenRect& rect, int topOffset);

/// The rectangle with one edge moved: top and left keep the size, height and width keep the top left corner. None
/// when the size would not be positive.
std::optional<ScreenRect> withEdge(ScreenRect rect, paths::LiveEdge edge, int value);

/// An assignment that the definition took: it answers 1.
bool takenAssignment(const PropertyRequest& request);

/// The window takes its class's colours and pattern again and shows them.
void takeClassColours(WindowInstance& window, ItemList& items);

/// A definition's attribute as an open window's field or background object answers it.
bool openWindowAttribute(ItemList& items, PropertyRequest& request);

/// A class's attribute as an open window of the class answers it. The window numbers its background patterns from
/// 0 to 15, where its class numbers them from 1; the last reads as the first.
bool openWindowClassAttribute(ItemList& items, PropertyRequest& request);

/// The name of a field or background object without one: made from its identifier.
std::string unnamedField(int32_t identifier);

/// The top of the main window's work area: its client area less the docked toolbars.
int workAreaTop();

}  // namespace live_windows
}  // namespace pardo
