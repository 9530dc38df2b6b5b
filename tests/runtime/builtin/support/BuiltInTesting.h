#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/builtin/BuiltInWindow.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/library/definitions/ClassDefinitions.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo::builtin_test {

/// A field of a template's control that shows its text and keeps what it was asked to be.
class ControlField : public ScreenObject {
public:
    explicit ControlField(const ControlFieldRequest& request)
        : ScreenObject(request.kind == ControlFieldKind::Button ? kButtonField : kTextField, 0, nullptr, request.rect),
          request(request) {
        setNumber(request.id);
        setText(request.text, false);
    }
    ControlFieldRequest request;
};

class ControlFieldFactory : public FieldFactory {
public:
    bool makesFields() const override { return true; }
    std::unique_ptr<ScreenObject> makeControlField(const ControlFieldRequest& request, WindowObject&) override {
        return std::make_unique<ControlField>(request);
    }
};

/// A file class with its fields in order, made through its definitions (a library text holds no file classes).
inline void addFileClass(Library& library, std::string_view name, std::initializer_list<std::string_view> fields) {
    ClassNumber number = 0;
    ASSERT_EQ(library.createClass(name, LibraryClassKind::File, number), DataFileError::None);
    ClassDefinitions definitions(library, number);
    int n = 0;
    for (const std::string_view field : fields) {
        ASSERT_TRUE(definitions.select(++n));
        definitions.setName(field, true);
    }
    definitions.save(true);
    ASSERT_EQ(library.saveChangedClasses(), DataFileError::None);
}

/// The field framework's own factory of template fields.
inline FieldFactory& frameworkFactory() {
    static pardo::ControlFieldFactory factory;
    return factory;
}

/// An event that describes itself as the user's action on a built-in window.
class DescribedEvent : public Event {
public:
    explicit DescribedEvent(EventDescription description)
        : Event(EventKind::BuiltInWindow), m_description(description) {}
    bool describe(EventDescription& out) const override {
        out = m_description;
        return true;
    }

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override {}

private:
    EventDescription m_description;
};

/// The actions that windows read, as events describe them.
inline EventDescription accept() {
    return {.category = 0, .eventNumber = WindowAction::kAcceptCode};
}
inline EventDescription cancel() {
    return {.category = 0, .eventNumber = WindowAction::kCancelCode};
}
inline EventDescription clickOn(int32_t control) {
    return {.category = WindowAction::kClickCategory, .eventNumber = 1, .item = control};
}
inline EventDescription editOf(int32_t control) {
    return {.category = WindowAction::kEditedCategory, .eventNumber = 1, .item = control};
}
inline EventDescription doubleClickOn(int32_t control) {
    return {.category = WindowAction::kDoubleClickCategory, .eventNumber = 1, .item = control};
}

// A person's input at the pixels where controls show, played on the desk; each step runs the loop until nothing is
// left to do. A press that would not reach the control (another place, hidden, covered, disabled, the window behind)
// does not reach it here either.

/// Milliseconds after which the next press is no double click with the last.
inline constexpr uint64_t kNoDoubleClick = 1000;

/// Where the middle of a control of the window shows, in the main window; the window's origin where it has no such
/// control.
inline ScreenPoint controlPoint(BuiltInWindow& window, int32_t id) {
    const ScreenObject* control = window.findChild(id, false);
    EXPECT_NE(control, nullptr) << "no control " << id;
    if (control == nullptr) return window.nativeWindow()->toMainClient({0, 0});
    const ScreenRect shown = control->visibleRect();
    return window.nativeWindow()->toMainClient({(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2});
}

/// Where a line of the list shows, `intoLine` pixels below its top, in the main window.
inline ScreenPoint linePoint(ListField& list, int32_t line, int intoLine) {
    const ScreenRect shown = list.visibleRect();
    // The lines lie below a heading, where the list has one.
    const int heading = list.getContentRect().top - list.rect().top;
    const int inView = line - list.firstVisibleRow();
    return list.nativeWindow()->toMainClient(
        {shown.left + 10, shown.top + heading + inView * list.lineHeight() + intoLine});
}

/// The user double-clicks at the point; the next press is no double click with these.
inline void doubleClickAt(kit::Desk& desk, ScreenPoint point) {
    for (int click = 0; click < 2; ++click) {
        desk.press(point);
        desk.release(point);
    }
    desk.run();
    desk.clock.advance(kNoDoubleClick);
}

/// The user clicks the middle of a control of the window, which also gives it the focus.
inline void clickControl(kit::Desk& desk, BuiltInWindow& window, int32_t id) {
    desk.click(controlPoint(window, id));
    desk.run();
}

/// The user scrolls the line into view and clicks it, `intoLine` pixels below its top.
inline void pressLine(kit::Desk& desk, ListField& list, int32_t line, int intoLine = 2) {
    list.scrollRowIntoView(line);
    desk.click(linePoint(list, line, intoLine));
    desk.run();
}

/// The user presses the line with Control held: in a list of several selected lines its selection turns on or off.
inline void controlPressLine(kit::Desk& desk, ListField& list, int32_t line) {
    constexpr auto kControl = static_cast<int>(VirtualKey::Control);
    desk.key(kControl, 0, true);
    pressLine(desk, list, line);
    desk.key(kControl, 0, false);
    desk.run();
}

inline void doubleClickLine(kit::Desk& desk, ListField& list, int32_t line) {
    list.scrollRowIntoView(line);
    doubleClickAt(desk, linePoint(list, line, 2));
}

/// The user clicks into a text control, selects all that it holds and types `text` over it, key by key. The field
/// has not been left: what leaves it (Tab, a press elsewhere) reports the edit.
inline void typeInto(kit::Desk& desk, BuiltInWindow& window, int32_t id, std::string_view text) {
    clickControl(desk, window, id);
    constexpr auto kShift = static_cast<int>(VirtualKey::Shift);
    desk.tap(static_cast<int>(VirtualKey::End));
    desk.key(kShift, 0, true);
    desk.tap(static_cast<int>(VirtualKey::Home));
    desk.run();  // before Shift goes up: the field reads the keyboard's state as it takes the key
    desk.key(kShift, 0, false);
    desk.type(text);
    desk.run();
}

/// The user clicks the window's OK or Cancel button.
inline void clickOk(kit::Desk& desk, BuiltInWindow& window) {
    clickControl(desk, window, WindowAction::kDefaultButton);
}
inline void clickCancel(kit::Desk& desk, BuiltInWindow& window) {
    clickControl(desk, window, WindowAction::kCancelButton);
}

/// The user presses Return, which accepts, or Escape, which cancels.
inline void pressReturn(kit::Desk& desk) {
    desk.tap(static_cast<int>(VirtualKey::Enter), '\r');
    desk.run();
}
inline void pressEscape(kit::Desk& desk) {
    desk.tap(static_cast<int>(VirtualKey::Escape), '\x1b');
    desk.run();
}

/// The user leaves the field that has the focus with Tab, or with Shift+Tab.
inline void tabOut(kit::Desk& desk, bool backwards = false) {
    constexpr auto kShift = static_cast<int>(VirtualKey::Shift);
    if (backwards) desk.key(kShift, 0, true);
    desk.tap(static_cast<int>(VirtualKey::Tab), '\t');
    desk.run();
    if (backwards) desk.key(kShift, 0, false);
    desk.run();
}

/// An offscreen desk whose built-in windows get fields that show their texts.
class BuiltInWindowTest : public testing::Test {
protected:
    explicit BuiltInWindowTest(kit::Desk::Road road = kit::Desk::Road::Direct, int width = kDeskWidth,
                               int height = kDeskHeight)
        : desk(width, height, road) {
        EXPECT_TRUE(m_displayOpen);
    }

    template <class Window>
    Window* shown(int32_t windowId) {
        return BuiltInWindow::find<Window>(windowId);
    }
    /// The user does something in the window; the loop then runs until nothing is left to do.
    void tell(BuiltInWindow& window, EventDescription description) {
        DescribedEvent event(description);
        EventSlot slot;
        window.defaultEventAction(event, slot);
        desk.run();
    }

    // The input of a person, as above, on this desk.
    void pressLine(ListField& list, int32_t line, int intoLine = 2) {
        builtin_test::pressLine(desk, list, line, intoLine);
    }
    void doubleClickLine(ListField& list, int32_t line) { builtin_test::doubleClickLine(desk, list, line); }
    void controlPressLine(ListField& list, int32_t line) { builtin_test::controlPressLine(desk, list, line); }
    static ScreenPoint linePoint(ListField& list, int32_t line, int intoLine) {
        return builtin_test::linePoint(list, line, intoLine);
    }
    void clickControl(BuiltInWindow& window, int32_t id) { builtin_test::clickControl(desk, window, id); }
    void doubleClickControl(BuiltInWindow& window, int32_t id) {
        builtin_test::doubleClickAt(desk, controlPoint(window, id));
    }
    void typeInto(BuiltInWindow& window, int32_t id, std::string_view text) {
        builtin_test::typeInto(desk, window, id, text);
    }
    void tabOut(bool backwards = false) { builtin_test::tabOut(desk, backwards); }
    void pressReturn() { builtin_test::pressReturn(desk); }
    void pressEscape() { builtin_test::pressEscape(desk); }
    void clickOk(BuiltInWindow& window) { builtin_test::clickOk(desk, window); }
    void clickCancel(BuiltInWindow& window) { builtin_test::clickCancel(desk, window); }

    /// With QUELVANE_WINDOW_SHOTS naming a folder, what the desk shows goes there as `name`.png.
    void shoot(std::string_view name) {
        desk.run();
        if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
            desk.grab().savePng(std::string(folder) + "/" + std::string(name) + ".png");
    }

    static constexpr int kDeskWidth = 640, kDeskHeight = 480;
    /// Opened before the desk, whose captions show their titles only when it finds a display open.
    bool m_displayOpen = kit::openOffscreenDisplay();
    kit::Desk desk;
    ControlFieldFactory factory;
    Service<FieldFactory>::Scope factoryScope{factory};
};

}  // namespace pardo::builtin_test
