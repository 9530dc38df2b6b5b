/*
 * Starts the process's one QApplication and runs its event loop until input is queued, a wake
 * arrives or time runs out. The Qt objects live in one state object for the main thread; other
 * threads and signal handlers reach just the two atomics. A wake travels from wake() through an
 * eventfd to a socket notifier, which ends the loop's sleep, and the waiting loop then takes the
 * flag. Further descriptors are watched through notifiers of the same kind, kept by descriptor
 * number.
 */
#include "platform/desktop/Display.h"

#include <sys/eventfd.h>
#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>

#include "platform/desktop/Input.h"
#include "platform/desktop/QtAccess.h"

namespace platform::desktop {
namespace {

constexpr const char* kOffscreen = "offscreen";
constexpr const char* kXcb = "xcb";

struct DisplayState {
    std::string programName;
    std::string platformArgument;
    int argc = 0;
    std::vector<char*> argv;
    std::unique_ptr<QApplication> application;
    int wakeDescriptor = -1;
    std::unique_ptr<QSocketNotifier> wakeNotifier;
    std::map<int, std::unique_ptr<QSocketNotifier>> watches;
};

DisplayState& displayState() {
    static DisplayState* const kState = new DisplayState;  // lives until exit, beyond static destructors that draw
    return *kState;
}

// The flag is the message; the descriptor merely ends the sleep. Several wakes before the next
// wait merge into one.
std::atomic<bool> g_woken{false};
std::atomic<int> g_wakeDescriptor{-1};
bool g_opened = false;

/// X's socket for a display such as ":1" or ":1.0"; an X server elsewhere counts as present.
bool xServerPresent() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') return false;
    const std::string name(display);
    if (name.front() != ':') return true;
    // For ":1.0" the dot is at 2, so one character is taken: "1". For ":1" find() gives npos, and
    // the huge count takes the rest, again "1".
    const std::string number = name.substr(1, name.find('.') - 1);
    return std::filesystem::exists("/tmp/.X11-unix/X" + number);
}

// The first read resets the eventfd's counter and the next fails because the descriptor doesn't
// block, which ends the loop. An undrained counter would activate the notifier on every turn.
void drainWake() {
    uint64_t count = 0;
    while (::read(displayState().wakeDescriptor, &count, sizeof count) > 0) {
    }
}

bool takeWake() {
    return g_woken.exchange(false);
}

}  // namespace

std::string Display::defaultPlatform() {
    if (const char* named = std::getenv("QT_QPA_PLATFORM"); named != nullptr && *named != '\0') return named;
    const char* display = std::getenv("DISPLAY");
    return (display != nullptr && *display != '\0') ? kXcb : kOffscreen;
}

bool Display::open(std::string_view programName, std::string_view platform) {
    DisplayState& s = displayState();
    if (s.application) return true;
    if (g_opened) return false;
    // Set before anything can fail, so a failed first attempt is final.
    g_opened = true;
    // Tested beforehand because Qt aborts the process when its xcb plug-in can't connect.
    if (platform == kXcb && !xServerPresent()) return false;
    s.programName = programName.empty() ? "pardorun" : std::string(programName);
    s.platformArgument = std::string(platform);
    // QApplication keeps references to argc and argv, so these and the strings they point into
    // stay in the state and must not be reassigned later. The closing null isn't counted in argc.
    s.argv = {s.programName.data(), const_cast<char*>("-platform"), s.platformArgument.data(), nullptr};
    s.argc = 3;
    s.application = std::make_unique<QApplication>(s.argc, s.argv.data());
    QApplication::setQuitOnLastWindowClosed(false);
    s.wakeDescriptor = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    g_wakeDescriptor = s.wakeDescriptor;
    s.wakeNotifier = std::make_unique<QSocketNotifier>(s.wakeDescriptor, QSocketNotifier::Read);
    QObject::connect(s.wakeNotifier.get(), &QSocketNotifier::activated, [] { drainWake(); });
    return true;
}

bool Display::isOpen() {
    return displayState().application != nullptr;
}

std::string Display::platformName() {
    return isOpen() ? QGuiApplication::platformName().toStdString() : std::string();
}

bool Display::isHeadless() {
    const std::string name = platformName();
    return name.empty() || name == kOffscreen || name == "minimal";
}

Size Display::screenSize() {
    if (!isOpen() || QGuiApplication::primaryScreen() == nullptr) return {};
    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    return {size.width(), size.height()};
}

Rect Display::workArea() {
    if (!isOpen() || QGuiApplication::primaryScreen() == nullptr) return {};
    return fromQt(QGuiApplication::primaryScreen()->availableGeometry());
}

int Display::doubleClickMilliseconds() {
    constexpr int kUsual = 500;
    return isOpen() ? QApplication::doubleClickInterval() : kUsual;
}

void Display::beep() {
    if (isOpen()) QApplication::beep();
}

void Pump::processPending() {
    if (Display::isOpen()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool Pump::waitForInput(std::chrono::milliseconds timeout) {
    InputQueue& queue = InputQueue::instance();
    processPending();
    // The queue is asked first, so a wake that comes while input is waiting isn't used up here but
    // ends a later wait. A zero timeout only polls.
    if (!queue.empty() || takeWake() || timeout.count() == 0 || !Display::isOpen()) return !queue.empty();
    QTimer deadline;
    const bool timed = timeout.count() > 0;
    if (timed) {
        deadline.setSingleShot(true);
        deadline.start(timeout);
    }
    // The timer's own event ends the sleep when time runs out, and a single-shot timer that has
    // fired is no longer active. A negative timeout starts no timer.
    while (queue.empty() && !takeWake() && (!timed || deadline.isActive()))
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return !queue.empty();
}

void Pump::wake() {
    // The flag must be set before the write: otherwise the main thread could drain the descriptor,
    // find no flag and sleep again.
    g_woken = true;
    const int descriptor = g_wakeDescriptor.load();
    if (descriptor < 0) return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(descriptor, &one, sizeof one);
}

namespace {

void watchDescriptor(int descriptor, std::function<void()> onReadable, bool once) {
    if (!Display::isOpen()) return;
    auto notifier = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QSocketNotifier* watched = notifier.get();
    QObject::connect(watched, &QSocketNotifier::activated, [watched, once, callback = std::move(onReadable)] {
        // Disabled before the callback runs, so that a rearm() made inside it lasts.
        if (once) watched->setEnabled(false);
        callback();
    });
    displayState().watches[descriptor] = std::move(notifier);
}

}  // namespace

void Pump::watch(int descriptor, std::function<void()> onReadable) {
    watchDescriptor(descriptor, std::move(onReadable), false);
}

void Pump::watchOnce(int descriptor, std::function<void()> onReadable) {
    watchDescriptor(descriptor, std::move(onReadable), true);
}

void Pump::rearm(int descriptor) {
    const auto found = displayState().watches.find(descriptor);
    // Data still unread activates the notifier again on the next turn.
    if (found != displayState().watches.end()) found->second->setEnabled(true);
}

void Pump::unwatch(int descriptor) {
    displayState().watches.erase(descriptor);
}

}  // namespace platform::desktop
