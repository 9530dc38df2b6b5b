#include "runtime/shell/dialogs/TemplateDialog.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/desktop/Display.h"
#include "runtime/desktop/drawing/FontSpec.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/MessagePump.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/system/Cursor.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/shell/app/MessageBoxLook.h"
#include "runtime/shell/app/ModalState.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/templates/ControlStyles.h"
#include "runtime/widgets/templates/TemplateWindows.h"

namespace pardo {
namespace {

using namespace message_box;

/// Space chooses the focused button; the foundation names no key for it.
constexpr uint32_t kSpaceKey = 0x20;

constexpr uint32_t keyOf(VirtualKey key) {
    return static_cast<uint32_t>(key);
}

/// A title this much narrower than the dialog leaves room for the caption's buttons.
constexpr int kTitleRoom = 20;
constexpr ColourValue kDefaultFrameColour = kBlackColour;
constexpr ColourValue kFocusColour = 0x606060;
constexpr int kFocusInset = 3;
constexpr char kMnemonicMark = '&';

bool isPushButton(uint32_t style) {
    const uint32_t kind = style & styles::kButtonKindMask;
    return kind == styles::kPushButton || kind == styles::kDefaultPushButton;
}

/// The template's statics and push buttons in pixels; other controls have no part in a template dialog.
std::vector<DialogControl> layOut(const DialogTemplate& form, const DialogScale& scale) {
    std::vector<DialogControl> controls;
    for (const TemplateControl& control : form.controls) {
        const ControlKind kind = controlKind(control.className);
        const bool button = kind == ControlKind::Button && isPushButton(control.style);
        if (kind != ControlKind::Static && !button) continue;
        controls.push_back({.kind = button ? DialogControl::Kind::Button : DialogControl::Kind::Static,
                            .id = control.id,
                            .text = std::string(control.text),
                            .rect = scale.scaleForUnitCorrection(scale.toPixels(control.rect)),
                            .tabStop = button && (control.style & styles::kTabStop) != 0});
    }
    return controls;
}

int32_t declaredDefault(const DialogTemplate& form) {
    for (const TemplateControl& control : form.controls)
        if (controlKind(control.className) == ControlKind::Button &&
            (control.style & styles::kButtonKindMask) == styles::kDefaultPushButton)
            return control.id;
    return 0;
}

/// A button's text without its mnemonic mark, and the 1-based place of the marked letter (0 for none).
std::pair<std::string, int> withoutMnemonic(std::string_view text) {
    std::string plain;
    int marked = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kMnemonicMark && i + 1 < text.size()) {
            if (text[i + 1] != kMnemonicMark) marked = static_cast<int>(plain.size()) + 1;
            ++i;
        }
        plain.push_back(text[i]);
    }
    return {plain, marked};
}

/// The text's own lines: a line ends at a carriage return, a line feed or both together.
std::vector<std::string_view> paragraphsOf(std::string_view text) {
    std::vector<std::string_view> paragraphs;
    for (;;) {
        const size_t end = text.find_first_of("\r\n");
        paragraphs.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return paragraphs;
        const size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
        text.remove_prefix(next);
    }
}

/// A word too wide for a line of its own, such as a long path, is cut where the lines end; what is left of it stays.
void breakLongWord(NativeDrawing& drawing, std::string_view& word, int width, std::string& line,
                   std::vector<std::string>& lines) {
    while (word.size() > 1 && drawing.textWidth(word, font(), 0) > width) {
        if (!line.empty()) lines.push_back(std::exchange(line, {}));
        size_t fits = 1;
        while (fits + 1 < word.size() && drawing.textWidth(word.substr(0, fits + 1), font(), 0) <= width) ++fits;
        lines.emplace_back(word.substr(0, fits));
        word.remove_prefix(fits);
    }
}

/// Words carried over to a new line where a line would pass `width`.
void wrapParagraph(NativeDrawing& drawing, std::string_view paragraph, int width, std::vector<std::string>& lines) {
    std::string line;
    size_t at = 0;
    while (at < paragraph.size()) {
        const size_t space = paragraph.find(' ', at);
        std::string_view word = paragraph.substr(at, space == std::string_view::npos ? space : space - at);
        breakLongWord(drawing, word, width, line, lines);
        std::string wider = line.empty() ? std::string(word) : line + ' ' + std::string(word);
        if (!line.empty() && drawing.textWidth(wider, font(), 0) > width) {
            lines.push_back(std::move(line));
            wider = std::string(word);
        }
        line = std::move(wider);
        at = space == std::string_view::npos ? paragraph.size() : space + 1;
    }
    lines.push_back(std::move(line));
}

/// The lines of a text that fill `width`.
std::vector<std::string> wrapped(NativeDrawing& drawing, std::string_view text, int width) {
    std::vector<std::string> lines;
    for (const std::string_view paragraph : paragraphsOf(text)) wrapParagraph(drawing, paragraph, width, lines);
    return lines;
}

bool headless() {
    return !platform::desktop::Display::isOpen() || platform::desktop::Display::isHeadless();
}

/// The window's frame: the client area at the object's place, or centred, kept inside the part of the main client
/// area that the docked toolbars leave free.
ScreenRect frameFor(uint16_t type, const DialogObject& object, int width, int height) {
    const ScreenRect main = windowSystemHooks().freeClientArea(windowManager().mainClient());
    ScreenPoint origin{main.left + (main.width() - width) / 2, main.top + (main.height() - height) / 3};
    if (object.position) {
        origin = {main.left + object.position->x,
                  object.position->y < 0 ? main.bottom + object.position->y - height : main.top + object.position->y};
    }
    ScreenRect frame = NativeWindow::frameFromClient(type, {origin.x, origin.y, origin.x + width, origin.y + height});
    const int dx = std::max(main.left - frame.left, std::min(0, main.right - frame.right));
    const int dy = std::max(main.top - frame.top, std::min(0, main.bottom - frame.bottom));
    return frame.translated(dx, dy);
}

/// Input for other windows, their close boxes too, waits out the dialog: it is dropped, as a modal dialog does.
bool isInputForOthers(const Message& message, WindowId dialog) {
    const bool input = isMouseMessage(message.kind) || isNonClientMouseMessage(message.kind) ||
                       isKeyMessage(message.kind) || message.kind == MessageKind::Wheel ||
                       message.kind == MessageKind::Close;
    return input && message.window != dialog;
}

void showScreen() {
    flushWindowUpdates();
    windowManager().updateScreen();
}

/// Runs the dialog until it ends: its own messages go to it, every key too, and whatever keeps the other windows
/// alive (painting, timers, the end of the session) is handled as usual. A window that closed itself meanwhile, as
/// the start-up screen does when its time is up, goes at the next turn, as it would in the main loop.
void runModal(WindowId id, const Handle<ScreenObject>& dialogHandle) {
    MessagePump& pump = messagePump();
    const bool nobodyAnswers = headless();
    const auto dialog = [&] { return static_cast<DialogWindow*>(dialogHandle.get()); };
    while (dialog() && !dialog()->isEnded()) {
        (void)destroyPendingWindows();
        showScreen();
        const std::optional<Message> message = pump.getNextMessage(!nobodyAnswers);
        if (!message) {
            if (pump.quitRequested())
                dialog()->end(DialogWindow::kCancelButton);
            else if (nobodyAnswers)
                dialog()->end(dialog()->defaultButton() ? dialog()->defaultButton() : DialogWindow::kCancelButton);
            continue;
        }
        const bool own = message->window == id || isKeyMessage(message->kind);
        if (own && dialog()->takeInput(*message)) continue;
        if (isInputForOthers(*message, id)) continue;
        messageDispatcher().dispatch(*message);
    }
}

/// Closes the dialog's window however the dialog ends, also when a fatal error unwinds it, and gives the keyboard
/// back to the window that had it.
class DialogClosing {
public:
    DialogClosing(WindowId dialog, WindowId owner) : m_dialog(dialog), m_owner(owner) {}
    DialogClosing(const DialogClosing&) = delete;
    DialogClosing& operator=(const DialogClosing&) = delete;
    ~DialogClosing() {
        if (NativeWindow* shown = nativeWindowOf(m_dialog)) shown->closeWindow(true);
        if (NativeWindow* previous = nativeWindowOf(m_owner)) previous->setFocus();
        showScreen();
    }

private:
    WindowId m_dialog;
    WindowId m_owner;
};

}  // namespace

DialogWindow::DialogWindow(const DialogTemplate& form, DialogObject& object)
    : WindowObject(form.number), m_object(object), m_controls(layOut(form, DialogScale::current())) {
    setOpen(true);
    m_defaultButton = declaredDefault(form);
    const auto first = std::ranges::find_if(m_controls, [](const DialogControl& c) { return c.tabStop; });
    if (first != m_controls.end()) m_focus = first->id;
}

const DialogControl* DialogWindow::control(int32_t id) const {
    const auto found = std::ranges::find(m_controls, id, &DialogControl::id);
    return found == m_controls.end() ? nullptr : &*found;
}

void DialogWindow::setControlText(int32_t id, std::string_view text) {
    const auto found = std::ranges::find(m_controls, id, &DialogControl::id);
    if (found == m_controls.end()) return;
    found->text = std::string(text);
    invalidate(true, false);
}

void DialogWindow::fitControlText(int32_t id) {
    const auto found = std::ranges::find(m_controls, id, &DialogControl::id);
    NativeWindow* native = nativeWindow();
    if (found == m_controls.end() || found->kind != DialogControl::Kind::Static || !native || !drawing()) return;
    const int lines = static_cast<int>(wrapped(*drawing(), found->text, found->rect.width()).size());
    ScreenRect client = native->getFrameRect();  // the client area, despite its name
    // Never taller than the main client area, so that its buttons stay where they can be pressed.
    const int frameHeight = NativeWindow::frameFromClient(native->getType(), client).height();
    const int room = windowManager().mainClient().height() - frameHeight;
    const int extra = std::min(lines * kLineHeight - found->rect.height(), room);
    if (extra <= 0) return;
    const int below = found->rect.bottom;
    found->rect.bottom += extra;
    for (DialogControl& other : m_controls)
        if (&other != &*found && other.rect.top >= below) other.rect = other.rect.translated(0, extra);
    client.bottom += extra;
    native->moveClient(client);
    resize(client.width(), client.height());
    invalidate(true, false);
}

void DialogWindow::setDefaultButton(int32_t id) {
    if (const DialogControl* button = control(id); button && button->kind == DialogControl::Kind::Button) {
        m_defaultButton = id;
        invalidate(true, false);
    }
}

void DialogWindow::setFocusControl(int32_t id) {
    if (const DialogControl* button = control(id); button && button->kind == DialogControl::Kind::Button) {
        m_focus = id;
        invalidate(true, false);
    }
}

void DialogWindow::end(int result) {
    if (!m_result) m_result = result;
}

void DialogWindow::choose(int32_t id) {
    modalDialogProc(*this, {.kind = DialogMessageKind::Command, .control = id});
}

int32_t DialogWindow::buttonAt(ScreenPoint point) const {
    for (const DialogControl& control : m_controls)
        if (control.kind == DialogControl::Kind::Button && control.rect.contains(point)) return control.id;
    return 0;
}

int32_t DialogWindow::buttonForCharacter(char character) const {
    const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(character)));
    for (const DialogControl& control : m_controls) {
        if (control.kind != DialogControl::Kind::Button) continue;
        const auto [plain, marked] = withoutMnemonic(control.text);
        if (marked && std::toupper(static_cast<unsigned char>(plain[marked - 1])) == wanted) return control.id;
    }
    return 0;
}

void DialogWindow::moveFocus(bool backward) {
    std::vector<int32_t> stops;
    for (const DialogControl& control : m_controls)
        if (control.tabStop) stops.push_back(control.id);
    if (stops.empty()) return;
    const auto at = std::ranges::find(stops, m_focus);
    const auto place = at == stops.end() ? 0 : at - stops.begin();
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    setFocusControl(stops[static_cast<size_t>((place + (backward ? count - 1 : 1)) % count)]);
}

void DialogWindow::takeKey(uint32_t key, bool shift) {
    switch (key) {
        case keyOf(VirtualKey::Enter): {
            // Return chooses the button that has the focus, else the default one.
            const DialogControl* focused = control(m_focus);
            choose(focused ? m_focus : m_defaultButton);
            return;
        }
        case keyOf(VirtualKey::Escape): choose(kCancelButton); return;
        case kSpaceKey:
            if (m_focus) choose(m_focus);
            return;
        case keyOf(VirtualKey::Tab): moveFocus(shift); return;
        case keyOf(VirtualKey::Left):
        case keyOf(VirtualKey::Up): moveFocus(true); return;
        case keyOf(VirtualKey::Right):
        case keyOf(VirtualKey::Down): moveFocus(false); return;
        default: return;
    }
}

bool DialogWindow::takeInput(const Message& message) {
    switch (message.kind) {
        case MessageKind::KeyDown: takeKey(message.value, message.hasModifier(kShiftDown)); return true;
        case MessageKind::Char:
            if (const int32_t button = buttonForCharacter(static_cast<char>(message.value))) choose(button);
            return true;
        case MessageKind::LeftDown:
            m_pressed = buttonAt(message.point);
            if (m_pressed) setFocusControl(m_pressed);
            return true;
        case MessageKind::LeftUp: {
            // A button is chosen when the press and the release are both on it.
            const int32_t pressed = std::exchange(m_pressed, 0);
            if (pressed && buttonAt(message.point) == pressed) choose(pressed);
            return true;
        }
        case MessageKind::Close: choose(kCancelButton); return true;
        case MessageKind::SysCommand:
            // A template dialog has no help of its own: the caption's help button starts no help mode.
            return message.value == static_cast<uint32_t>(SystemCommand::ContextHelp);
        default: return isMouseMessage(message.kind) || isKeyMessage(message.kind);
    }
}

void DialogWindow::paintControl(NativeDrawing& drawing, const DialogControl& control) {
    if (control.kind == DialogControl::Kind::Static) {
        // The lines that fit; the first one always shows.
        int y = control.rect.top;
        for (const std::string& line : wrapped(drawing, control.text, control.rect.width())) {
            if (y > control.rect.top && y + kLineHeight > control.rect.bottom) return;
            drawing.drawText(control.rect.left, y, line, font(), 0, kTextColour);
            y += kLineHeight;
        }
        return;
    }
    const auto [plain, marked] = withoutMnemonic(control.text);
    paintButton(drawing, control.rect, {});
    const int width = drawing.textWidth(plain, font(), 0);
    const ScreenRect& r = control.rect;
    drawing.drawMnemonicText(r.left + (r.width() - width) / 2, r.top + (r.height() - kLineHeight) / 2 + 2, plain,
                             font(), 0, kTextColour, marked);
    if (control.id == m_defaultButton)
        drawing.drawRectangle(rect16({r.left - 1, r.top - 1, r.right + 1, r.bottom + 1}), kDefaultFrameColour,
                              PenSpec{}, 0);
    if (control.id == m_focus) {
        const ScreenRect inner{r.left + kFocusInset, r.top + kFocusInset, r.right - kFocusInset,
                               r.bottom - kFocusInset};
        drawing.drawRectangle(rect16(inner), kFocusColour, PenSpec{}, 0);
    }
}

void DialogWindow::paint(const ScreenRect& area) {
    NativeDrawing* drawing = this->drawing();
    if (!drawing) return;
    DrawingPass pass(*drawing, area);
    paintBackground(*drawing, rect());
    for (const DialogControl& control : m_controls) paintControl(*drawing, control);
    modalDialogProc(*this, {.kind = DialogMessageKind::Paint});
}

void modalDialogProc(DialogWindow& dialog, const DialogMessage& message) {
    if (message.kind == DialogMessageKind::Init && !dialog.object().title.empty()) {
        if (NativeWindow* native = dialog.nativeWindow()) native->setTitle(dialog.object().title);
    }
    dialog.object().dialogMessage(dialog, message);
}

void initDialogObject(DialogObject& object, DialogWindow& dialog, const DialogMessage& /*message*/) {
    setCursorShape(CursorShape::Arrow);
    NativeWindow* native = dialog.nativeWindow();
    if (!native) return;
    const ScreenRect client = native->getFrameRect();  // the client area, despite its name
    int width = object.width ? object.width : client.width();
    const int height = object.height ? object.height : client.height();
    if (!object.title.empty() && (object.width == 0 || object.height == 0) && dialog.drawing()) {
        const int titleWidth = dialog.drawing()->textWidth(object.title, font(), 0) + kTitleRoom;
        width = std::max(width, titleWidth);
    }
    native->move(frameFor(native->getType(), object, width, height));
    dialog.resize(width, height);
}

int showDialogFromTemplate(NativeWindow* owner, int32_t templateNumber, TextId title, DialogObject& object) {
    const ModalDialogScope modal;
    windowManager().releaseCapture();
    const DialogTemplate* form = findDialogTemplate(templateNumber);
    if (!form) return -1;
    object.title = std::string(resourceText(title)).substr(0, DialogObject::kMostTitleCharacters);
    const WindowId ownerId = owner ? owner->handle() : windowManager().focus();

    auto made = std::make_unique<DialogWindow>(*form, object);
    DialogWindow& dialog = *made;
    const DialogScale scale = DialogScale::current();
    const ScreenRect client = scale.scaleForUnitCorrection(scale.toPixels(form->rect));
    const uint16_t type = typeFromStyle(form->style);
    NativeWindow& native =
        openNativeWindow(std::move(made), frameFor(type, object, client.width(), client.height()), type, false);
    const DialogClosing closing(native.handle(), ownerId);
    native.setTemplateId(templateNumber);
    native.setTitle(form->title);
    dialog.resize(client.width(), client.height());
    native.bringToFront(true);
    native.setFocus();
    modalDialogProc(dialog, {.kind = DialogMessageKind::Init});
    native.updateNow();

    const Handle<ScreenObject> handle = handleOf(&dialog);
    runModal(native.handle(), handle);
    return handle ? dialog.result() : DialogWindow::kCancelButton;
}

}  // namespace pardo
