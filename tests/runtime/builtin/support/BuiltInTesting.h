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

/// The user clicks the middle of a control of the window, which also gives it the focus, and the loop runs until
/// nothing is left to do.
inline void clickControl(kit::Desk& desk, BuiltInWindow& window, int32_t id) {
    const ScreenObject* control = window.findChild(id, false);
    ASSERT_NE(control, nullptr) << id;
    const ScreenRect shown = control->visibleRect();
    desk.click(window.nativeWindow()->toMainClient({(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2}));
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

    /// The user clicks the first button over a line of the list, `intoLine` pixels below its top, and the loop runs
    /// until nothing is left to do.
    void pressLine(ListField& list, int32_t line, int intoLine = 2) {
        desk.click(linePoint(list, line, intoLine));
        desk.run();
    }
    void doubleClickLine(ListField& list, int32_t line) {
        const ScreenPoint point = linePoint(list, line, 2);
        for (int click = 0; click < 2; ++click) {
            desk.press(point);
            desk.release(point);
        }
        desk.run();
        desk.clock.advance(kNoDoubleClick);
    }
    /// Where a line of the list shows, `intoLine` pixels below its top, in the main window.
    static ScreenPoint linePoint(ListField& list, int32_t line, int intoLine) {
        const ScreenRect shown = list.visibleRect();
        // The lines lie below a heading, where the list has one.
        const int heading = list.getContentRect().top - list.rect().top;
        const int inView = line - list.firstVisibleRow();
        return list.nativeWindow()->toMainClient(
            {shown.left + 10, shown.top + heading + inView * list.lineHeight() + intoLine});
    }
    void clickControl(BuiltInWindow& window, int32_t id) { builtin_test::clickControl(desk, window, id); }

    /// With QUELVANE_WINDOW_SHOTS naming a folder, what the desk shows goes there as `name`.png.
    void shoot(std::string_view name) {
        desk.run();
        if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
            desk.grab().savePng(std::string(folder) + "/" + std::string(name) + ".png");
    }

    static constexpr int kDeskWidth = 640, kDeskHeight = 480;
    /// Milliseconds after which the next press is no double click with the last.
    static constexpr uint64_t kNoDoubleClick = 1000;
    /// Opened before the desk, whose captions show their titles only when it finds a display open.
    bool m_displayOpen = kit::openOffscreenDisplay();
    kit::Desk desk;
    ControlFieldFactory factory;
    Service<FieldFactory>::Scope factoryScope{factory};
};

}  // namespace pardo::builtin_test
