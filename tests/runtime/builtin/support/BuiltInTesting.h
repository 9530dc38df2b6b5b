#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "../../support/UserHand.h"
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

    // A person's input at the pixels where the controls show, in the words of these suites.
    void clickControl(WindowObject& window, int32_t id) { hand.click(window, id); }
    void pressLine(ListViewField& list, int32_t line, int intoLine = kit::UserHand::kIntoLine) {
        hand.clickLine(list, line, intoLine);
    }
    void doubleClickLine(ListViewField& list, int32_t line) { hand.doubleClickLine(list, line); }
    void controlPressLine(ListViewField& list, int32_t line) { hand.controlClickLine(list, line); }
    /// Types over what the text control holds, without leaving it.
    void typeInto(WindowObject& window, int32_t id, std::string_view text) { hand.typeOver(window, id, text); }
    void tabOut(bool backwards = false) { hand.tab(backwards); }
    void pressReturn() { hand.accept(); }
    void pressEscape() { hand.cancel(); }
    void clickOk(WindowObject& window) { hand.click(window, WindowAction::kDefaultButton); }
    void clickCancel(WindowObject& window) { hand.click(window, WindowAction::kCancelButton); }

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
    kit::UserHand hand{desk};
    ControlFieldFactory factory;
    Service<FieldFactory>::Scope factoryScope{factory};
};

}  // namespace pardo::builtin_test
