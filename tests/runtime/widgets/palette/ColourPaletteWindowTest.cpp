/*
 * Opens the colour palette window on a library created for the test, then checks what it shows and
 * when a changed colour reaches the library. A factory registered as a service makes the window's
 * fields and grids as plain objects, which the tests find again and read. The tests play the part
 * of the grids by calling notify on the window, and end it with an event that carries only a
 * number. Results are read from the window's working map, from the library's stored map and from
 * the file as a second process sees it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../AnotherProcess.h"
#include "runtime/datafiles/client/DataClient.h"
#include "runtime/desktop/colours/LibraryColourMaps.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/shell/events/Event.h"
#include "runtime/shell/fields/FieldFactory.h"
#include "runtime/widgets/palette/ColourPaletteWindow.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// A field of a template's control: its text and place only.
class PlainField : public ScreenObject {
public:
    explicit PlainField(const ControlFieldRequest& request) : ScreenObject(kTextField, 0, nullptr, request.rect) {
        setNumber(request.id);
        setText(request.text, false);
    }
};

/// A palette grid that keeps what it was made for.
class RecordingGrid : public ScreenObject {
public:
    // The member is a copy made from the parameter that hides its name here. The map pointer
    // inside it is copied as it stands, which lets a test compare it with the address of the
    // window's working map.
    explicit RecordingGrid(const PaletteGridRequest& request)
        : ScreenObject(kGridKind, 0, nullptr, request.rect), request(request) {}
    PaletteGridRequest request;
    static constexpr int32_t kGridKind = 1100;
};

class PaletteFactory : public FieldFactory {
public:
    bool makesFields() const override { return true; }
    std::unique_ptr<ScreenObject> makeControlField(const ControlFieldRequest& request, WindowObject&) override {
        return std::make_unique<PlainField>(request);
    }
    std::unique_ptr<ScreenObject> makePaletteGrid(const PaletteGridRequest& request, WindowObject&) override {
        return std::make_unique<RecordingGrid>(request);
    }
};

/// An event that describes itself as the user's close or cancel.
class UserEvent : public Event {
public:
    // Of the numbers used below, 6 closes and keeps the changes and 7 cancels them. Since perform
    // does nothing, any effect comes from the window that handles the event.
    explicit UserEvent(int32_t number) : Event(EventKind::BuiltInWindow), m_number(number) {}
    bool describe(EventDescription& out) const override {
        out.eventNumber = m_number;
        return true;
    }

protected:
    void perform(std::unique_ptr<Event>& /*self*/) override {}

private:
    int32_t m_number;
};

class PaletteWindow : public test::DataFileTest {
protected:
    PaletteWindow() {
        // EXPECT and not ASSERT, because ASSERT returns early and a constructor does not allow
        // that. A failure is recorded and the test body still runs.
        EXPECT_TRUE(kit::openOffscreenDisplay());
        EXPECT_EQ(library.open(path.native(), {}, {.create = true}), DataFileError::None);
    }
    ColourPaletteWindow* shown() {
        NativeWindow* native = findWindowById(ColourPaletteWindow::kWindowId);
        // Null stands both for no open window and for one whose object is of another class.
        return native ? dynamic_cast<ColourPaletteWindow*>(native->windowObject()) : nullptr;
    }
    void tell(ColourPaletteWindow& window, int32_t eventNumber) {
        UserEvent event(eventNumber);
        EventSlot slot;
        // The window may be gone once this event has been handled and the desk has run, so take no
        // pointer from before the call any further; ask shown() again.
        window.defaultEventAction(event, slot);
        desk.run();
    }
    /// The library's map as the library stores it.
    int16_t storedWord(int slot) {
        // A new map is loaded on each call, so a change held only in the window's working map does
        // not show here. Slots count from 0 and words from 1: slot 30 is word 31.
        ColourMap stored;
        stored.loadFromLibrary(library, standardLibraryColours());
        return stored.word(slot + 1);
    }
    /// The same, as another process finds it in the library's file once this one has closed it.
    static int16_t storedWordInAnotherProcess(const std::string& file, int slot) {
        // The callback builds its own server, client and library, so the fixture's objects play no
        // part in the answer. A failed open or load gives -1 in place of a word.
        return static_cast<int16_t>(widgets::inAnotherProcess([&]() -> int32_t {
            DataFileServer server;
            DataClient& client = server.connect();
            MethodEngineServices services{client};
            LibraryFile reopened{client};
            ColourMap stored;
            if (reopened.open(file) != DataFileError::None) return -1;
            if (!stored.loadFromLibrary(reopened, standardLibraryColours())) return -1;
            return stored.word(slot + 1);
        }));
    }

    // The order of these members matters. Each is built from those above it, and destruction runs
    // backwards: the scope ends before the factory it refers to, and the library goes before its
    // client and server.
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    LibraryFile library{client};
    kit::Desk desk;
    PaletteFactory factory;
    Service<FieldFactory>::Scope factoryScope{factory};
};

TEST_F(PaletteWindow, ShowsTwoGridsWhereTheTemplatePlacesThemAndOpensOnce) {
    ASSERT_EQ(openColourPaletteWindow(library), 0);
    ColourPaletteWindow* window = shown();
    ASSERT_NE(window, nullptr);
    auto* standard = dynamic_cast<RecordingGrid*>(window->findChild(ColourPaletteWindow::kStandardGrid));
    auto* own = dynamic_cast<RecordingGrid*>(window->findChild(ColourPaletteWindow::kLibraryGrid));
    ASSERT_NE(standard, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(standard->request.dragSource);
    EXPECT_TRUE(own->request.dropTarget);
    EXPECT_EQ(own->request.map, &window->workingMap());
    EXPECT_EQ(window->findChild(912), nullptr);  // the placeholders make way for the grids
    EXPECT_EQ(window->findChild(990)->text(), resourceText(TextId{23987}));

    // The grid reports cells from 1 while slotRgbText counts from 0, so cell 5 is shown as number
    // 5 with the colour of slot 4.
    window->notify(PaletteGridRequest::kCellChosen, ColourPaletteWindow::kStandardGrid, 5);
    EXPECT_EQ(window->findChild(993)->text(), std::string(resourceText(TextId{23985})) + "5");
    EXPECT_EQ(window->findChild(994)->text(),
              std::string(resourceText(TextId{23986})) + window->standardMap().slotRgbText(4));

    // Asked again for the same library, the window comes to the front.
    ASSERT_EQ(openColourPaletteWindow(library), 0);
    EXPECT_EQ(shown(), window);
    if (const char* folder = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(folder) + "/palette.png");
}

TEST_F(PaletteWindow, ADroppedColourIsStoredWhenKeptAndForgottenWhenCancelled) {
    ASSERT_EQ(openColourPaletteWindow(library), 0);
    const int16_t before = storedWord(30);
    ColourPaletteWindow* window = shown();
    const int16_t dropped = window->standardMap().word(3 + 1);
    // If the two colours were equal, the later checks would pass even when the drop had done
    // nothing.
    ASSERT_NE(dropped, before);
    // The standard grid's cell 4 is dropped on the library grid's cell 31, so word 4 of the one
    // map becomes word 31 of the other.
    window->notify(PaletteGridRequest::kCellDropped, 3 + 1, 30 + 1);
    EXPECT_EQ(window->workingMap().word(30 + 1), dropped);
    tell(*window, 7);  // cancelled
    EXPECT_EQ(storedWord(30), before);

    ASSERT_EQ(openColourPaletteWindow(library), 0);
    window = shown();
    window->notify(PaletteGridRequest::kCellDropped, 3 + 1, 30 + 1);
    tell(*window, 6);  // closed: kept
    EXPECT_EQ(storedWord(30), dropped);
    EXPECT_EQ(libraryColourMap(library).word(30 + 1), dropped);
    ASSERT_EQ(library.close(), DataFileError::None);
    EXPECT_EQ(storedWordInAnotherProcess(path.native(), 30), dropped);
}

}  // namespace
}  // namespace pardo
