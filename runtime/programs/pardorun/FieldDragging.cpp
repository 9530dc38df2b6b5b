// The widgets' drag and drop, reached from the screen objects' presses and drag start events, and the drag's
// answers to the application: its drag source object and the calculations' mouse functions.

#include "ProgramServices.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/fields/FieldObject.h"
#include "runtime/livewindows/ManagerToolbars.h"
#include "runtime/notation/GroupRequests.h"
#include "runtime/notation/live/WindowItems.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// The system item that holds the object of the last drag.
constexpr int16_t kDragSourceItem = 150;

/// The open window of the notation that stands for a window instance; null for another window.
paths::LiveWindow* liveWindowOf(WindowObject* window) {
    auto* instance = dynamic_cast<WindowInstance*>(window);
    if (!instance) return nullptr;
    for (paths::LiveWindow* open : paths::liveWindows().openWindows())
        if (open->serial() == instance->serial()) return open;
    return nullptr;
}

/// The notation's object for a field of a window instance, a toolbar's control, or the window itself; none for
/// anything else.
void answerObject(ScreenObject* object, Value& result) {
    if (auto control = toolbarControlItemOf(object)) return paths::answerItem(result, std::move(control));
    FieldObject* field = asField(object);
    paths::LiveWindow* window = liveWindowOf(field ? field->window() : dynamic_cast<WindowObject*>(object));
    if (!window) return paths::answerNone(result);
    if (!field) return paths::answerItem(result, paths::makeWindowInstanceItem(*window));
    paths::answerItem(result, paths::makeInstanceFieldItem(*window, field->fieldNumber(), false));
}

}  // namespace

bool FieldDragging::checkDragStart(ScreenObject& object, bool leftButton, ScreenPoint point) {
    return detectDragStart(object, leftButton, point);
}

void FieldDragging::startDrag(ScreenObject& object) {
    const DragParticipant* participant = dragParticipantOf(&object);
    if (participant && participant->dragMode() != DragKind::None) runFieldDrag(object, participant->dragMode());
}

void FieldDragging::mouseInformation(int n, Value& result) {
    constexpr int kObjectUnderMouse = 1;
    if (n == kObjectUnderMouse) return answerObject(objectUnderMouse(), result);
    const std::optional<int32_t> answer = mouseInfo(n);
    result.setInt(answer.value_or(0));
}

bool FieldDragging::mouseButtonDown(bool primary) {
    constexpr int kPrimaryDown = 97, kSecondaryDown = 99;
    return mouseButtonInfo(primary ? kPrimaryDown : kSecondaryDown);
}

void FieldDragging::setDragSourceObject(ScreenObject* field) {
    Value object;
    answerObject(field, object);
    // The item is the application's own, which the libraries of the field's window reach.
    auto* window = field ? dynamic_cast<WindowInstance*>(field->window()) : nullptr;
    const ItemScope scope{window ? &window->library() : nullptr};
    // The item takes the object itself, not a value for the item that an object names.
    currentRecordContext().fieldOperation(
        ItemRef(scope, item_group::kSystem, kDragSourceItem),
        [&](RecordBuffer& buffer, int column) { buffer.setCell(column, std::move(object), CellAccess::Direct); });
}

}  // namespace pardo
