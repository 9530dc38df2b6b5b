// The widgets' drag and drop, reached from the screen objects' presses and drag start events.

#include "ProgramServices.h"
#include "runtime/widgets/dragging/DragDrop.h"

namespace pardo {

bool FieldDragging::checkDragStart(ScreenObject& object, bool leftButton, ScreenPoint point) {
    return detectDragStart(object, leftButton, point);
}

void FieldDragging::startDrag(ScreenObject& object) {
    const DragParticipant* participant = dragParticipantOf(&object);
    if (participant && participant->dragMode() != DragKind::None) runFieldDrag(object, participant->dragMode());
}

}  // namespace pardo
