/*
 * Shows the message of long-running work in a window laid out from a dialog template. The display
 * opens, repaints and closes that window, and also answers the pump's questions about it or passes
 * them to the break-mode watch. The window fixes its layout when it is built, but reads the text,
 * counter and busy-sign phase from the shared state at each paint.
 */
#include "runtime/shell/dialogs/WorkingMessageWindow.h"

#include <algorithm>
#include <string_view>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/AppInput.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Error.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/BreakModeWatch.h"
#include "runtime/shell/app/MessageBoxLook.h"
#include "runtime/shell/app/ModalState.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {
namespace {

constexpr TextId kCancelText{710};
using namespace message_box;

// The index is masked to 0 or 1, so both entries must exist and a third would never show.
constexpr ColourValue kSignColours[] = {0xC06020, 0xC0C0C0};
constexpr uint16_t kWindowType = static_cast<uint16_t>(WindowKind::BorderedPane);

/// The message's lines: one in the compact look, two in the large one.
std::vector<std::string_view> linesOf(std::string_view text, bool compact) {
    std::vector<std::string_view> lines;
    const size_t most = compact ? 1 : 2;
    while (lines.size() < most) {
        // Without a line break `end` is npos and substr takes all that is left. Lines past the
        // limit are dropped: "A\r\nB\r\nC" gives A in the compact look, A and B in the large one.
        const size_t end = text.find("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 2);
    }
    return lines;
}

// An id that the template lacks gives an empty rectangle, which painting treats as an absent
// counter or cancel button.
ScreenRect controlRect(const DialogTemplate& form, int32_t id, const DialogScale& scale) {
    for (const TemplateControl& control : form.controls)
        if (control.id == id) return scale.scaleForUnitCorrection(scale.toPixels(control.rect));
    return {};
}

}  // namespace

// Keeps a reference to the state, which must outlive the window.
WorkingMessageWindow::WorkingMessageWindow(const WorkingMessageState& state)
    : WindowObject(kWorkingMessageWindowId, 0, layoutFor(state.look()).client),
      m_state(state),
      m_layout(layoutFor(state.look())) {
    setOpen(true);
}

WorkingMessageWindow::Layout WorkingMessageWindow::layoutFor(const WorkingMessageLook& look) {
    const DialogTemplate* form = findDialogTemplate(kTemplate);
    // The template is dereferenced from here on, so the fatal error must not return.
    if (!form) fatalError(ErrorCode::OutOfMemory, "dialog template 6");
    const DialogScale scale = DialogScale::current();
    const ScreenRect client = scale.scaleForUnitCorrection(scale.toPixels(form->rect));
    Layout layout{.client = {0, 0, client.width(), client.height()},
                  .message = controlRect(*form, kMessageField, scale),
                  .cancel = look.withCancel ? controlRect(*form, kCancelButton, scale) : ScreenRect{},
                  .counter = look.withCounter ? controlRect(*form, kCounterField, scale) : ScreenRect{}};
    if (!look.compact) {
        // The taller message pushes the counter down by the full difference and the cancel button
        // by half of it. With a template message 16 pixels high, `lower` is 20: the counter moves
        // down 20, the button 10 down and 80 right.
        const int lower = kLargeMessageHeight - layout.message.height();
        layout.client.right += kLargeExtraWidth;
        layout.client.bottom += kLargeExtraHeight;
        layout.message.right += kLargeExtraWidth;
        layout.message.bottom = layout.message.top + kLargeMessageHeight;
        if (!layout.cancel.isEmpty()) layout.cancel = layout.cancel.translated(kLargeExtraWidth, lower / 2);
        if (!layout.counter.isEmpty()) layout.counter = layout.counter.translated(0, lower);
    }
    return layout;
}

ScreenRect WorkingMessageWindow::placeFor(const WorkingMessageLook& look, const ScreenRect& mainClient) {
    const ScreenRect client = layoutFor(look).client;
    // A main window narrower than the message keeps it at the left edge: a 300-pixel message
    // starts 170 pixels into a 640-pixel client area, but in 200 pixels the -50 is raised to 0.
    const int left = mainClient.left + std::max(0, (mainClient.width() - client.width()) / 2);
    const int top = look.atTop ? mainClient.top + kTopDistance
                               : std::max(mainClient.top, mainClient.bottom - kBottomDistance - client.height());
    return client.translated(left, top);
}

void WorkingMessageWindow::paintBusySign(NativeDrawing& drawing) const {
    // The two halves swap their colours at each step.
    const int phase = m_state.animationPhase() & 1;
    const int middle = (kBusySign.left + kBusySign.right) / 2;
    const ScreenRect halves[] = {{kBusySign.left, kBusySign.top, middle, kBusySign.bottom},
                                 {middle, kBusySign.top, kBusySign.right, kBusySign.bottom}};
    for (int half = 0; half < 2; ++half) {
        const ColourValue colour = kSignColours[(half + phase) & 1];
        drawing.fillRect(rect16(halves[half]), colour, colour, 0, 0);
    }
}

void WorkingMessageWindow::paint(const ScreenRect& area) {
    NativeDrawing* drawing = this->drawing();
    if (!drawing) return;
    DrawingPass pass(*drawing, area);
    paintBackground(*drawing, rect());
    const FontSpec& font = message_box::font();
    int y = m_layout.message.top;
    for (const std::string_view line : linesOf(m_state.text(), m_state.look().compact)) {
        drawing->drawText(m_layout.message.left, y, line, font, 0, kTextColour);
        y += kLineHeight;
    }
    paintBusySign(*drawing);
    if (const std::string counter = m_state.counterText(); !counter.empty() && !m_layout.counter.isEmpty()) {
        // The counter is right-aligned, so a longer text grows to the left and its right edge
        // stays put.
        const int width = drawing->textWidth(counter, font, 0);
        drawing->drawText(m_layout.counter.right - width, m_layout.counter.top, counter, font, 0, kTextColour);
    }
    if (!m_layout.cancel.isEmpty()) paintButton(*drawing, m_layout.cancel, resourceText(kCancelText));
}

void WorkingMessageWindow::windowClosing() {
    WindowObject::windowClosing();
    workingMessage().close();
}

WorkingMessageDisplay::WorkingMessageDisplay() = default;

// The body runs before the service scopes are destroyed, so the window closes while this object is
// still installed.
WorkingMessageDisplay::~WorkingMessageDisplay() {
    closed();
}

// The handle is looked up at each call, since the window can also be closed from outside; 0 stands
// for no window.
NativeWindow* WorkingMessageDisplay::window() const {
    return m_window ? nativeWindowOf(m_window) : nullptr;
}

WorkingMessageWindow* WorkingMessageDisplay::windowObject() const {
    NativeWindow* shown = window();
    return shown ? dynamic_cast<WorkingMessageWindow*>(shown->windowObject()) : nullptr;
}

void WorkingMessageDisplay::opened(const WorkingMessageState& state) {
    // The handle is overwritten below, so a window still open must be closed first or nothing here
    // could reach it again.
    closed();
    const ScreenRect client = WorkingMessageWindow::placeFor(state.look(), windowManager().mainClient());
    NativeWindow& shown = openNativeWindow(std::make_unique<WorkingMessageWindow>(state),
                                           NativeWindow::frameFromClient(kWindowType, client), kWindowType, false);
    shown.setWindowId(kWorkingMessageWindowId);
    shown.bringToFront(true);
    m_window = shown.handle();
    // A cancel button is there to be pressed while the work goes on.
    if (state.look().withCancel) setCursorShape(CursorShape::Arrow);
    shown.updateNow();
}

// Only repaints: size, place and layout stay as opened() made them.
void WorkingMessageDisplay::changed(const WorkingMessageState& /*state*/) {
    if (WorkingMessageWindow* object = windowObject()) {
        object->invalidate(true, false);
        if (NativeWindow* shown = window()) shown->updateNow();
    }
}

// Does no harm when nothing is open, which opened() and the destructor rely on.
void WorkingMessageDisplay::closed() {
    if (NativeWindow* shown = window()) shown->closeWindow(false);
    m_window = 0;
}

bool WorkingMessageDisplay::isWorkingMessageInFront() {
    NativeWindow* shown = window();
    // Without the null check, no message window and no front window would compare equal and count
    // as in front.
    return shown && shown == frontWindow();
}

std::optional<ScreenRect> WorkingMessageDisplay::workingMessageCancelButton() {
    const WorkingMessageWindow* object = windowObject();
    NativeWindow* shown = window();
    if (!object || !shown) return std::nullopt;
    const ScreenRect button = object->cancelRect();
    if (button.isEmpty()) return std::nullopt;
    // The button lies in the message window's own coordinates, so that window's origin is added: a
    // left edge of 200 in a window at 170 becomes 370.
    return button.translated(shown->toMainClient({0, 0}));
}

// The event carries its code alone; the new held state is not passed on.
void WorkingMessageDisplay::typingHeldChanged(bool /*held*/) {
    appEventRunner().runAppEvent({.code = AppEventCode::TypingHeld});
}

bool WorkingMessageDisplay::isDebuggerActive() {
    return breakModeWatch().isActive();
}

void WorkingMessageDisplay::debuggerSees(const Message& message) {
    breakModeWatch().seesMessage(message);
}

bool WorkingMessageDisplay::debuggerTakes(const Message& message, bool wait) {
    return breakModeWatch().takesMessage(message, wait);
}

bool WorkingMessageDisplay::triggerDebugStopAt(const Message& press) {
    return breakModeWatch().isStopButtonAt(press);
}

bool WorkingMessageDisplay::isModal() {
    return isModalDialogShowing();
}

void WorkingMessageDisplay::updateWorkingMessage(uint32_t /*ticks*/) {
    tickWorkingMessage();
}

}  // namespace pardo
