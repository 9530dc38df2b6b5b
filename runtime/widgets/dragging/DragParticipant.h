#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/desktop/windows/RectList.h"
#include "runtime/desktop/windows/ScreenRect.h"
#include "runtime/foundation/items/ItemRef.h"

namespace pardo {

class ScreenObject;

/// How a field may be dragged: its data (1, 2), the field itself (3 moves, 4 copies), or the window's selected
/// objects in outline (5 moves or resizes, 6 moves, 7 copies: 6 with Control held at the start).
enum class DragKind : uint8_t {
    None = 0,
    Data = 1,
    OtherData = 2,
    MoveField = 3,
    CopyField = 4,
    OutlineResize = 5,
    OutlineMove = 6,
    OutlineCopy = 7,
};
inline constexpr DragKind kLastDragKind = DragKind::OutlineCopy;
inline bool isObjectDrag(DragKind mode) {
    return mode >= DragKind::MoveField;
}
inline bool isOutlineDrag(DragKind mode) {
    return mode >= DragKind::OutlineResize;
}

/// What drag and drop asks of a field or window besides its screen object; the field framework's objects give it.
/// The defaults are those of an object that is neither dragged nor dropped on.
class DragParticipant {
public:
    virtual ~DragParticipant() = default;
    virtual DragKind dragMode() const { return DragKind::None; }
    /// The source kinds that may be dropped here (kAcceptsAll for every kind).
    virtual uint32_t acceptWord() const { return 0; }
    virtual bool dropsEnabled() const { return true; }
    /// A window lets its fields be dropped into other windows.
    virtual bool dropsIntoOtherWindows() const { return false; }
    /// What a drag of this mode carries along, in the client coordinates of the object's native window; empty when
    /// the drag may not start there.
    virtual RectList dragRegion(DragKind mode) const = 0;
    /// Shows that data would be dropped here at a point (in the client coordinates of the object's native window),
    /// with the frames of the drag. The feedback is inverted: the same call again takes it away.
    virtual void dragOver(ScreenPoint /*point*/, const RectList& /*frames*/) {}
    /// Takes the drag settings of the field that it copies.
    virtual void takeDragSettings(const DragParticipant& /*from*/) {}
    /// A window whose fields are the items of its class makes the copy of a field dropped on it itself, as an item
    /// of its class; the field factory makes the copies for other windows.
    virtual bool makesOwnFieldCopies() const { return false; }
    /// The copy of `source` in this window at `rect` (in its client coordinates), open; null when none was made.
    virtual ScreenObject* copyDroppedField(ScreenObject& /*source*/, const ScreenRect& /*rect*/) { return nullptr; }
    /// Deletes a field of this window that a drag moved into another, item and all; false leaves the field to the
    /// caller, which takes it out of the window.
    virtual bool removeMovedField(ScreenObject& /*field*/) { return false; }
    /// A window's objects that outline drags move.
    virtual std::vector<ScreenObject*> selectedObjects() const { return {}; }
    /// The item whose value the object shows, which a drop on it carries to the methods that hear of the drop;
    /// empty for an object without one.
    virtual ItemRef dataReference() const { return {}; }
    /// A text field's character position at a point, from 1; nothing for other objects.
    virtual std::optional<int32_t> characterAt(ScreenPoint /*point*/) const { return std::nullopt; }

    static constexpr uint32_t kAcceptsAll = 0x4000;
};

DragParticipant* dragParticipantOf(ScreenObject* object);

/// Whether a target's accept word lets a source of this object kind be dropped on it.
bool acceptsDropFrom(uint32_t acceptWord, const ScreenObject& source);

}  // namespace pardo
