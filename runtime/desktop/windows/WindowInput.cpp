/*
 * Turns raw platform input into queued messages and hands them out again. feed() offers an input
 * first to a running sizing of the main window, then to the frame strips, and only then shifts its
 * point into the windows' area and sends it on by kind. The table m_keys changes when input
 * arrives, not when its message is handled, so handlers can find a button already up again. peek()
 * serves the queue, then the quit flag, due timers and paints. defaultHandling() turns frame
 * messages into drags and system commands; a drag begun there is carried on by dragFrame()
 * straight from later input, without messages.
 */
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "runtime/desktop/windows/WindowManager.h"

// The window manager's input and its queue: platform input becomes messages for the window under the mouse, with
// the capture or with the focus; the queue gives them out in order, then quits, timers and paints.

namespace pardo {

namespace {

// No button gives 0, an entry that isKeyDown() does not report, so callers may write m_keys
// without testing for it first.
int keyOfButton(RawInput::Button button) {
    switch (button) {
        case RawInput::Button::Left: return kLeftButtonKey;
        case RawInput::Button::Right: return kRightButtonKey;
        case RawInput::Button::Middle: return kMiddleButtonKey;
        case RawInput::Button::None: break;
    }
    return 0;
}

/// The smallest frame that dragging its edges leaves.
/// A dragging cursor stays this far inside the area left to windows.
constexpr int kDragCursorInset = 2;

/// Moves one edge of a frame so that its size lies within the limits; the other edge stays.
void limitEdge(int& moving, int fixed, int direction, int minimum, int maximum) {
    // The direction is 1 for a right or bottom edge and -1 for a left or top one, which makes the
    // size positive either way. With the right edge fixed at 300, the left one dragged to 280 and
    // a minimum of 100, the size 20 becomes 100 and the left edge goes to 200.
    int size = (moving - fixed) * direction;
    size = std::max(size, minimum);
    // A maximum of 0 or less means no upper limit. It is applied after the minimum, so it wins if
    // the two contradict each other.
    if (maximum > 0) size = std::min(size, maximum);
    moving = fixed + size * direction;
}

}  // namespace

// --- keyboard, mouse, timers ---

void WindowManager::setFocus(WindowId id) {
    // Id 0 is let through and takes the focus away from all windows; an id that does not exist
    // changes nothing.
    if (id == m_focus || (id != 0 && !exists(id))) return;
    // The focus has already changed when the two messages are handled. Each of them carries the
    // other window in its value.
    const WindowId old = std::exchange(m_focus, id);
    if (old) post({.kind = MessageKind::KillFocus, .window = old, .value = id, .time = now()});
    if (id) post({.kind = MessageKind::SetFocus, .window = id, .value = old, .time = now()});
}

// Entry 0 is excluded because it stands for no button; a number beyond the table counts as up.
bool WindowManager::isKeyDown(int virtualKey) const {
    return virtualKey > 0 && virtualKey < static_cast<int>(m_keys.size()) && m_keys[virtualKey];
}

// This is the state after the input fed so far, so callers must decide whether to update m_keys
// before or after asking.
uint32_t WindowManager::modifiersNow() const {
    uint32_t bits = 0;
    if (m_keys[kShiftKey]) bits |= kShiftDown;
    if (m_keys[kControlKey]) bits |= kControlDown;
    if (m_keys[kAltKey]) bits |= kAltDown;
    if (m_keys[kLeftButtonKey]) bits |= kLeftButtonDown;
    if (m_keys[kRightButtonKey]) bits |= kRightButtonDown;
    if (m_keys[kMiddleButtonKey]) bits |= kMiddleButtonDown;
    return bits;
}

// Setting a timer that is already running restarts it: the old entry goes, and the new one first
// falls due a full interval from now.
void WindowManager::setTimer(WindowId id, uint32_t timer, uint64_t interval) {
    killTimer(id, timer);
    m_timers.push_back({id, timer, interval, now() + interval});
}

void WindowManager::killTimer(WindowId id, uint32_t timer) {
    std::erase_if(m_timers, [&](const Timer& t) { return t.window == id && t.number == timer; });
}

// --- input ---

bool WindowManager::feedStrip(const RawInput& input) {
    // While a window has the capture or a frame is being dragged, the strips get nothing, so the
    // drag goes on when the cursor runs over them.
    if (!m_stripPainter || m_capture != 0 || m_drag.window != 0) return false;
    if (!topStrip().contains(input.point) && !bottomStrip().contains(input.point)) return false;
    // The whole top strip counts as menu; for the bottom one the painter decides which part was
    // hit.
    const HitCode hit =
        topStrip().contains(input.point) ? HitCode::Menu : m_stripPainter->bottomStripHit(input.point, bottomStrip());
    // The point stays in the main image's coordinates here, unlike the points that feedButton()
    // and feedMove() send. The value is 1 for the right button and 0 otherwise.
    Message message{.window = kMainWindow,
                    .value = input.button == RawInput::Button::Right ? 1u : 0u,
                    .point = input.point,
                    .hit = hit,
                    .modifiers = modifiersNow(),
                    .time = now()};
    switch (input.kind) {
        case RawInput::Kind::ButtonPress: message.kind = MessageKind::NcButtonDown; break;
        case RawInput::Kind::ButtonRelease: message.kind = MessageKind::NcButtonUp; break;
        case RawInput::Kind::MouseMove: message.kind = MessageKind::NcMouseMove; break;
        // Keys, characters, the wheel and the rest go back to feed(), even with the cursor over a
        // strip.
        default: return false;
    }
    // The cursor is kept relative to the windows' area, so above that area its y is negative: with
    // the area starting at 20, a point at 5 gives -15.
    m_cursor = input.point - mainClientOrigin();
    // The message took its modifiers before this, so a press on a strip does not list its own
    // button among them.
    if (input.kind != RawInput::Kind::MouseMove)
        m_keys[keyOfButton(input.button)] = input.kind == RawInput::Kind::ButtonPress;
    // The size at the press is kept with the point, so that later moves are measured from the
    // start and rounding or limits cannot add up.
    if (input.kind == RawInput::Kind::ButtonPress && input.button == RawInput::Button::Left &&
        hit == HitCode::BottomRight)
        m_mainSizing = {.active = true, .start = input.point, .width = m_main.width(), .height = m_main.height()};
    post(message);
    return true;
}

bool WindowManager::sizeMainWindow(const RawInput& input) {
    // While sizing is active, only moves and releases are taken; keys and characters still reach
    // the windows.
    if (!m_mainSizing.active) return false;
    if (input.kind != RawInput::Kind::MouseMove && input.kind != RawInput::Kind::ButtonRelease) return false;
    // A drag begun at x 800 with a width of 800 and now at x 850 asks for a width of 850.
    const ScreenPoint d = input.point - m_mainSizing.start;
    const int width = std::max(m_mainSizing.width + d.x, kSmallestMainSide);
    // The strips' heights are added to the minimum, since they take their share of the main
    // image's height.
    const int height = std::max(m_mainSizing.height + d.y, kSmallestMainSide + m_stripTop + m_stripBottom);
    // The new size is only requested here. m_main keeps its own until resizeMain() is called, and
    // a move that leads to the size it already has requests nothing.
    if (m_link && (width != m_main.width() || height != m_main.height())) m_link->resizeMainWindow(width, height);
    m_cursor = input.point - mainClientOrigin();
    if (input.kind == RawInput::Kind::ButtonRelease) {
        // feedButton() does not see this release, so the button must be marked as up here or it
        // would stay down. The release of any button ends the sizing.
        m_keys[keyOfButton(input.button)] = false;
        m_mainSizing = {};
    }
    return true;
}

void WindowManager::feed(const RawInput& platformInput) {
    // Both of these work in the main image's coordinates, so they must run before the point is
    // shifted.
    if (sizeMainWindow(platformInput) || feedStrip(platformInput)) return;
    // The platform's points are in the main image; the windows' area starts below the top strip, inside the edge.
    RawInput input = platformInput;
    input.point = input.point - mainClientOrigin();
    switch (input.kind) {
        case RawInput::Kind::KeyPress: return feedKey(input, true);
        case RawInput::Kind::KeyRelease: return feedKey(input, false);
        case RawInput::Kind::Character:
            post({.kind = MessageKind::Char,
                  .window = m_focus,
                  .value = input.character,
                  .point = m_cursor,
                  .modifiers = modifiersNow(),
                  .time = now()});
            return;
        case RawInput::Kind::ButtonPress: return feedButton(input, true);
        case RawInput::Kind::ButtonRelease: return feedButton(input, false);
        case RawInput::Kind::MouseMove: return feedMove(input);
        case RawInput::Kind::Wheel:
            // The wheel goes to the window with the focus, not to the one under the cursor. If
            // that window leaves it alone, defaultHandling() passes it to the main window.
            post({.kind = MessageKind::Wheel,
                  .window = m_focus,
                  .value = static_cast<uint32_t>(input.value),
                  .point = input.point,
                  .modifiers = modifiersNow(),
                  .time = now()});
            return;
        case RawInput::Kind::CloseMain: post({.kind = MessageKind::Close, .time = now()}); return;
        case RawInput::Kind::EndSession: post({.kind = MessageKind::EndSession, .time = now()}); return;
    }
}

void WindowManager::feedKey(const RawInput& input, bool press) {
    // Only the low eight bits name the key.
    const int key = input.value & 0xFF;
    // The old state must be read before it is overwritten: a press of a key that was already down
    // is a repeat.
    const bool wasDown = m_keys[key];
    m_keys[key] = press;
    // When Alt itself is released its entry is already false, so the key is compared too;
    // otherwise its release would come as a plain KeyUp.
    const bool alt = m_keys[kAltKey] || key == kAltKey;
    MessageKind kind = press ? MessageKind::KeyDown : MessageKind::KeyUp;
    // With Control held as well, the key stays an ordinary one, so Control+Alt combinations are
    // not taken for system keys.
    if (alt && !m_keys[kControlKey]) kind = press ? MessageKind::SysKeyDown : MessageKind::SysKeyUp;
    // The data field carries two things: bit 30 marks a repeated press, and the character lies in
    // the low bits, where translate() looks for it.
    constexpr uint32_t kRepeatBit = 1u << 30;
    post({.kind = kind,
          .window = m_focus,
          .value = static_cast<uint32_t>(key),
          .data = (press && wasDown ? kRepeatBit : 0u) | input.character,
          .point = m_cursor,
          .modifiers = modifiersNow(),
          .time = now()});
}

// The sum works only while each button's press, release and double-click follow one another in
// MessageKind: the left press plus 2 is the left double-click.
MessageKind WindowManager::mouseKind(RawInput::Button button, int step) const {
    // step: 0 press, 1 release, 2 double-click, laid out as in MessageKind.
    switch (button) {
        case RawInput::Button::Left: return static_cast<MessageKind>(static_cast<int>(MessageKind::LeftDown) + step);
        case RawInput::Button::Right: return static_cast<MessageKind>(static_cast<int>(MessageKind::RightDown) + step);
        case RawInput::Button::Middle:
            return static_cast<MessageKind>(static_cast<int>(MessageKind::MiddleDown) + step);
        case RawInput::Button::None: break;
    }
    return MessageKind::MouseMove;
}

void WindowManager::feedButton(const RawInput& input, bool press) {
    m_cursor = input.point;
    // The key state changes before modifiersNow() is asked, so a press lists its own button among
    // the modifiers and a release does not.
    m_keys[keyOfButton(input.button)] = press;
    // A release that ends a frame drag is used up here; no window gets a button message for it.
    if (!press && dragFrame(input)) return;
    Message message{.point = input.point, .modifiers = modifiersNow(), .time = now()};
    // The window with the capture gets the event as a client one wherever the cursor is, so the
    // point it receives may be negative or beyond its size.
    auto [id, hit] = m_capture ? std::pair{m_capture, HitCode::Client} : hitTest(input.point);
    message.window = id;
    message.hit = hit;
    const bool client = hit == HitCode::Client;
    bool doubleClick = false;
    if (press) {
        const ScreenPoint d = input.point - m_lastPress.point;
        // A pair needs the same button and window, both presses in the client area or both on the
        // frame, and a short enough time. The distance is measured on each axis by itself.
        doubleClick = m_lastPress.button == input.button && m_lastPress.window == id && m_lastPress.client == client &&
                      now() - m_lastPress.time <= m_doubleClickTime && std::abs(d.x) <= kDoubleClickDistance &&
                      std::abs(d.y) <= kDoubleClickDistance;
        // The press after a double-click starts a new pair.
        m_lastPress = doubleClick ? LastPress{} : LastPress{input.button, id, client, input.point, now()};
    }
    if (client) {
        // Steps: 0 for a press, 2 for a press that completes a double-click, 1 for a release.
        message.kind = mouseKind(input.button, press ? (doubleClick ? 2 : 0) : 1);
        // Client messages carry a point relative to the client area; frame messages keep it
        // relative to the main window's area, which is what dragFrame() compares with.
        message.point = input.point - clientRect(id).topLeft();
    } else {
        // The middle button sends nothing on a frame, though its key state and its place as the
        // last press are already recorded.
        if (input.button != RawInput::Button::Left && input.button != RawInput::Button::Right) return;
        message.kind =
            press ? (doubleClick ? MessageKind::NcDoubleClick : MessageKind::NcButtonDown) : MessageKind::NcButtonUp;
        message.value = input.button == RawInput::Button::Right ? 1 : 0;
    }
    post(message);
}

void WindowManager::feedMove(const RawInput& input) {
    m_cursor = input.point;
    // During a frame drag the moves go into the frame and no mouse message is sent.
    if (dragFrame(input)) return;
    auto [id, hit] = m_capture ? std::pair{m_capture, HitCode::Client} : hitTest(input.point);
    Message message{.window = id, .point = input.point, .hit = hit, .modifiers = modifiersNow(), .time = now()};
    if (hit == HitCode::Client) {
        message.kind = MessageKind::MouseMove;
        message.point = input.point - clientRect(id).topLeft();
    } else {
        message.kind = MessageKind::NcMouseMove;
    }
    // Moves do not pile up: a newer one replaces one that is still waiting at the end of the queue.
    if (!m_queue.empty() && m_queue.back().kind == message.kind && m_queue.back().window == id) {
        // Only the last message may be replaced, so a move never jumps over a press or a key:
        // move, press, move stays three messages.
        m_queue.back() = message;
        return;
    }
    post(message);
}

FrameLimits WindowManager::frameLimits(WindowId id) const {
    // This source stands in while none is set, so callers get limits in either case.
    static const FrameLimitsSource kMainClientOnly;
    return (m_frameLimits ? *m_frameLimits : kMainClientOnly).limits(id, mainClient());
}

bool WindowManager::dragFrame(const RawInput& input) {
    if (m_drag.window == 0) return false;
    const FrameLimits& limits = m_drag.limits;
    // The cursor is held inside this area, and with it the part of the frame it has hold of, so a
    // frame cannot be dragged out of reach.
    const ScreenRect cursorArea = limits.area.inset(kDragCursorInset, kDragCursorInset);
    // The right and bottom bounds are exclusive, hence the -1: an area from 0 to 640 lets x run
    // from 2 to 637. The inner max keeps the upper bound from falling below the lower one in a
    // very small area, which std::clamp does not allow.
    const ScreenPoint cursor{
        std::clamp(input.point.x, cursorArea.left, std::max(cursorArea.left, cursorArea.right - 1)),
        std::clamp(input.point.y, cursorArea.top, std::max(cursorArea.top, cursorArea.bottom - 1))};
    // The frame is worked out anew from the start of the drag each time. A cursor that goes past a
    // limit and comes back therefore finds the edge where it was.
    const ScreenPoint d = cursor - m_drag.start;
    ScreenRect frame = m_drag.startFrame;
    const ScreenRect start = m_drag.startFrame;
    // Each of these four moves one edge and limits it against the opposite edge of the starting
    // frame; a corner uses two of them.
    const auto left = [&] {
        frame.left += d.x;
        limitEdge(frame.left, start.right, -1, limits.minimumWidth, limits.maximumWidth);
    };
    const auto right = [&] {
        frame.right += d.x;
        limitEdge(frame.right, start.left, 1, limits.minimumWidth, limits.maximumWidth);
    };
    const auto top = [&] {
        frame.top += d.y;
        limitEdge(frame.top, start.bottom, -1, limits.minimumHeight, limits.maximumHeight);
    };
    const auto bottom = [&] {
        frame.bottom += d.y;
        limitEdge(frame.bottom, start.top, 1, limits.minimumHeight, limits.maximumHeight);
    };
    switch (m_drag.hit) {
        case HitCode::Caption: frame = frame.translated(d); break;
        case HitCode::Left: left(); break;
        case HitCode::Right: right(); break;
        case HitCode::Top: top(); break;
        case HitCode::Bottom: bottom(); break;
        case HitCode::TopLeft: left(), top(); break;
        case HitCode::TopRight: right(), top(); break;
        case HitCode::BottomLeft: left(), bottom(); break;
        case HitCode::BottomRight: right(), bottom(); break;
        default: break;
    }
    // setFrame() posts Sized and Moved as needed, so the window hears of each step of the drag.
    setFrame(m_drag.window, frame);
    // The release still moves the frame to its own point before the drag ends.
    if (input.kind == RawInput::Kind::ButtonRelease) m_drag = {};
    return true;
}

// --- the queue ---

void WindowManager::post(const Message& message) {
    m_queue.push_back(message);
    // A message posted without a time gets the present one.
    if (m_queue.back().time == 0) m_queue.back().time = now();
}

bool WindowManager::hasQueuedButton() const {
    return std::ranges::any_of(m_queue, [](const Message& m) {
        // The range test relies on the frame's button messages lying together in MessageKind.
        return (m.kind >= MessageKind::NcButtonDown && m.kind <= MessageKind::NcDoubleClick) ||
               (isMouseMessage(m.kind) && m.kind != MessageKind::MouseMove);
    });
}

void WindowManager::postAhead(const std::vector<Message>& messages) {
    // The messages keep their own order in front of those waiting. Unlike post(), this fills in no
    // missing time.
    m_queue.insert(m_queue.begin(), messages.begin(), messages.end());
}

void WindowManager::collectInput(std::optional<uint64_t> timeout) {
    if (!m_link) return;
    // The wait is cut to the nearest event. If the caller allows 500, a timer is due in 120 and
    // the caret blinks in 300, the link gets 120; with messages or a quit waiting it gets 0. An
    // empty timeout stays empty if nothing sets a bound.
    if (!m_queue.empty() || m_quitPosted) timeout = 0;
    for (const Timer& t : m_timers) {
        // The times are unsigned, so one that has passed must give 0; the plain difference would
        // wrap to a huge wait.
        const uint64_t wait = t.due > now() ? t.due - now() : 0;
        timeout = timeout ? std::min(*timeout, wait) : wait;
    }
    if (isCaretShown()) {
        const uint64_t wait = m_caret.nextBlink > now() ? m_caret.nextBlink - now() : 0;
        timeout = timeout ? std::min(*timeout, wait) : wait;
    }
    m_link->collectInput(timeout);
}

std::optional<Message> WindowManager::peek(MessageFilter filter, bool remove) {
    // The caret has no timer of its own here; its blink advances when messages are looked for, and
    // collectInput() wakes in time for it.
    blinkCaret();
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        // Messages the filter refuses stay in the queue in their places.
        if (!filter.admits(it->kind)) continue;
        Message message = *it;
        if (remove) m_queue.erase(it);
        return message;
    }
    // Quit is a flag and not a queue entry, so the admitted messages still waiting come before it.
    // A look without removal leaves it set.
    if (m_quitPosted && filter.admits(MessageKind::Quit)) {
        if (remove) m_quitPosted = false;
        return Message{.kind = MessageKind::Quit, .time = now()};
    }
    if (filter.admits(MessageKind::Timer))
        if (auto timer = dueTimer(remove)) return timer;
    // Paints wait until the queue is wholly empty; a message that the filter refuses holds them
    // back too.
    if (filter.admits(MessageKind::Paint) && m_queue.empty()) return pendingPaint(remove);
    return std::nullopt;
}

std::optional<Message> WindowManager::dueTimer(bool remove) {
    Timer* first = nullptr;
    // Of several due timers the one that has waited longest goes first, so a short interval cannot
    // starve the others.
    for (Timer& t : m_timers)
        if (t.due <= now() && (!first || t.due < first->due)) first = &t;
    if (!first) return std::nullopt;
    Message message{.kind = MessageKind::Timer, .window = first->window, .value = first->number, .time = now()};
    // The next time counts from now, so missed turns are not made up: with an interval of 100, a
    // timer due at 1000 and taken at 1350 gives one message and is next due at 1450.
    if (remove) first->due = now() + first->interval;
    return message;
}

std::optional<Message> WindowManager::pendingPaint(bool remove) {
    // Windows above are painted first, since they are what shows.
    for (WindowId id : m_order) {
        // No null test is needed, as create() and destroy() keep m_order and m_windows to the same
        // ids.
        Window* window = findMutable(id);
        if (!window->visible || window->damage.isEmpty()) continue;
        if (remove) {
            // The damage moves over to the paint area, so that whatever is invalidated during
            // painting gathers apart and leads to another Paint. A mere look changes nothing, and
            // the same Paint is found again.
            window->painting = std::move(window->damage);
            window->damage.clear();
        }
        return Message{.kind = MessageKind::Paint, .window = id, .time = now()};
    }
    // Only a full pass that finds nothing clears the flag; create(), show(), invalidate() and
    // scroll() set it again.
    m_paintsMayWait = false;
    return std::nullopt;
}

void WindowManager::translate(const Message& message) {
    // Keys without a character, such as a lone Shift, type nothing.
    if ((message.kind != MessageKind::KeyDown && message.kind != MessageKind::SysKeyDown) || (message.data & 0xFF) == 0)
        return;
    Message typed = message;
    typed.kind = MessageKind::Char;
    typed.value = message.data & 0xFF;
    // The character goes to the front so that it follows its own key press: with the press of B
    // waiting, translating A gives the character of A before B.
    m_queue.push_front(typed);
}

void WindowManager::dropMessagesFor(WindowId id) {
    std::erase_if(m_queue, [id](const Message& m) { return m.window == id; });
}

void WindowManager::postSystemCommand(WindowId id, SystemCommand command) {
    // The command goes through the queue, so the window's procedure can see it before
    // defaultHandling() acts on it.
    post({.kind = MessageKind::SysCommand, .window = id, .value = static_cast<uint32_t>(command), .time = now()});
}

void WindowManager::defaultHandling(const Message& message) {
    if (message.window == kMainWindow && message.hit == HitCode::Menu && m_stripPainter)
        return m_stripPainter->stripInput(message);
    Window* window = findMutable(message.window);
    if (!window) return;
    switch (message.kind) {
        case MessageKind::NcButtonDown:
            // The part is remembered for the release, which counts only on the same part.
            m_buttonPress = message.hit;
            if (message.value != 0) return;
            // A press handled after its release came in starts no drag: nothing would end it.
            if (!m_keys[kLeftButtonKey]) return;
            // The comparison relies on the edges and corners lying together in HitCode from Left
            // to BottomRight. The limits are taken once, here, and hold for the whole drag.
            if (message.hit == HitCode::Caption ||
                (window->style.sizable && message.hit >= HitCode::Left && message.hit <= HitCode::BottomRight))
                m_drag = {message.window, message.hit, message.point, window->frame, frameLimits(message.window)};
            return;
        case MessageKind::NcButtonUp: {
            // A press on the close button followed by a release elsewhere does nothing; the
            // remembered part is used up in either case.
            const HitCode pressed = std::exchange(m_buttonPress, HitCode::Nowhere);
            if (pressed != message.hit) return;
            const auto command = [&]() -> std::optional<SystemCommand> {
                switch (message.hit) {
                    case HitCode::CloseButton: return SystemCommand::Close;
                    // The button of the state the window is already in restores it.
                    case HitCode::MaximiseButton:
                        return window->state == FrameState::Maximised ? SystemCommand::Restore
                                                                      : SystemCommand::Maximise;
                    case HitCode::MinimiseButton:
                        return window->state == FrameState::Minimised ? SystemCommand::Restore
                                                                      : SystemCommand::Minimise;
                    case HitCode::HelpButton: return SystemCommand::ContextHelp;
                    default: return std::nullopt;
                }
            }();
            if (command) postSystemCommand(message.window, *command);
            return;
        }
        case MessageKind::NcDoubleClick:
            // A double-click on the caption maximises the window, or gives a maximised or minimised one its size.
            if (message.hit != HitCode::Caption) return;
            if (window->state != FrameState::Normal) return postSystemCommand(message.window, SystemCommand::Restore);
            if (window->style.maximiseBox) postSystemCommand(message.window, SystemCommand::Maximise);
            return;
        case MessageKind::Wheel: {
            // A turn that a window leaves alone goes on to the main window, which scrolls the focus field with it.
            if (message.window == kMainWindow) return;
            Message onward = message;
            onward.window = kMainWindow;
            return post(onward);
        }
        case MessageKind::SysCommand:
            // The low four bits of a system command are not part of the command, so 0xF063 would
            // be compared as 0xF060.
            switch (static_cast<SystemCommand>(message.value & ~0xFu)) {
                case SystemCommand::Close:
                    // Close is only a further message; the window is not destroyed here.
                    post({.kind = MessageKind::Close, .window = message.window, .time = now()});
                    return;
                case SystemCommand::Minimise:
                    return setFrameState(message.window, FrameState::Minimised, frameLimits(message.window).area);
                case SystemCommand::Maximise:
                    return setFrameState(message.window, FrameState::Maximised, frameLimits(message.window).area);
                case SystemCommand::Restore:
                    return setFrameState(message.window, FrameState::Normal, frameLimits(message.window).area);
                default: return;
            }
        // Handling a Paint by default drops its area, so a window that paints nothing is not asked
        // again for the same damage.
        case MessageKind::Paint: window->painting.clear(); return;
        default: return;
    }
}

}  // namespace pardo
