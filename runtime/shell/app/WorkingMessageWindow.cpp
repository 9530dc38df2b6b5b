/*
 * Draws the working message and ties the life of its native window to the message's open, changed
 * and closed calls. The display hands a WorkingMessageWindow to a native window and keeps only the
 * handle, which it looks up again at each use, so a null window has to be expected. The window
 * copies nothing from the state: each paint reads text, look, sign phase, counter and cancel
 * button anew, so a change needs only an invalidation and an update. The pump's questions about
 * front window, cancel button and modality are answered from the same lookup or from the shell's
 * services.
 */
#include "runtime/shell/app/WorkingMessageWindow.h"

#include <algorithm>
#include <string_view>

#include "runtime/desktop/drawing/Colours.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/AppInput.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/app/MessageBoxLook.h"
#include "runtime/shell/app/ModalState.h"
#include "runtime/shell/painting/DrawingPass.h"

namespace pardo {
namespace {

constexpr TextId kCancelText{710};
using namespace message_box;

constexpr int kSignSize = 12;
/// From the edge of the main window's client area to the window.
constexpr int kEdgeDistance = 40;
constexpr ColourValue kSignColours[] = {0xC06020, 0xC0C0C0};

// Both the object's own rectangle and the native frame take their height from here, so the layout
// in paint() fits the window that is opened.
int heightFor(const WorkingMessageLook& look) {
    return look.compact ? WorkingMessageWindow::kCompactHeight : WorkingMessageWindow::kLargeHeight;
}

/// The message's lines: one in the compact look, two in the large one.
std::vector<std::string_view> linesOf(std::string_view text, bool compact) {
    std::vector<std::string_view> lines;
    // Lines beyond the limit are dropped: "a\r\nb\r\nc" gives "a" and "b" in the large look, only
    // "a" in the compact one. An empty text still gives one empty line. The views point into
    // `text`, which must outlive them.
    const size_t most = compact ? 1 : 2;
    while (lines.size() < most) {
        const size_t end = text.find("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 2);
    }
    return lines;
}

}  // namespace

// The state is held by reference and read at each paint, so it must outlive the window.
WorkingMessageWindow::WorkingMessageWindow(const WorkingMessageState& state)
    : WindowObject(kWorkingMessageWindowId, 0, {0, 0, kWidth, heightFor(state.look())}), m_state(state) {
    setOpen(true);
}

ScreenRect WorkingMessageWindow::frameFor(const WorkingMessageLook& look, const ScreenRect& mainClient) {
    const int height = heightFor(look);
    // A main client area 1000 wide gives a left offset of (1000 - 340) / 2 = 330; one narrower
    // than the window keeps the left edge in view and lets the right overhang.
    const int left = mainClient.left + std::max(0, (mainClient.width() - kWidth) / 2);
    // At the bottom, a compact window in a client area from 0 to 600 starts at 600 - 40 - 60 =
    // 500. If the area is too short for that, the top edge wins.
    const int top = look.atTop ? mainClient.top + kEdgeDistance
                               : std::max(mainClient.top, mainClient.bottom - kEdgeDistance - height);
    return {left, top, left + kWidth, top + height};
}

ScreenRect WorkingMessageWindow::cancelRect() const {
    if (!m_state.hasCancelButton()) return {};
    const ScreenRect client = rect();
    return {client.right - kMargin - kButtonWidth, client.bottom - kMargin - kButtonHeight, client.right - kMargin,
            client.bottom - kMargin};
}

void WorkingMessageWindow::paint(const ScreenRect& area) {
    NativeDrawing* drawing = this->drawing();
    if (!drawing) return;
    DrawingPass pass(*drawing, area);
    const ScreenRect client = rect();
    paintBackground(*drawing, client);
    const FontSpec& font = message_box::font();
    int y = client.top + kMargin;
    for (const std::string_view line : linesOf(m_state.text(), m_state.look().compact)) {
        drawing->drawText(client.left + kMargin, y, line, font, 0, kTextColour);
        y += kLineHeight;
    }
    const ScreenRect sign{client.right - kMargin - kSignSize, client.top + kMargin, client.right - kMargin,
                          client.top + kMargin + kSignSize};
    // The lowest bit of the phase picks the colour, so even and odd phases alternate however far
    // the phase counts.
    const ColourValue signColour = kSignColours[m_state.animationPhase() & 1];
    drawing->fillRect(rect16(sign), signColour, signColour, 0, 0);
    const std::string counter = m_state.counterText();
    if (!counter.empty())
        drawing->drawText(client.left + kMargin, client.bottom - kMargin - kLineHeight, counter, font, 0, kTextColour);
    if (const ScreenRect button = cancelRect(); !button.isEmpty())
        paintButton(*drawing, button, resourceText(kCancelText));
}

WorkingMessageDisplay::WorkingMessageDisplay() = default;

WorkingMessageDisplay::~WorkingMessageDisplay() {
    // The body runs before the service scopes are destroyed, so the window goes while the display
    // is still installed.
    closed();
}

NativeWindow* WorkingMessageDisplay::window() const {
    return m_window ? nativeWindowOf(m_window) : nullptr;
}

WorkingMessageWindow* WorkingMessageDisplay::windowObject() const {
    NativeWindow* shown = window();
    return shown ? dynamic_cast<WorkingMessageWindow*>(shown->windowObject()) : nullptr;
}

void WorkingMessageDisplay::opened(const WorkingMessageState& state) {
    // There is one handle to keep, so an earlier window has to close before its handle is
    // overwritten.
    closed();
    const ScreenRect frame = WorkingMessageWindow::frameFor(state.look(), windowManager().mainClient());
    NativeWindow& shown = openNativeWindow(std::make_unique<WorkingMessageWindow>(state), frame,
                                           static_cast<uint16_t>(WindowKind::BorderedPane), false);
    shown.setWindowId(kWorkingMessageWindowId);
    shown.bringToFront(true);
    // From here on changed(), closed() and the pump's questions find the window.
    m_window = shown.handle();
    shown.updateNow();
}

void WorkingMessageDisplay::changed(const WorkingMessageState& /*state*/) {
    if (WorkingMessageWindow* object = windowObject()) {
        object->invalidate(true, false);
        if (NativeWindow* shown = window()) shown->updateNow();
    }
}

void WorkingMessageDisplay::closed() {
    if (NativeWindow* shown = window()) shown->closeWindow(false);
    // Zero stands for no window, which makes a second call, such as the destructor's, do nothing.
    m_window = 0;
}

bool WorkingMessageDisplay::isWorkingMessageInFront() {
    NativeWindow* shown = window();
    // Without the null test, a missing working message would equal a missing front window and
    // count as being in front.
    return shown && shown == frontWindow();
}

std::optional<ScreenRect> WorkingMessageDisplay::cancelFieldRect() {
    const WorkingMessageWindow* object = windowObject();
    NativeWindow* shown = window();
    if (!object || !shown) return std::nullopt;
    const ScreenRect button = object->cancelRect();
    if (button.isEmpty()) return std::nullopt;
    // cancelRect() is relative to this window, so it is shifted by where the window's origin lies
    // in the main client area: a button starting at 250 in a window at 330 is reported at 580.
    return button.translated(shown->toMainClient({0, 0}));
}

void WorkingMessageDisplay::typingHeldChanged(bool /*held*/) {
    appEventRunner().runAppEvent({.code = AppEventCode::TypingHeld});
}

bool WorkingMessageDisplay::isModal() {
    return isModalDialogShowing();
}

void WorkingMessageDisplay::updateWorkingMessage(uint32_t /*ticks*/) {
    (void)workingMessage().tick(tickCount60ths());
}

}  // namespace pardo
