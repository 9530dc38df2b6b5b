/*
 * Turns a press on a query part's button into a command. mouseAction takes the press, dropMenu has
 * the owning EditorPartWindow fill a menu and tracks it, and the chosen command goes back to that
 * window through doCommand. The pressed look is a flag that paintPane reads, so it is set before
 * the menu drops and cleared after it closes.
 */
#include "runtime/design/adhoc/QueryMenuButton.h"

#include "runtime/builtin/itemmenus/ClassMenu.h"
#include "runtime/design/adhoc/EditorPartWindow.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/fieldpainting/FieldPictures.h"
#include "runtime/widgets/menus/Menus.h"

namespace pardo {

QueryMenuButton::QueryMenuButton(const ControlFieldRequest& request) : PopupMenuField(definitionOf(request)) {
    (void)setText(request.text, false);
}

void QueryMenuButton::minimumSize(int& /*width*/, int& /*height*/) const {}

void QueryMenuButton::paintPane(const PaneView& view, const ScreenRect& clip) {
    NativeDrawing* record = drawing();
    if (!record) return;
    DrawingPass pass(*record, clip);
    FieldPicture picture;
    picture.rect = rect16(rect().translated(view.offset));
    picture.font = attributes().font;
    picture.caption = std::string(text());
    picture.text = isDisabled() ? kLightGreyColour : kBlackColour;
    picture.disabled = isDisabled();
    picture.pressed = m_pressedLook;
    paintButtonLike(*record, ButtonLikeKind::PushButton, picture);
}

void QueryMenuButton::showPressedLook(bool pressed) {
    if (m_pressedLook == pressed) return;
    m_pressedLook = pressed;
    // Without an open window there is nothing to redraw; the flag waits for the next paint.
    if (!isOpen()) return;
    invalidate(true, false);
    // The menu is tracked right after this call, so the new face must reach the screen now and not
    // with some later paint.
    paintPending();
    if (NativeWindow* native = nativeWindow()) native->updateNow();
}

int32_t QueryMenuButton::dropMenu() {
    auto* owner = dynamic_cast<EditorPartWindow*>(window());
    NativeWindow* native = nativeWindow();
    if (!owner || !native) return 0;
    MenuRef menu;
    if (!owner->prepareMenu(number(), menu)) return 0;
    showPressedLook(true);
    const int32_t command = trackMenuCommand(menu, *native, {rect().left, rect().bottom});
    menu.release();
    showPressedLook(false);
    return command;
}

void QueryMenuButton::mouseAction(int code, ScreenPoint /*point*/, int32_t /*column*/, int32_t /*row*/, KeyCode /*key*/,
                                  bool secondButton, EventSlot& reply) {
    if (secondButton || (code != kPressed && code != kPressedWithShift)) return;
    // The menu took the release: no tracking follows the press.
    stopNextTracking();
    // Tested after stopNextTracking, so a press on a disabled button starts no tracking either.
    if (isDisabled()) return;
    const int32_t command = dropMenu();
    // 0 means no menu or no choice: the reply stays as it was.
    if (command == 0) return;
    if (WindowObject* owner = window()) owner->doCommand(command, 0, 0);
    reply.setNull();
}

}  // namespace pardo
