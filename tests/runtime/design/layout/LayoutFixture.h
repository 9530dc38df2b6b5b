#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../support/UserHand.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/client/RecordContext.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/design/layout/DesignLayoutHooks.h"
#include "runtime/design/layout/DesignPropertiesWindow.h"
#include "runtime/design/layout/LayoutView.h"
#include "runtime/design/layout/ToolPalette.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/ChoiceFields.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/systemtables/LibraryAppearance.h"
#include "runtime/systemtables/SystemTables.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"

namespace pardo::layout_test {

/// Notes the text of each alert and takes its default answer.
class NotedAlerts : public AlertPresenter {
public:
    std::optional<bool> present(const AlertRequest& alert) override {
        texts.push_back(alert.text);
        return std::nullopt;
    }
    std::vector<std::string> texts;
};

constexpr int kVirtualTab = 0x09;
constexpr int kVirtualReturn = 0x0D;
constexpr int kVirtualEscape = 0x1B;
constexpr int kVirtualSpace = 0x20;
constexpr int kVirtualControl = 0x11;
constexpr int kVirtualShift = 0x10;
constexpr int kVirtualUp = 0x26;
constexpr int kVirtualRight = 0x27;
constexpr int kVirtualDown = 0x28;

/// A class of a library built from its text, opened in its layout view by its open code on the offscreen desk;
/// the user's presses, drags and keys reach the view as the desktop gives them.
class LayoutFixture : public testing::Test {
protected:
    static constexpr int kDeskWidth = 640;
    static constexpr int kDeskHeight = 480;
    /// Pixels between the view's frame and a window moved below it.
    static constexpr int kBelowView = 4;

    LayoutFixture(const char* text, std::string_view className, int openCode) { open(text, className, openCode); }
    /// A fixture whose test opens its class itself, with `open`.
    LayoutFixture() = default;
    ~LayoutFixture() override {
        NativeWindow* cursor = nullptr;
        std::vector<NativeWindow*> open;
        while (nextWindow(cursor)) open.push_back(cursor);
        for (NativeWindow* native : open) native->closeWindow(false);
        desk.run();
        system_tables::forget(library);
        (void)library.close();
    }

    /// Builds the library from its text and opens the class in its layout view; with `systemTables` the library's
    /// system tables are loaded first, as pardorun loads them when it opens a library.
    void open(const char* text, std::string_view className, int openCode, bool systemTables = false) {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        EXPECT_EQ(library.open(file.native(), {}, {.create = true}), DataFileError::None);
        test::buildLibraryText(library, text);
        EXPECT_EQ(library.saveChangedClasses(), DataFileError::None);
        if (systemTables) system_tables::loadSystemTables(library);
        designed = library.findClass(className, {})->number;
        EXPECT_TRUE(openClassByCode({&library, designed}, openCode, -1));
        desk.run();
        shown = LayoutView::findView(library, designed, openCode);
    }

    /// A colour of the library's palette as the desk's pixels hold it, red in the high byte: the palette keeps red
    /// in the low byte.
    uint32_t shownColour(int number) {
        const auto value = static_cast<uint32_t>(LibraryAppearance(library).colour(number));
        return (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF);
    }
    ScreenPoint onDesk(int x, int y) {
        return shown->nativeWindow()->toMainClient(shown->clientPoint({int16_t(x), int16_t(y)}));
    }
    void click(int x, int y) {
        desk.clock.advance(1000);  // never the second press of a double click
        desk.click(onDesk(x, y));
        desk.run();
    }
    /// Presses at a view point, moves through the others and releases at the last.
    void drag(std::initializer_list<ScreenPoint> points, int heldKey = 0) {
        desk.clock.advance(1000);
        if (heldKey != 0) desk.key(heldKey, 0, true);
        desk.press(onDesk(points.begin()->x, points.begin()->y));
        for (const ScreenPoint* point = points.begin() + 1; point != points.end(); ++point)
            desk.move(onDesk(point->x, point->y));
        desk.release(onDesk((points.end() - 1)->x, (points.end() - 1)->y));
        if (heldKey != 0) desk.key(heldKey, 0, false);
        desk.run();
    }
    /// Taps a key as the keyboard gives it: Tab, Return, Escape and Space with the characters they type.
    void tapKey(int virtualKey, int heldKey = 0) {
        if (heldKey != 0) desk.key(heldKey, 0, true);
        desk.run();
        const bool typesItself = virtualKey == kVirtualTab || virtualKey == kVirtualReturn ||
                                 virtualKey == kVirtualEscape || virtualKey == kVirtualSpace;
        desk.tap(virtualKey, typesItself ? static_cast<char>(virtualKey) : char{0});
        desk.run();
        if (heldKey != 0) desk.key(heldKey, 0, false);
        desk.run();
    }
    ItemList items() { return ItemList(library, designed, shown->isReport()); }
    /// The item's left, top, width and height as the class stores them.
    std::string placeOf(int item) {
        ItemList list = items();
        if (!list.selectItem(item)) return "none";
        using namespace item_column;
        return std::to_string(list.getItemColumn(kLeft)) + " " + std::to_string(list.getItemColumn(kTop)) + " " +
               std::to_string(list.getItemColumn(kWidth)) + " " + std::to_string(list.getItemColumn(kHeight));
    }
    /// What no person makes with the mouse or the keys reaches a built-in window as an event that describes it.
    void tell(BuiltInWindow& window, EventDescription description) {
        builtin_test::DescribedEvent event(description);
        EventSlot slot;
        window.defaultEventAction(event, slot);
        desk.run();
    }
    /// A real click in the middle of a control of a window.
    void clickControl(WindowObject& window, int32_t id) { hand.click(window, id); }
    /// The user checks a box of a window with a click.
    void check(WindowObject& window, int32_t box) { hand.check(window, box); }
    /// The user chooses a row of the tool palette's field types, which the field tool then makes.
    /// A properties window that covers the palette on the small desk is first moved out of the way.
    void chooseFieldType(int row) {
        ToolPalette* palette = shown->toolPalette();
        ASSERT_NE(palette, nullptr);
        if (const DesignPropertiesWindow* properties = shown->propertiesWindow();
            properties != nullptr && properties->nativeWindow()->isVisible() &&
            properties->nativeWindow()->getFrameRect().intersects(palette->nativeWindow()->getFrameRect()))
            movePropertiesBelowView();
        hand.choose(*palette, ToolPalette::kFieldType, row);
    }
    /// The user moves the view's properties window to the desk's left edge below the view, where it covers neither
    /// the view nor its palette, which stands at the view's right.
    void movePropertiesBelowView() {
        ASSERT_NE(shown->propertiesWindow(), nullptr);
        NativeWindow& properties = *shown->propertiesWindow()->nativeWindow();
        const ScreenRect frame = properties.getFrameRect();
        const int below = shown->nativeWindow()->getFrameRect().bottom + kBelowView;
        properties.move(ScreenRect::ofSize(0, below, frame.width(), frame.height()));
        desk.run();
    }
    /// An event of the Edit menu, as the menu sends it to the front window.
    void editEvent(int32_t code) {
        UiEvent event(code);
        EventSlot slot;
        shown->defaultEventAction(event, slot);
        desk.run();
    }

    /// The runtime's record contexts, which the windows of a class consult as pardorun's do.
    struct StartedContexts {
        StartedContexts() { startRecordContexts(); }
        ~StartedContexts() { stopRecordContexts(); }
        StartedContexts(const StartedContexts&) = delete;
        StartedContexts& operator=(const StartedContexts&) = delete;
    } startedContexts;
    kit::Desk desk{kDeskWidth, kDeskHeight, kit::Desk::Road::Desktop};
    kit::UserHand hand{desk};
    test::TempDir folder;
    std::filesystem::path file = folder / "App.df1";
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    RecordContext records{client, nullptr};
    LibraryFile library{client};
    DesignLayoutHooks hooks;
    NotedAlerts alerts;
    Service<AlertPresenter>::Scope alertsScope{alerts};
    Service<FieldFactory>::Scope realFields{builtin_test::frameworkFactory()};
    ClassNumber designed = 0;
    LayoutView* shown = nullptr;
};

}  // namespace pardo::layout_test
