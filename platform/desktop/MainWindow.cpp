/*
 * Runs the main window as one Qt widget that paints a frame image and turns Qt's events into
 * entries of the InputQueue. Drawing goes the other way: the caller changes frame(), marks the
 * part with present(), and Qt paints it later or flush() paints it at once. Scripted events wait
 * in a queue of their own until deliver() passes them to injectThroughDesktop(), which sends
 * mouse, wheel and key events through Qt so that they return by the same handlers. The current
 * window's pointer and both queues are shared state without locks.
 */
#include "platform/desktop/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <deque>

#include "platform/desktop/Display.h"
#include "platform/desktop/Input.h"
#include "platform/desktop/KeyMap.h"
#include "platform/desktop/QtAccess.h"

namespace platform::desktop {
namespace {

// Set by the constructor and cleared by the destructor of the same window; injectThroughDesktop()
// finds its target here.
MainWindow* g_current = nullptr;

// Some keys deliver this control code as their text; keyPressEvent() drops it, so such a key
// queues its KeyDown without a Character.
constexpr char32_t kDeleteCharacter = 0x7F;

// Modifiers without a bit of their own, such as Meta or the keypad flag, are dropped.
uint8_t modifiersOf(Qt::KeyboardModifiers qt) {
    uint8_t bits = 0;
    if (qt & Qt::ShiftModifier) bits |= kShift;
    if (qt & Qt::ControlModifier) bits |= kControl;
    if (qt & Qt::AltModifier) bits |= kAlt;
    return bits;
}

Qt::KeyboardModifiers qtModifiers(uint8_t bits) {
    Qt::KeyboardModifiers qt;
    if (bits & kShift) qt |= Qt::ShiftModifier;
    if (bits & kControl) qt |= Qt::ControlModifier;
    if (bits & kAlt) qt |= Qt::AltModifier;
    return qt;
}

// Other buttons, and the NoButton of a plain move, become None.
MouseButton buttonOf(Qt::MouseButton qt) {
    switch (qt) {
        case Qt::LeftButton: return MouseButton::Left;
        case Qt::RightButton: return MouseButton::Right;
        case Qt::MiddleButton: return MouseButton::Middle;
        default: return MouseButton::None;
    }
}

// Left and middle held together give 1 | 4 = 5; side buttons leave no bit.
uint8_t buttonsOf(Qt::MouseButtons qt) {
    uint8_t bits = 0;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (qt & button) bits |= static_cast<uint8_t>(buttonOf(button));
    return bits;
}

Qt::MouseButton qtButton(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return Qt::LeftButton;
        case MouseButton::Right: return Qt::RightButton;
        case MouseButton::Middle: return Qt::MiddleButton;
        case MouseButton::None: break;
    }
    return Qt::NoButton;
}

Qt::MouseButtons qtButtons(uint8_t bits) {
    Qt::MouseButtons qt;
    for (MouseButton button : {MouseButton::Left, MouseButton::Right, MouseButton::Middle})
        if (bits & static_cast<uint8_t>(button)) qt |= qtButton(button);
    return qt;
}

Qt::CursorShape qtCursor(StandardCursor shape) {
    switch (shape) {
        case StandardCursor::Arrow: return Qt::ArrowCursor;
        case StandardCursor::Busy: return Qt::WaitCursor;
        case StandardCursor::ArrowBusy: return Qt::BusyCursor;
        case StandardCursor::TextBeam: return Qt::IBeamCursor;
        case StandardCursor::Cross: return Qt::CrossCursor;
        case StandardCursor::Move: return Qt::SizeAllCursor;
        case StandardCursor::SizeHorizontal: return Qt::SizeHorCursor;
        case StandardCursor::SizeVertical: return Qt::SizeVerCursor;
        case StandardCursor::SplitHorizontal: return Qt::SplitHCursor;
        case StandardCursor::SplitVertical: return Qt::SplitVCursor;
        case StandardCursor::Help: return Qt::WhatsThisCursor;
        case StandardCursor::Forbidden: return Qt::ForbiddenCursor;
        case StandardCursor::Hand: return Qt::PointingHandCursor;
    }
    // Reached by a value outside the enumeration; the switch has no default, so a compiler can
    // warn when a new shape lacks a case.
    return Qt::ArrowCursor;
}

void queue(InputEvent event) {
    InputQueue::instance().push(event);
}

}  // namespace

/// The widget behind the main window: it paints the frame image and queues what the user does, nothing more.
class FrameWidget final : public QWidget {
public:
    FrameWidget() {
        // Without tracking, Qt reports moves only while a button is held.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
        // Tells Qt not to clear the background before a paint, since the frame covers what is
        // painted.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Keeps Qt from merging quick key presses into one event with a longer text.
        setAttribute(Qt::WA_KeyCompression, false);
    }

    // Kept at the widget's size by resizeEvent() and MainWindow::frame(); paintEvent() reads it
    // directly.
    Image frame;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (frame.isNull()) return;
        QPainter painter(this);
        // The same rectangle serves as source and target, so frame pixel (x, y) lands on widget
        // pixel (x, y) without scaling.
        for (const QRect& rect : event->region()) painter.drawImage(rect.topLeft(), ImageAccess::qt(frame), rect);
    }

    void mousePressEvent(QMouseEvent* event) override { queueMouse(InputKind::MouseDown, event); }
    // Qt sends this in place of the second press, so a double click queues down, up, down, up.
    void mouseDoubleClickEvent(QMouseEvent* event) override { queueMouse(InputKind::MouseDown, event); }
    void mouseReleaseEvent(QMouseEvent* event) override { queueMouse(InputKind::MouseUp, event); }
    void mouseMoveEvent(QMouseEvent* event) override { queueMouse(InputKind::MouseMove, event); }

    void wheelEvent(QWheelEvent* event) override {
        InputEvent input{InputKind::Wheel};
        // The cast cuts the fraction off: 12.9 becomes 12.
        input.point = {static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
        input.buttons = buttonsOf(event->buttons());
        input.modifiers = modifiersOf(event->modifiers());
        // Only vertical turning counts; a purely sideways one queues a delta of 0.
        input.wheelDelta = event->angleDelta().y();
        queue(input);
    }

    // Queues the KeyDown first, then one Character for each code point of the text. Shift with A
    // gives key 0x41 and then the character A. Going through UTF-32 keeps a character outside the
    // basic plane whole instead of splitting it into two surrogates.
    void keyPressEvent(QKeyEvent* event) override {
        const InputEvent down = keyInput(InputKind::KeyDown, event);
        queue(down);
        // The display reports Tab with Shift as a key of its own that types nothing; it types a tab, as Tab does.
        const QString text =
            event->key() == Qt::Key_Backtab && event->text().isEmpty() ? QStringLiteral("\t") : event->text();
        for (char32_t character : text.toStdU32String()) {
            if (character == kDeleteCharacter) continue;
            // Starting from the KeyDown gives the Character the same key, modifiers and repeat
            // flag.
            InputEvent typed = down;
            typed.kind = InputKind::Character;
            typed.character = character;
            queue(typed);
        }
    }

    void keyReleaseEvent(QKeyEvent* event) override { queue(keyInput(InputKind::KeyUp, event)); }
    // Refusing the focus change makes Qt pass Tab on to keyPressEvent() as an ordinary key.
    bool focusNextPrevChild(bool /*next*/) override { return false; }

    void resizeEvent(QResizeEvent* event) override {
        // Resized before the event is queued, so whoever takes the Resize finds the frame at least
        // as recent as it.
        frame.resize(event->size().width(), event->size().height());
        InputEvent input{InputKind::Resize};
        input.size = {event->size().width(), event->size().height()};
        queue(input);
    }

    void moveEvent(QMoveEvent* /*event*/) override {
        InputEvent input{InputKind::Move};
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        input.point = {origin.x(), origin.y()};
        queue(input);
    }

    void closeEvent(QCloseEvent* event) override {
        // An accepted close would hide the window; ignoring it leaves the decision to whoever
        // takes the Close event.
        event->ignore();
        queue(InputEvent{InputKind::Close});
    }

    void showEvent(QShowEvent* /*event*/) override { queue(InputEvent{InputKind::Show}); }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange)
            queue(InputEvent{isActiveWindow() ? InputKind::Activate : InputKind::Deactivate});
        // Qt can hold the minimized and maximized flags together, so minimized is tested first: a
        // maximized window put away reports Minimize. A state that is neither reports Restore.
        if (event->type() == QEvent::WindowStateChange)
            queue(InputEvent{isMinimized()   ? InputKind::Minimize
                             : isMaximized() ? InputKind::Maximize
                                             : InputKind::Restore});
        QWidget::changeEvent(event);
    }

private:
    static void queueMouse(InputKind kind, QMouseEvent* event) {
        InputEvent input{kind};
        input.point = {static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
        input.button = buttonOf(event->button());
        // Qt gives the buttons held after the event: a lone left click has buttons 1 on the press
        // and 0 on the release, while button is Left in both.
        input.buttons = buttonsOf(event->buttons());
        input.modifiers = modifiersOf(event->modifiers());
        queue(input);
    }

    static InputEvent keyInput(InputKind kind, QKeyEvent* event) {
        InputEvent input{kind};
        input.modifiers = modifiersOf(event->modifiers());
        // Needs the modifiers filled in first, because Control turns Pause into Cancel.
        input.key = virtualKeyOf(event->key(), (input.modifiers & kControl) != 0);
        input.autoRepeat = event->isAutoRepeat();
        return input;
    }
};

// Holds the widget by value, so it lives exactly as long as the window. Qt requires a QApplication
// before a widget is built.
struct MainWindow::Data {
    FrameWidget widget;
    // What present() has marked since the last flush().
    QRegion pending;
};

// The friend that lets injectThroughDesktop() reach the widget without the header naming a Qt
// type.
struct MainWindowAccess {
    static FrameWidget& widget(MainWindow& window) { return window.m_data->widget; }
};

std::optional<InputEvent> InputQueue::pop() {
    if (m_events.empty()) return std::nullopt;
    // Copied before pop_front() destroys the element.
    InputEvent event = m_events.front();
    m_events.pop_front();
    return event;
}

InputQueue& InputQueue::instance() {
    static InputQueue queue;
    return queue;
}

// Does nothing without a main window. Key, mouse and wheel events are rebuilt as Qt events and
// sent synchronously.
void injectThroughDesktop(const InputEvent& event) {
    if (g_current == nullptr) return;
    QWidget& target = MainWindowAccess::widget(*g_current);
    // The native surface finds the widget under the point or with the keyboard, as it does for the display's events.
    target.winId();
    // winId() above makes Qt create the native window, which a widget not yet shown may lack;
    // windowHandle() would then be null. The widget itself is the fallback target.
    QObject* surface = target.windowHandle() != nullptr ? static_cast<QObject*>(target.windowHandle()) : &target;
    const QPointF local(event.point.x, event.point.y);
    const QPointF global = target.mapToGlobal(local);
    const Qt::KeyboardModifiers modifiers = qtModifiers(event.modifiers);
    auto sendMouse = [&](QEvent::Type type) {
        QMouseEvent qt(type, local, local, global, qtButton(event.button), qtButtons(event.buttons), modifiers);
        QApplication::sendEvent(surface, &qt);
    };
    auto sendKey = [&](QEvent::Type type) {
        // The typed character travels inside the key event, and keyPressEvent() makes the
        // Character event from it. A KeyDown with character 0 carries no text.
        const QString text = event.character != 0 ? QString::fromUcs4(&event.character, 1) : QString();
        // Tab with Shift comes as the display's own back-tab key.
        const int key = qtKeyOf(event.key);
        // Key 0x09 with kShift goes out as Key_Backtab, which virtualKeyOf() turns back into 0x09.
        const bool backTab = key == Qt::Key_Tab && modifiers.testFlag(Qt::ShiftModifier);
        QKeyEvent qt(type, backTab ? Qt::Key_Backtab : key, modifiers, text, event.autoRepeat);
        QApplication::sendEvent(surface, &qt);
    };
    switch (event.kind) {
        case InputKind::MouseDown: sendMouse(QEvent::MouseButtonPress); break;
        case InputKind::MouseUp: sendMouse(QEvent::MouseButtonRelease); break;
        case InputKind::MouseMove: sendMouse(QEvent::MouseMove); break;
        case InputKind::KeyDown: sendKey(QEvent::KeyPress); break;
        case InputKind::KeyUp: sendKey(QEvent::KeyRelease); break;
        case InputKind::Wheel: {
            QWheelEvent qt(local, global, QPoint(), QPoint(0, event.wheelDelta), qtButtons(event.buttons), modifiers,
                           Qt::NoScrollPhase, false);
            QApplication::sendEvent(surface, &qt);
            break;
        }
        // Runs closeEvent(), which queues Close and keeps the window open.
        case InputKind::Close: target.close(); break;
        // The remaining kinds go straight to the queue; a Resize sent this way leaves the widget's
        // real size alone.
        default: queue(event); break;
    }
}

namespace {

std::deque<InputEvent>& scripted() {
    static std::deque<InputEvent> events;
    return events;
}

bool isButtonEvent(const InputEvent& event) {
    return event.kind == InputKind::MouseDown || event.kind == InputKind::MouseUp;
}

}  // namespace

void ScriptedInput::play(const InputEvent& event) {
    scripted().push_back(event);
}

bool ScriptedInput::pending() {
    return !scripted().empty();
}

void ScriptedInput::clear() {
    scripted().clear();
}

// Sends events in order and stops at a button event that may not go yet; later keys and moves wait
// behind it. With key, press, release waiting and buttonsTaken true, the key and the press go and
// the release stays for a later call.
bool ScriptedInput::deliver(bool buttonsTaken) {
    bool delivered = false;
    bool buttonSent = false;
    while (!scripted().empty()) {
        const InputEvent event = scripted().front();
        if (isButtonEvent(event)) {
            if (buttonSent || !buttonsTaken) break;
            // At most one press or release goes in a call, even when buttonsTaken is true.
            buttonSent = true;
        }
        // Removed before it is sent, so code that runs during the sending sees only the events
        // still to come.
        scripted().pop_front();
        injectThroughDesktop(event);
        delivered = true;
    }
    return delivered;
}

MainWindow::MainWindow() : m_data(std::make_unique<Data>()) {
    g_current = this;
}

MainWindow::~MainWindow() {
    // The test keeps an older window's end from clearing the pointer to a newer one.
    if (g_current == this) g_current = nullptr;
}

MainWindow* MainWindow::current() {
    return g_current;
}

void MainWindow::setTitle(std::string_view utf8) {
    // The length is passed because a string_view need not end in a zero.
    m_data->widget.setWindowTitle(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void MainWindow::setGeometry(const Rect& client) {
    m_data->widget.setGeometry(toQt(client));
}
Rect MainWindow::geometry() const {
    return fromQt(m_data->widget.geometry());
}
Rect MainWindow::frameGeometry() const {
    return fromQt(m_data->widget.frameGeometry());
}

Size MainWindow::clientSize() const {
    const QSize size = m_data->widget.size();
    return {size.width(), size.height()};
}

void MainWindow::setMinimumSize(Size size) {
    m_data->widget.setMinimumSize(size.width, size.height);
}

void MainWindow::setState(WindowState state) {
    QWidget& widget = m_data->widget;
    switch (state) {
        case WindowState::Hidden: widget.hide(); break;
        case WindowState::Normal: widget.showNormal(); break;
        case WindowState::Minimized: widget.showMinimized(); break;
        case WindowState::Maximized: widget.showMaximized(); break;
    }
}

WindowState MainWindow::state() const {
    const QWidget& widget = m_data->widget;
    // Qt counts a minimized window as visible, so this test catches only hidden ones. Minimized
    // comes before maximized because both flags can be set.
    if (!widget.isVisible()) return WindowState::Hidden;
    if (widget.isMinimized()) return WindowState::Minimized;
    return widget.isMaximized() ? WindowState::Maximized : WindowState::Normal;
}

void MainWindow::activate() {
    m_data->widget.raise();
    m_data->widget.activateWindow();
}

bool MainWindow::isActive() const {
    return m_data->widget.isActiveWindow();
}

Image& MainWindow::frame() {
    FrameWidget& widget = m_data->widget;
    // Qt may hold back the resize event of a hidden widget until it is shown; resizing here gives
    // the caller the right size already.
    widget.frame.resize(widget.width(), widget.height());
    return widget.frame;
}

void MainWindow::present(const Region& changed) {
    // Remembered as well as scheduled, so that flush() knows what to paint. Adding unites regions,
    // and overlaps count once.
    m_data->pending += RegionAccess::qt(changed);
    m_data->widget.update(RegionAccess::qt(changed));
}

void MainWindow::flush() {
    if (m_data->pending.isEmpty()) return;
    // Unlike update(), repaint() paints before it returns. Clearing the region afterwards lets a
    // second flush() with nothing new return at once.
    m_data->widget.repaint(m_data->pending);
    m_data->pending = QRegion();
}

void MainWindow::setCursor(StandardCursor shape) {
    m_data->widget.setCursor(QCursor(qtCursor(shape)));
}

bool MainWindow::setCursor(std::span<const uint8_t> png, Point hotSpot) {
    QPixmap picture;
    // Bytes that do not load leave the present cursor in place.
    if (!picture.loadFromData(png.data(), static_cast<uint>(png.size()), "PNG")) return false;
    m_data->widget.setCursor(QCursor(picture, hotSpot.x, hotSpot.y));
    return true;
}

bool MainWindow::embedInto(uint64_t x11Window) {
    // Tested first because the id means an X window only on this platform.
    if (Display::platformName() != "xcb") return false;
    QWindow* host = QWindow::fromWinId(static_cast<WId>(x11Window));
    if (host == nullptr) return false;
    // Creates the native window, so that windowHandle() on the next line is not null. The new
    // parent is set before the geometry, which makes (0, 0) the host's top left.
    m_data->widget.winId();
    m_data->widget.windowHandle()->setParent(host);
    // A host whose size is not known yet leaves the window's own.
    if (const QRect area = host->geometry(); !area.isEmpty())
        m_data->widget.setGeometry(0, 0, area.width(), area.height());
    return true;
}

uint64_t MainWindow::nativeId() const {
    // Asking for the id creates the native window if there is none yet.
    return static_cast<uint64_t>(m_data->widget.winId());
}

Point MainWindow::toScreen(Point client) const {
    // With the client area's top left at (100, 50) on the screen, (10, 5) gives (110, 55);
    // fromScreen() undoes it.
    const QPoint screen = m_data->widget.mapToGlobal(QPoint(client.x, client.y));
    return {screen.x(), screen.y()};
}

Point MainWindow::fromScreen(Point screen) const {
    const QPoint client = m_data->widget.mapFromGlobal(QPoint(screen.x, screen.y));
    return {client.x(), client.y()};
}

}  // namespace platform::desktop
