#include "runtime/desktop/windows/WindowManager.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "runtime/desktop/windows/FramePainter.h"

namespace pardo {

namespace {

const SteadyClock kSteadyClock;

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
constexpr int kMinimumFrameSize = 16;

}  // namespace

ScreenRect WindowManager::Window::clientInImage() const {
    return {insets.left, insets.top, std::max(insets.left, frame.width() - insets.right),
            std::max(insets.top, frame.height() - insets.bottom)};
}

WindowManager::WindowManager() : m_clock(&kSteadyClock) {}
WindowManager::~WindowManager() = default;

WindowManager& windowManager() {
    static WindowManager manager;
    return manager;
}

void WindowManager::reset(int width, int height) {
    m_windows.clear();
    m_order.clear();
    m_queue.clear();
    m_timers.clear();
    m_caret = {};
    m_focus = m_capture = 0;
    m_keys.fill(false);
    m_quitPosted = false;
    m_lastPress = {};
    m_drag = {};
    m_main = Image();
    m_screenDamage.clear();
    m_lastComposed.clear();
    resizeMain(width, height);
}

void WindowManager::setClock(const Clock* clock) {
    m_clock = clock ? clock : &kSteadyClock;
}

void WindowManager::resizeMain(int width, int height) {
    m_main.resize(width, height, FrameColours::kWorkspace);
    damageScreen(boundsOf(m_main));
}

// --- windows ---

WindowManager::Window* WindowManager::findMutable(WindowId id) {
    for (const auto& window : m_windows)
        if (window->id == id) return window.get();
    return nullptr;
}

const WindowManager::Window* WindowManager::find(WindowId id) const {
    return const_cast<WindowManager*>(this)->findMutable(id);
}

WindowId WindowManager::create(const WindowStyle& style, const ScreenRect& frame) {
    auto window = std::make_unique<Window>();
    window->id = m_nextId++;
    window->style = style;
    window->insets = frameInsetsOf(style);
    window->frame = frame;
    window->normalFrame = frame;
    window->image.resize(frame.width(), frame.height(), FrameColours::kWindow);
    window->damage.add(ScreenRect{0, 0, window->clientInImage().width(), window->clientInImage().height()});
    m_order.insert(m_order.begin(), window->id);
    m_windows.push_back(std::move(window));
    m_paintsMayWait = true;
    return m_windows.back()->id;
}

void WindowManager::destroy(WindowId id) {
    Window* window = findMutable(id);
    if (!window) return;
    if (window->visible) damageScreen(window->frame);
    if (m_caret.owner == id) destroyCaret();
    if (m_focus == id) m_focus = 0;
    if (m_capture == id) m_capture = 0;
    if (m_drag.window == id) m_drag = {};
    std::erase_if(m_timers, [id](const Timer& t) { return t.window == id; });
    dropMessagesFor(id);
    std::erase(m_order, id);
    std::erase_if(m_windows, [id](const auto& w) { return w->id == id; });
}

void WindowManager::setStyle(WindowId id, const WindowStyle& style) {
    Window* window = findMutable(id);
    if (!window || window->style == style) return;
    window->style = style;
    window->insets = frameInsetsOf(style);
    window->captionDirty = true;
    invalidateAll(id);
}

void WindowManager::setFrame(WindowId id, const ScreenRect& frame, bool repaint) {
    const ScreenRect old = frameRect(id);
    applyFrame(id, frame, repaint);
    if (!exists(id)) return;
    const ScreenRect client = clientRect(id);
    if (frame.width() != old.width() || frame.height() != old.height())
        post({.kind = MessageKind::Sized, .window = id, .point = {client.width(), client.height()}, .time = now()});
    if (frame.topLeft() != old.topLeft())
        post({.kind = MessageKind::Moved, .window = id, .point = client.topLeft(), .time = now()});
}

void WindowManager::applyFrame(WindowId id, const ScreenRect& frame, bool repaint) {
    Window* window = findMutable(id);
    if (!window || (window->frame == frame && !repaint)) return;
    const ScreenRect oldClient = window->clientInImage();
    if (window->visible) damageScreen(window->frame);
    const bool sized = frame.width() != window->frame.width() || frame.height() != window->frame.height();
    window->frame = frame;
    if (window->state == FrameState::Normal) window->normalFrame = frame;
    if (sized) {
        window->image.resize(frame.width(), frame.height(), FrameColours::kWindow);
        window->captionDirty = true;
        const ScreenRect client = window->clientInImage();
        RectList fresh(ScreenRect{0, 0, client.width(), client.height()});
        fresh.subtract({0, 0, oldClient.width(), oldClient.height()});
        window->damage.intersect({0, 0, client.width(), client.height()});
        invalidate(id, fresh);
    }
    if (repaint) invalidateAll(id);
    if (window->visible) damageScreen(window->frame);
}

ScreenRect WindowManager::frameRect(WindowId id) const {
    const Window* window = find(id);
    return window ? window->frame : ScreenRect{};
}

ScreenRect WindowManager::clientRect(WindowId id) const {
    if (id == kMainWindow) return mainClient();
    const Window* window = find(id);
    return window ? window->client() : ScreenRect{};
}

void WindowManager::show(WindowId id, bool visible) {
    Window* window = findMutable(id);
    if (!window || window->visible == visible) return;
    window->visible = visible;
    m_paintsMayWait = true;
    damageScreen(window->frame);
    if (!visible && m_capture == id) m_capture = 0;
}

bool WindowManager::isVisible(WindowId id) const {
    const Window* window = find(id);
    return window && window->visible;
}

void WindowManager::setTitle(WindowId id, std::string_view title) {
    Window* window = findMutable(id);
    if (!window || window->title == title) return;
    window->title = title;
    window->captionDirty = true;
    damageScreen(id, window->frame);
}

std::string WindowManager::title(WindowId id) const {
    const Window* window = find(id);
    return window ? window->title : std::string();
}

void WindowManager::setFrameState(WindowId id, FrameState state, const ScreenRect& area) {
    Window* window = findMutable(id);
    if (!window) return;
    constexpr int kMinimisedWidth = 160;
    if (window->state == FrameState::Normal) window->normalFrame = window->frame;
    window->state = state;
    SystemCommand command = SystemCommand::Restore;
    ScreenRect target = window->normalFrame;
    if (state == FrameState::Minimised) {
        const int height = window->insets.top + window->insets.bottom;
        target = ScreenRect::ofSize(area.left, area.bottom - height, kMinimisedWidth, height);
        command = SystemCommand::Minimise;
    } else if (state == FrameState::Maximised) {
        target = frameFromClient(window->style, area);
        command = SystemCommand::Maximise;
    }
    applyFrame(id, target, false);
    const ScreenRect client = window->client();
    post({.kind = MessageKind::Sized,
          .window = id,
          .value = static_cast<uint32_t>(command),
          .point = {client.width(), client.height()},
          .time = now()});
}

WindowManager::FrameState WindowManager::frameState(WindowId id) const {
    const Window* window = find(id);
    return window ? window->state : FrameState::Normal;
}

ScreenRect WindowManager::normalFrame(WindowId id) const {
    const Window* window = find(id);
    return window ? window->normalFrame : ScreenRect{};
}

void WindowManager::setCaptionActive(WindowId id, bool active) {
    Window* window = findMutable(id);
    if (!window || window->captionActive == active) return;
    window->captionActive = active;
    window->captionDirty = true;
    damageScreen(id, window->frame);
}

bool WindowManager::isCaptionActive(WindowId id) const {
    const Window* window = find(id);
    return window && window->captionActive;
}

ScreenRect WindowManager::clientFromFrame(const WindowStyle& style, const ScreenRect& frame) {
    const FrameInsets insets = frameInsetsOf(style);
    return {frame.left + insets.left, frame.top + insets.top, frame.right - insets.right, frame.bottom - insets.bottom};
}

ScreenRect WindowManager::frameFromClient(const WindowStyle& style, const ScreenRect& client) {
    const FrameInsets insets = frameInsetsOf(style);
    return {client.left - insets.left, client.top - insets.top, client.right + insets.right,
            client.bottom + insets.bottom};
}

// --- z-order ---

void WindowManager::raise(WindowId id) {
    auto it = std::find(m_order.begin(), m_order.end(), id);
    if (it == m_order.end() || it == m_order.begin()) return;
    m_order.erase(it);
    m_order.insert(m_order.begin(), id);
    if (isVisible(id)) damageScreen(frameRect(id));
}

void WindowManager::lower(WindowId id) {
    auto it = std::find(m_order.begin(), m_order.end(), id);
    if (it == m_order.end() || it + 1 == m_order.end()) return;
    m_order.erase(it);
    m_order.push_back(id);
    if (isVisible(id)) damageScreen(frameRect(id));
}

void WindowManager::placeBelow(WindowId id, WindowId above) {
    if (id == above || !exists(id)) return;
    auto target = std::find(m_order.begin(), m_order.end(), above);
    if (target == m_order.end()) return raise(id);
    if (target + 1 != m_order.end() && *(target + 1) == id) return;
    std::erase(m_order, id);
    target = std::find(m_order.begin(), m_order.end(), above);
    m_order.insert(target + 1, id);
    if (isVisible(id)) damageScreen(frameRect(id));
}

WindowId WindowManager::windowBelow(WindowId id) const {
    auto it = std::find(m_order.begin(), m_order.end(), id);
    if (it == m_order.end() || it + 1 == m_order.end()) return 0;
    return *(it + 1);
}

std::pair<WindowId, HitCode> WindowManager::hitTest(ScreenPoint point) const {
    for (WindowId id : m_order) {
        const Window* window = find(id);
        if (!window->visible || !window->frame.contains(point)) continue;
        const FrameLayout layout(window->style, window->frame.width(), window->frame.height());
        return {id, layout.hitTest(point - window->frame.topLeft(), window->style.sizable)};
    }
    return {kMainWindow, mainClient().contains(point) ? HitCode::Client : HitCode::Nowhere};
}

RectList WindowManager::visibleRegion(WindowId id) const {
    const Window* window = find(id);
    if (!window || !window->visible) return {};
    RectList region(window->frame.intersected(mainClient()));
    for (WindowId above : m_order) {
        if (above == id) break;
        const Window* other = find(above);
        if (other->visible) region.subtract(other->frame);
    }
    return region;
}

// --- drawing and damage ---

Image* WindowManager::image(WindowId id) {
    Window* window = findMutable(id);
    return window ? &window->image : nullptr;
}

void WindowManager::invalidate(WindowId id, const ScreenRect& rect) {
    Window* window = findMutable(id);
    if (!window) return;
    const ScreenRect client = window->clientInImage();
    window->damage.add(rect.intersected({0, 0, client.width(), client.height()}));
    m_paintsMayWait = true;
}

void WindowManager::invalidate(WindowId id, const RectList& area) {
    for (const ScreenRect& r : area.rects()) invalidate(id, r);
}

void WindowManager::invalidateAll(WindowId id) {
    invalidate(id, ScreenRect{0, 0, 1 << 15, 1 << 15});
}

void WindowManager::validate(WindowId id, const ScreenRect& rect) {
    if (Window* window = findMutable(id)) window->damage.subtract(rect);
}

const RectList& WindowManager::damage(WindowId id) const {
    static const RectList none;
    const Window* window = find(id);
    return window ? window->damage : none;
}

const RectList& WindowManager::paintArea(WindowId id) const {
    static const RectList none;
    const Window* window = find(id);
    return window ? window->painting : none;
}

void WindowManager::imageChanged(WindowId id, const ScreenRect& rect) {
    const Window* window = find(id);
    if (!window) return;
    const ScreenRect client = window->client();
    damageScreen(id, rect.translated(client.topLeft()).intersected(client));
}

void WindowManager::scroll(WindowId id, const ScreenRect& area, int dx, int dy) {
    Window* window = findMutable(id);
    if (!window) return;
    const ScreenRect client = window->clientInImage();
    const ScreenRect inClient = area.intersected({0, 0, client.width(), client.height()});
    if (inClient.isEmpty()) return;
    scrollRect(window->image, inClient.translated(client.topLeft()), dx, dy);
    // Damage inside the area travels with the pixels; what comes into view is new damage.
    RectList moved = window->damage.within(inClient);
    window->damage.subtract(inClient);
    moved.translate(dx, dy);
    moved.intersect(inClient);
    RectList exposed(inClient);
    exposed.subtract(inClient.translated(dx, dy));
    window->damage.add(moved);
    window->damage.add(exposed);
    m_paintsMayWait = true;
    imageChanged(id, inClient);
}

void WindowManager::damageScreen(const ScreenRect& rect) {
    m_screenDamage.add(rect.intersected(mainClient()));
}

void WindowManager::damageScreen(WindowId id, const ScreenRect& rectInMain) {
    RectList visible = visibleRegion(id);
    visible.intersect(rectInMain);
    m_screenDamage.add(visible);
}

void WindowManager::drawFrame(Window& window) {
    paintFrame(window.image, window.style, window.captionActive);
    const FrameLayout layout(window.style, window.frame.width(), window.frame.height());
    if (m_captionPainter && !layout.caption.isEmpty() && !window.title.empty()) {
        const int buttons =
            std::min({layout.closeButton.isEmpty() ? layout.caption.right : layout.closeButton.left,
                      layout.minimiseButton.isEmpty() ? layout.caption.right : layout.minimiseButton.left,
                      layout.helpButton.isEmpty() ? layout.caption.right : layout.helpButton.left});
        constexpr int kTitleIndent = 3;
        const ScreenRect area{layout.caption.left + kTitleIndent, layout.caption.top, buttons, layout.caption.bottom};
        m_captionPainter->drawCaptionText(
            window.image, area, window.title,
            window.captionActive ? FrameColours::kCaptionText : FrameColours::kInactiveCaptionText,
            window.style.toolCaption);
    }
    window.captionDirty = false;
}

void WindowManager::updateScreen() {
    for (const auto& window : m_windows)
        if (window->captionDirty) drawFrame(*window);
    m_lastComposed = m_screenDamage;
    for (const ScreenRect& r : m_screenDamage.rects()) compose(r);
    m_screenDamage.clear();
    if (m_link && !m_lastComposed.isEmpty()) m_link->present(m_main, m_lastComposed);
}

void WindowManager::compose(const ScreenRect& area) {
    fillRect(m_main, area, FrameColours::kWorkspace);
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        const Window* window = find(*it);
        if (!window->visible) continue;
        const ScreenRect part = window->frame.intersected(area);
        if (part.isEmpty()) continue;
        copyRect(m_main, window->image, part.translated(-window->frame.left, -window->frame.top), part.topLeft());
    }
    drawCaretOn(area);
}

// --- caret ---

ScreenRect WindowManager::caretRect() const {
    return ScreenRect::ofSize(m_caret.position.x, m_caret.position.y, m_caret.width, m_caret.height);
}

void WindowManager::drawCaretOn(const ScreenRect& area) {
    if (!isCaretShown() || !m_caret.blinkOn) return;
    const Window* owner = find(m_caret.owner);
    if (!owner) return;
    const ScreenRect client = owner->client();
    RectList shown = visibleRegion(m_caret.owner);
    shown.intersect(caretRect().translated(client.topLeft()).intersected(client).intersected(area));
    for (const ScreenRect& r : shown.rects()) invertRect(m_main, r);
}

void WindowManager::blinkCaret() {
    if (!isCaretShown() || now() < m_caret.nextBlink) return;
    m_caret.blinkOn = !m_caret.blinkOn;
    m_caret.nextBlink = now() + kCaretBlinkTime;
    damageCaret();
}

void WindowManager::caretChanged() {
    // Whatever moves or shows the caret starts its blink afresh, visible.
    m_caret.blinkOn = true;
    m_caret.nextBlink = now() + kCaretBlinkTime;
    damageCaret();
}

void WindowManager::damageCaret() {
    const Window* owner = find(m_caret.owner);
    if (owner) damageScreen(m_caret.owner, caretRect().translated(owner->client().topLeft()));
}

void WindowManager::createCaret(WindowId id, int width, int height) {
    destroyCaret();
    if (!exists(id)) return;
    m_caret = {id, width, height, {}, 1};
}

void WindowManager::destroyCaret() {
    if (isCaretShown()) caretChanged();
    m_caret = {};
}

void WindowManager::setCaretPosition(ScreenPoint position) {
    if (m_caret.owner == 0 || m_caret.position == position) return;
    if (isCaretShown()) caretChanged();
    m_caret.position = position;
    if (isCaretShown()) caretChanged();
}

void WindowManager::showCaret(WindowId id) {
    if (m_caret.owner == 0 || (id != 0 && id != m_caret.owner) || m_caret.hideCount == 0) return;
    if (--m_caret.hideCount == 0) caretChanged();
}

void WindowManager::hideCaret(WindowId id) {
    if (m_caret.owner == 0 || (id != 0 && id != m_caret.owner)) return;
    if (m_caret.hideCount++ == 0) caretChanged();
}

// --- keyboard, mouse, timers ---

void WindowManager::setFocus(WindowId id) {
    if (id == m_focus || (id != 0 && !exists(id))) return;
    const WindowId old = std::exchange(m_focus, id);
    if (old) post({.kind = MessageKind::KillFocus, .window = old, .value = id, .time = now()});
    if (id) post({.kind = MessageKind::SetFocus, .window = id, .value = old, .time = now()});
}

bool WindowManager::isKeyDown(int virtualKey) const {
    return virtualKey > 0 && virtualKey < static_cast<int>(m_keys.size()) && m_keys[virtualKey];
}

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

void WindowManager::setTimer(WindowId id, uint32_t timer, uint64_t interval) {
    killTimer(id, timer);
    m_timers.push_back({id, timer, interval, now() + interval});
}

void WindowManager::killTimer(WindowId id, uint32_t timer) {
    std::erase_if(m_timers, [&](const Timer& t) { return t.window == id && t.number == timer; });
}

// --- input ---

void WindowManager::feed(const RawInput& input) {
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
    const int key = input.value & 0xFF;
    const bool wasDown = m_keys[key];
    m_keys[key] = press;
    const bool alt = m_keys[kAltKey] || key == kAltKey;
    MessageKind kind = press ? MessageKind::KeyDown : MessageKind::KeyUp;
    if (alt && !m_keys[kControlKey]) kind = press ? MessageKind::SysKeyDown : MessageKind::SysKeyUp;
    constexpr uint32_t kRepeatBit = 1u << 30;
    post({.kind = kind,
          .window = m_focus,
          .value = static_cast<uint32_t>(key),
          .data = (press && wasDown ? kRepeatBit : 0u) | input.character,
          .point = m_cursor,
          .modifiers = modifiersNow(),
          .time = now()});
}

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
    m_keys[keyOfButton(input.button)] = press;
    if (!press && dragFrame(input)) return;
    Message message{.point = input.point, .modifiers = modifiersNow(), .time = now()};
    auto [id, hit] = m_capture ? std::pair{m_capture, HitCode::Client} : hitTest(input.point);
    message.window = id;
    message.hit = hit;
    const bool client = hit == HitCode::Client;
    bool doubleClick = false;
    if (press) {
        const ScreenPoint d = input.point - m_lastPress.point;
        doubleClick = m_lastPress.button == input.button && m_lastPress.window == id && m_lastPress.client == client &&
                      now() - m_lastPress.time <= m_doubleClickTime && std::abs(d.x) <= kDoubleClickDistance &&
                      std::abs(d.y) <= kDoubleClickDistance;
        // The press after a double-click starts a new pair.
        m_lastPress = doubleClick ? LastPress{} : LastPress{input.button, id, client, input.point, now()};
    }
    if (client) {
        message.kind = mouseKind(input.button, press ? (doubleClick ? 2 : 0) : 1);
        message.point = input.point - clientRect(id).topLeft();
    } else {
        if (input.button != RawInput::Button::Left && input.button != RawInput::Button::Right) return;
        message.kind =
            press ? (doubleClick ? MessageKind::NcDoubleClick : MessageKind::NcButtonDown) : MessageKind::NcButtonUp;
        message.value = input.button == RawInput::Button::Right ? 1 : 0;
    }
    post(message);
}

void WindowManager::feedMove(const RawInput& input) {
    m_cursor = input.point;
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
        m_queue.back() = message;
        return;
    }
    post(message);
}

bool WindowManager::dragFrame(const RawInput& input) {
    if (m_drag.window == 0) return false;
    const ScreenPoint d = input.point - m_drag.start;
    ScreenRect frame = m_drag.startFrame;
    switch (m_drag.hit) {
        case HitCode::Caption: frame = frame.translated(d); break;
        case HitCode::Left: frame.left += d.x; break;
        case HitCode::Right: frame.right += d.x; break;
        case HitCode::Top: frame.top += d.y; break;
        case HitCode::Bottom: frame.bottom += d.y; break;
        case HitCode::TopLeft: frame.left += d.x, frame.top += d.y; break;
        case HitCode::TopRight: frame.right += d.x, frame.top += d.y; break;
        case HitCode::BottomLeft: frame.left += d.x, frame.bottom += d.y; break;
        case HitCode::BottomRight: frame.right += d.x, frame.bottom += d.y; break;
        default: break;
    }
    if (frame.width() < kMinimumFrameSize || frame.height() < kMinimumFrameSize) frame = frameRect(m_drag.window);
    setFrame(m_drag.window, frame);
    if (input.kind == RawInput::Kind::ButtonRelease) m_drag = {};
    return true;
}

// --- the queue ---

void WindowManager::post(const Message& message) {
    m_queue.push_back(message);
    if (m_queue.back().time == 0) m_queue.back().time = now();
}

void WindowManager::postAhead(const std::vector<Message>& messages) {
    m_queue.insert(m_queue.begin(), messages.begin(), messages.end());
}

void WindowManager::collectInput(std::optional<uint64_t> timeout) {
    if (!m_link) return;
    if (!m_queue.empty() || m_quitPosted) timeout = 0;
    for (const Timer& t : m_timers) {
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
    blinkCaret();
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (!filter.admits(it->kind)) continue;
        Message message = *it;
        if (remove) m_queue.erase(it);
        return message;
    }
    if (m_quitPosted && filter.admits(MessageKind::Quit)) {
        if (remove) m_quitPosted = false;
        return Message{.kind = MessageKind::Quit, .time = now()};
    }
    if (filter.admits(MessageKind::Timer))
        if (auto timer = dueTimer(remove)) return timer;
    if (filter.admits(MessageKind::Paint) && m_queue.empty()) return pendingPaint(remove);
    return std::nullopt;
}

std::optional<Message> WindowManager::dueTimer(bool remove) {
    Timer* first = nullptr;
    for (Timer& t : m_timers)
        if (t.due <= now() && (!first || t.due < first->due)) first = &t;
    if (!first) return std::nullopt;
    Message message{.kind = MessageKind::Timer, .window = first->window, .value = first->number, .time = now()};
    if (remove) first->due = now() + first->interval;
    return message;
}

std::optional<Message> WindowManager::pendingPaint(bool remove) {
    // Windows above are painted first, since they are what shows.
    for (WindowId id : m_order) {
        Window* window = findMutable(id);
        if (!window->visible || window->damage.isEmpty()) continue;
        if (remove) {
            window->painting = std::move(window->damage);
            window->damage.clear();
        }
        return Message{.kind = MessageKind::Paint, .window = id, .time = now()};
    }
    m_paintsMayWait = false;
    return std::nullopt;
}

void WindowManager::translate(const Message& message) {
    if ((message.kind != MessageKind::KeyDown && message.kind != MessageKind::SysKeyDown) || (message.data & 0xFF) == 0)
        return;
    Message typed = message;
    typed.kind = MessageKind::Char;
    typed.value = message.data & 0xFF;
    m_queue.push_front(typed);
}

void WindowManager::dropMessagesFor(WindowId id) {
    std::erase_if(m_queue, [id](const Message& m) { return m.window == id; });
}

void WindowManager::defaultHandling(const Message& message) {
    Window* window = findMutable(message.window);
    if (!window) return;
    switch (message.kind) {
        case MessageKind::NcButtonDown:
            m_buttonPress = message.hit;
            if (message.value != 0) return;
            if (message.hit == HitCode::Caption ||
                (window->style.sizable && message.hit >= HitCode::Left && message.hit <= HitCode::BottomRight))
                m_drag = {message.window, message.hit, message.point, window->frame};
            return;
        case MessageKind::NcButtonUp: {
            const HitCode pressed = std::exchange(m_buttonPress, HitCode::Nowhere);
            if (pressed != message.hit) return;
            const auto command = [&]() -> std::optional<SystemCommand> {
                switch (message.hit) {
                    case HitCode::CloseButton: return SystemCommand::Close;
                    case HitCode::MaximiseButton: return SystemCommand::Maximise;
                    case HitCode::MinimiseButton: return SystemCommand::Minimise;
                    case HitCode::HelpButton: return SystemCommand::ContextHelp;
                    default: return std::nullopt;
                }
            }();
            if (command)
                post({.kind = MessageKind::SysCommand,
                      .window = message.window,
                      .value = static_cast<uint32_t>(*command),
                      .time = now()});
            return;
        }
        case MessageKind::SysCommand:
            switch (static_cast<SystemCommand>(message.value & ~0xFu)) {
                case SystemCommand::Close:
                    post({.kind = MessageKind::Close, .window = message.window, .time = now()});
                    return;
                case SystemCommand::Minimise: return setFrameState(message.window, FrameState::Minimised, mainClient());
                case SystemCommand::Maximise: return setFrameState(message.window, FrameState::Maximised, mainClient());
                case SystemCommand::Restore: return setFrameState(message.window, FrameState::Normal, mainClient());
                default: return;
            }
        case MessageKind::Paint: window->painting.clear(); return;
        default: return;
    }
}

}  // namespace pardo
