/*
 * Shows one small window with a picture and text lines, and reuses it while it is open. openAbout
 * makes the window, hands it to a native window, gives that its id and adds the lines; shownAbout
 * finds it again by this id, so no pointer to it is kept here. Afterwards processEvent drives it:
 * a press, a key or the timer may close it, and Alt with a key rewrites the three right-aligned
 * lines. centreAboutWindow serves a window that opened while the main window was still empty.
 */
#include "runtime/builtin/about/AboutWindow.h"

#include <fstream>

#include "platform/Machine.h"
#include "runtime/desktop/drawing/NativeDrawing.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/system/MachineInfo.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/shell/painting/DrawingPass.h"
#include "runtime/widgets/fieldpainting/FieldPictures.h"

namespace pardo {
namespace {

constexpr int16_t kDone = 0;
constexpr int16_t kNotDone = 1;

constexpr int32_t kPicture = 21;
constexpr uint16_t kWindowType = 3;

enum Field : int32_t {
    kTitleLine = 100,
    kSecondLine = 101,
    kBottomLine = 102,
    kVersion = 103,
    kFirstNotice = 105,
    kSecondNotice = 106,
};

namespace text {
constexpr TextId kVersionLabel{2};
constexpr TextId kVersionFile{58};
constexpr TextId kTitle{650};
constexpr TextId kFirstNotice{651};
constexpr TextId kSecondNotice{652};
constexpr TextId kMemory{653};
constexpr TextId kBuilt{654};
}  // namespace text

/// Where the lines lie: stacked upwards from the bottom edge, the three right-aligned lines against a right edge.
constexpr int kBottomEdge = 339;
constexpr int kRightEdge = 356;
constexpr int kLinesLeft = 123;
constexpr int kTitleLeft = 185;
constexpr int kNoticesLeft = 14;
constexpr int kNoticesRight = 183;
constexpr ScreenPoint kVersionPlace{60, 108};
constexpr int kLineHeight = 16;
constexpr int kCharacterWidth = 7;
constexpr int32_t kLeftAligned = 0;
constexpr int32_t kRightAligned = 1;
constexpr int64_t kBytesPerKilobyte = 1024;

std::string readVersionText() {
    const std::string_view label = resourceText(text::kVersionLabel);
    const size_t digit = label.find_first_of("0123456789");
    std::string shown(label.substr(0, digit));
    std::ifstream file(host().programFolder() / std::string(resourceText(text::kVersionFile)));
    std::string version, second;
    if (!std::getline(file, version) || version.empty()) return std::string(label);
    shown += version;
    if (std::getline(file, second) && !second.empty()) shown += " " + second;
    return shown;
}

ScreenRect lineAbove(int lines, int left, int right) {
    return {left, kBottomEdge - lines * kLineHeight, right, kBottomEdge - (lines - 1) * kLineHeight};
}

/// The about window's place in the middle of the main window.
ScreenRect centredClient() {
    const ScreenRect main = windowManager().mainClient();
    // In a main window 800 wide, the left edge lies (800 - 370) / 2 = 215 to the right of the main
    // window's. If the main window is narrower than 370, the offset turns negative.
    return ScreenRect::ofSize(main.left + (main.width() - AboutWindow::kWidth) / 2,
                              main.top + (main.height() - AboutWindow::kHeight) / 2, AboutWindow::kWidth,
                              AboutWindow::kHeight);
}

// Null both when no window has the id and when the window with the id holds an object of another
// class.
AboutWindow* shownAbout() {
    NativeWindow* native = findWindowById(AboutWindow::kWindowId);
    return native ? dynamic_cast<AboutWindow*>(native->windowObject()) : nullptr;
}

}  // namespace

const std::string& aboutVersionText() {
    // The static is filled at the first call, so a change to the version file shows only after a
    // restart.
    static const std::string version = readVersionText();
    return version;
}

int64_t aboutSystemValue() {
    // Read whole: the system-information function stops at the largest integer of calculations, some 2 GB.
    return static_cast<int64_t>(platform::memoryStatus().totalPhysical);
}

AboutWindow::AboutWindow(bool timed) : WindowObject(kWindowId), m_timed(timed) {}

AboutWindow::~AboutWindow() {
    stopWindowTimer();
}

void AboutWindow::addText(int32_t id, const ScreenRect& rect, std::string_view shown, int32_t alignment) {
    ControlFieldRequest request;
    request.kind = ControlFieldKind::Text;
    request.id = id;
    request.rect = rect;
    request.text = std::string(shown);
    request.alignment = alignment;
    request.label = true;
    request.background = ColourValue{0xFFFFFF};
    std::unique_ptr<ScreenObject> field = fieldFactory().makeControlField(request, *this);
    // A field that cannot be made is simply left out; showSystemInformation skips ids it does not
    // find.
    if (!field) return;
    field->setNumber(id);
    insertChild(std::move(field));
}

void AboutWindow::build() {
    // The two lowest right-aligned lines start empty; showSystemInformation fills them later
    // through their ids.
    addText(kBottomLine, lineAbove(1, kLinesLeft, kRightEdge), {}, kRightAligned);
    addText(kSecondLine, lineAbove(2, kLinesLeft, kRightEdge), {}, kRightAligned);
    addText(kTitleLine, lineAbove(3, kTitleLeft, kRightEdge), resourceText(text::kTitle), kRightAligned);
    const std::string& version = aboutVersionText();
    // The width allows 7 pixels for each byte of the text: a version of 10 bytes gets a field 70
    // wide.
    const int versionWidth = static_cast<int>(version.size()) * kCharacterWidth;
    addText(kVersion, ScreenRect::ofSize(kVersionPlace.x, kVersionPlace.y, versionWidth, kLineHeight), version,
            kLeftAligned);
    addText(kSecondNotice, lineAbove(1, kNoticesLeft, kNoticesRight), resourceText(text::kSecondNotice), kLeftAligned);
    addText(kFirstNotice, lineAbove(2, kNoticesLeft, kNoticesRight), resourceText(text::kFirstNotice), kLeftAligned);
}

// The timer needs a native handle, so this has an effect only after openNativeWindow.
void AboutWindow::startWindowTimer() {
    if (NativeWindow* native = nativeWindow()) m_timer.start(native->handle(), kTimerMilliseconds);
}

void AboutWindow::paintPane(const PaneView& view, const ScreenRect& clip) {
    // The picture goes first and the base class paints afterwards, so the text fields are not
    // covered by it. The inner block ends the drawing pass before the base class starts its own
    // painting.
    if (NativeDrawing* record = drawing()) {
        DrawingPass pass(*record, clip);
        const ScreenRect area = ScreenRect::ofSize(view.offset.x, view.offset.y, kWidth, kHeight);
        drawResourceBitmap(*record, rect16(area), kPicture, false);
    }
    WindowObject::paintPane(view, clip);
}

void AboutWindow::showSystemInformation() {
    auto show = [&](int32_t id, std::string_view shown) {
        if (ScreenObject* field = findChild(id)) {
            field->setText(shown, true);
            field->invalidate();
        }
    };
    // The division drops any remainder: 8589934592 bytes are shown as 8388608.
    show(kTitleLine, fillText(text::kMemory, std::to_string(aboutSystemValue() / kBytesPerKilobyte)).view());
    show(kSecondLine, resourceText(text::kBuilt));
    show(kBottomLine, buildStampText());
}

void AboutWindow::processEvent(Event& event, EventSlot& slot) {
    auto* app = dynamic_cast<AppEvent*>(&event);
    // Keys belong to no window: they reach the window that has the focus.
    if (!app || (app->window() != nativeWindow() && app->code() != AppEventCode::Key))
        return WindowObject::processEvent(event, slot);
    const AppEventCode code = app->code();
    const bool press = code == AppEventCode::Press;
    const bool key = code == AppEventCode::Key;
    // Other application events keep the base class's handling, and their slot stays untouched
    // here.
    if (!press && !key && code != AppEventCode::Timer) return WindowObject::processEvent(event, slot);
    slot.setNull();
    if (m_timed && code != AppEventCode::Timer) {
        m_timed = false;
        return;
    }
    if (key && app->key().hasAlt()) return showSystemInformation();
    if (NativeWindow* native = nativeWindow()) native->closeWindow(false);
}

int16_t openAbout(bool timed) {
    // An open window is only raised; the `timed` argument then has no effect on it.
    if (AboutWindow* shown = shownAbout()) {
        shown->nativeWindow()->bringToFront(true);
        return kDone;
    }
    if (!fieldFactory().makesFields()) return kNotDone;
    auto window = std::make_unique<AboutWindow>(timed);
    // The reference stays good after the move below, because only the pointer's ownership passes
    // on and the object keeps its address.
    AboutWindow& made = *window;
    // An empty main window gives no usable centre, so the fact is noted for centreAboutWindow.
    made.m_centreLater = windowManager().mainClient().isEmpty();
    NativeWindow& native = openNativeWindow(
        std::move(window), NativeWindow::frameFromClient(kWindowType, centredClient()), kWindowType, false);
    native.setWindowId(AboutWindow::kWindowId);
    made.build();
    made.open();
    native.bringToFront(true);
    native.setFocus();
    native.updateNow();
    // Started last, so the six seconds do not include building and the first update.
    if (timed) made.startWindowTimer();
    return kDone;
}

void centreAboutWindow() {
    AboutWindow* shown = shownAbout();
    if (!shown || !shown->m_centreLater || windowManager().mainClient().isEmpty()) return;
    // Cleared before the move, so later size changes of the main window leave the about window
    // where it is.
    shown->m_centreLater = false;
    shown->nativeWindow()->moveClient(centredClient());
}

}  // namespace pardo
