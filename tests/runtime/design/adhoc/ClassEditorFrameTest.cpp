/*
 * Drives the report editor's windows as a user would, with presses, keys and commands on an
 * offscreen desk, and checks the outcome in the library classes, the spooled pages and the saved
 * files. Frames builds a small library from text, opens a working copy of it and hands that copy
 * to a ClassEditorFrame; ClosingFrames adds scripted answers to the save question. Rows, labels
 * and SQL mode are set on the copy before it is opened, because opening moves it into the frame.
 * Input and commands mostly take effect in desk.run, so the checks follow that call.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../../builtin/support/BuiltInTesting.h"
#include "../../output/support/ReportDataFile.h"
#include "../../support/UserHand.h"
#include "../classes/ScriptedAlerts.h"
#include "runtime/builtin/FieldCheckState.h"
#include "runtime/builtin/searchlines/SearchClassWindow.h"
#include "runtime/builtin/searchlines/SearchLineEditor.h"
#include "runtime/builtin/searchlines/SearchLinesList.h"
#include "runtime/datafiles/search/CalculationText.h"
#include "runtime/design/adhoc/AddFieldsPane.h"
#include "runtime/design/adhoc/ClassEditorFrame.h"
#include "runtime/design/adhoc/DestinationWindow.h"
#include "runtime/design/adhoc/DocumentSettingsWindow.h"
#include "runtime/design/adhoc/EditorApplication.h"
#include "runtime/design/adhoc/EditorParts.h"
#include "runtime/design/adhoc/QueryMenuButton.h"
#include "runtime/design/adhoc/QueryPart.h"
#include "runtime/design/adhoc/QueryRowsList.h"
#include "runtime/design/adhoc/QueryTextField.h"
#include "runtime/design/adhoc/ReportLayoutSettings.h"
#include "runtime/design/adhoc/RowLimitPane.h"
#include "runtime/design/adhoc/SearchClassPanes.h"
#include "runtime/design/adhoc/VariablesPane.h"
#include "runtime/design/layout/ReportLayoutView.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/fieldkinds/ControlFields.h"
#include "runtime/fieldkinds/ListFields.h"
#include "runtime/fieldkinds/TextField.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/library/views/ItemList.h"
#include "runtime/library/views/TempLibraryFile.h"
#include "runtime/methods/scope/RowTableSource.h"
#include "runtime/output/jobs/PageSpool.h"
#include "runtime/output/windows/ReportWindow.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/dialogs/AlertDialog.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/ObjectCallEvent.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/widgets/menus/MenuEvents.h"
#include "runtime/widgets/menus/MenuHost.h"
#include "runtime/widgets/menus/MenuRecord.h"
#include "runtime/widgets/menus/MenuTracking.h"
#include "runtime/widgets/menus/Menus.h"
#include "runtime/widgets/palette/ColourPaletteWindow.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

using namespace editor_view;

/// People with a name and an age, a report that prints a line of both, and a layout to generate reports from.
constexpr std::string_view kPeople =
    "class 1 People\n"
    "    field name (Character 10)\n"
    "    field age (Number 0 dp)\n"
    "class 3 #REPORT\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 1 0 -1 1000 data People.name\n"
    "    item 0 1 1000 -1 1000 data People.age\n"
    "    item 32 2 0 -1 30000 section 14 0 0 0 0\n"
    "class 3 #LAYOUT\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 1 500 -1 1000 data People.name\n";

/// A document without its own classes but a file class whose name the frame's query class takes, as a class of
/// the wrong kind.
constexpr std::string_view kBare =
    "class 1 People\n"
    "    field name (Character 10)\n"
    "class 1 #QUERY\n"
    "    field stray (Character 1)\n";

// The values are item numbers within the class People, counted from 1 in the order of the fields
// in kPeople: name is 1 and age is 2. A field put in front of them there would shift both.
enum PersonField : int16_t { kName = 1, kAge };
// The names are written with two digits, so the last person is p25. One test looks for that text
// literally, and another expects exactly this many printed lines.
constexpr int kPeopleCount = 25;

/// The texts and data of every page that the screen job spooled.
std::string spooledText(PrintJob& job) {
    // A job without a spool gives an empty text, and a page that cannot be read adds nothing. A
    // caller that expects a name therefore fails on its own check, not in here.
    std::string text;
    Page page;
    for (int32_t n = 0; job.spool() && n < job.spool()->pageCount(); ++n)
        if (job.spool()->read(n, page)) text += page.arena();
    return text;
}

/// Frames on the offscreen desk over working copies of libraries whose file class lives in a real data file.
class Frames : public test::ReportDataFile {
protected:
    // The members are already built when this body runs, so the screen device is complete before
    // output is given its address.
    Frames() {
        EXPECT_TRUE(kit::openOffscreenDisplay());
        output.setScreenDevice(&screen);
    }
    ~Frames() override {
        // A closed frame leaves the window order: the frames are gathered before any closes.
        std::vector<Handle<ScreenObject>> frames;
        for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);) frames.push_back(handleOf(frame));
        // Handles are kept instead of pointers, since closing one window may let other objects go:
        // a handle whose frame is gone gives null and is passed over.
        for (const Handle<ScreenObject>& held : frames)
            if (ScreenObject* frame = held.get(); frame && frame->nativeWindow())
                frame->nativeWindow()->closeWindow(true);
        // The screen jobs are deleted only after the frames that may be showing them have closed,
        // and the last run of the desk handles whatever the closing posted.
        output.jobs().deleteJobsOn(DestinationCode::Screen);
        desk.run();
    }

    /// A working copy of the text's library, its query printing the people's names and ages.
    std::unique_ptr<TempLibraryFile> document(std::string_view text, std::string_view name) {
        // Only the copy is opened here and its class People prepared; no row of a query is added.
        // A test that needs rows calls addQuery on the result before it passes it to open.
        auto copy = std::make_unique<TempLibraryFile>(dataClient());
        EXPECT_EQ(copy->openCopy(build(text, name)), DataFileError::None);
        useFileClasses(*copy, "People");
        return copy;
    }
    // Makes the class #QUERY by hand with row 1 for the name and row 2 for the age, so that the
    // frame finds a query with rows in it. The ASSERT inside leaves only this helper, not the test
    // that called it.
    void addQuery(TempLibraryFile& copy) {
        ClassNumber number = 0;
        ASSERT_EQ(copy.createClass("#QUERY", LibraryClassKind::RowTable, number), DataFileError::None);
        RowTableSource table(copy, number);
        for (const int16_t field : {kName, kAge}) {
            // The current row is cleared in each pass, so that the second insertion does not start
            // from the row that the first one left current. setName then names the row just
            // inserted.
            table.setCurrentRow(RowTableSource::kNoLine);
            table.insertRow(row_line::kField);
            table.setName(records(field));
        }
        // The group is that of People, which both rows take their fields from. The panes mark the
        // files that a class lists in this way.
        table.addListedName(group);
        table.notifyOwner(true);
        copy.markClassDataChanged(number, false);
    }
    // The index n starts at 0 and the stored values at 1: record 0 is p01 with age 1 and record 24
    // is p25 with age 25. No record is called p00, which the output test relies on.
    void addPeople() {
        writeRecords(kPeopleCount, [this](RecordContext& context, int n) {
            context.setItemValue(records(kName), Value::ofText(fmt::format("p{:02}", n + 1)));
            Value age;
            age.setNumber(n + 1, 0);
            context.setItemValue(records(kAge), age);
        });
    }
    // Takes the copy over for good: afterwards the library is reached through frame.document().
    // The desk runs once so that the window has settled before a test looks at it. EXPECT stands
    // here because ASSERT cannot be used in a function that returns a value.
    ClassEditorFrame& open(std::unique_ptr<TempLibraryFile> copy) {
        ClassEditorFrame* frame = nullptr;
        EXPECT_EQ(ClassEditorFrame::openOn(std::move(copy), false, &frame), 0);
        desk.run();
        return *frame;
    }
    // Lists the open frames from front to back: starting from null gives the frontmost frame, and
    // each further call gives the next one behind it. Index 0 is therefore the frame in front.
    std::vector<ClassEditorFrame*> frames() {
        std::vector<ClassEditorFrame*> found;
        for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);) found.push_back(frame);
        return found;
    }
    // Saves a picture of the desk for someone to look at, and only when the environment variable
    // names a folder. Otherwise it does nothing, so no check may depend on it.
    void shoot(std::string_view name) {
        if (const char* shots = std::getenv("QUELVANE_DESIGN_SHOTS"))
            desk.grab().savePng(fmt::format("{}/{}.png", shots, name));
    }
    // Sends a command straight to the frame, past menus and buttons, and lets its consequences
    // finish. The argument first goes along with the command; kNextView reads a 1 there as Shift,
    // which steps backwards.
    void command(ClassEditorFrame& frame, int32_t number, int32_t first = 0) {
        frame.doCommand(number, first, 0);
        desk.run();
    }

    /// Opens the people's library with a search class of the adults among them, and the class in its window.
    ClassNumber openAdults(LibraryFile& library) {
        // The search class is appended to the text of kPeople, so its line can name People.name.
        // The library belongs to the caller, and the tests that use this close the window before
        // their library goes out of scope.
        const std::string text = std::string(kPeople) +
                                 "class 4 Adults\n"
                                 "    form lines\n"
                                 "    file People\n"
                                 "    line 1 name People.name\n";
        EXPECT_EQ(library.open(build(text, "adults").string(), {}, {}), DataFileError::None);
        useFileClasses(library, "People");
        const ClassNumber adults = library.findClass("Adults", ClassFilter{})->number;
        openSearchClassWindow(library, adults, 1);
        desk.run();
        return adults;
    }

    /// The layout class prints labels.
    static void setLabels(TempLibraryFile& copy) {
        const auto layout = copy.findClass("#LAYOUT", TempLibraryFile::kEveryClass);
        ASSERT_TRUE(layout);
        ItemList items(copy, layout->number, true);
        ReportSettings settings = items.readClassSettings();
        settings.flag6 = true;
        items.writeClassSettings(settings);
    }
    // Looks the window up afresh at each call and gives null once it has closed. Tests use that to
    // see that accepting took it away.
    DocumentSettingsWindow* settingsWindow() {
        return BuiltInWindow::find<DocumentSettingsWindow>(DocumentSettingsWindow::kWindowId);
    }
    /// Types over a box of the window and leaves it with Tab.
    void type(BuiltInWindow& window, int32_t control, std::string_view text) { hand.enter(window, control, text); }
    /// Presses the middle of a menu button of the window; the keys after the press choose from the menu that it
    /// drops, where no item is lit yet.
    void pressMenuButton(WindowObject& window, int32_t button, const std::vector<VirtualKey>& keys) {
        // The press and all the keys are given before the one run of the desk, so the keys are
        // already waiting when the menu drops and asks for input.
        desk.click(kit::UserHand::middleOf(window, button));
        for (const VirtualKey key : keys) desk.tap(static_cast<int>(key));
        desk.run();
        // Time moves on past the double click interval. Without this, a second press on the same
        // button soon after could count as a double click with this one.
        desk.clock.advance(kit::UserHand::kNoDoubleClick);
    }
    /// The keys that light the nth item of a menu that drops with none lit, and choose it.
    static std::vector<VirtualKey> toItem(int item) {
        // The first Down lights the first item, so item n takes n times Down: toItem(3) gives
        // Down, Down, Down, Enter. A menu opened from the bar has its first item lit already and
        // needs one Down less.
        std::vector<VirtualKey> keys(item, VirtualKey::Down);
        keys.push_back(VirtualKey::Enter);
        return keys;
    }
    // Reads the settings from the report class in the frame's document through a fresh list, so it
    // shows what has been written there and not what an open settings window holds as its own
    // copy.
    ReportSettings reportSettings(ClassEditorFrame& frame) {
        return ItemList(frame.document(), frame.reportClass(), true).readClassSettings();
    }

    // The order of these members matters. The hand works on the desk and the scope refers to the
    // factory, so each comes after what it uses; as they are destroyed in reverse, a scope ends
    // before the object that it made current is gone.
    kit::Desk desk{1000, 800};
    kit::UserHand hand{desk};
    ControlFieldFactory fields;
    Service<FieldFactory>::Scope fieldScope{fields};
    OutputRuntime::Scope outputScope{output};
    ScreenDevice screen{output};
};

TEST_F(Frames, ADocumentGetsItsQueryAndReportClassesAndAClassOfTheWrongKindIsReplaced) {
    // kBare has no report class, and its #QUERY is a file class. Opening the frame must therefore
    // make one class and replace the other.
    ClassEditorFrame& frame = open(document(kBare, "bare"));
    TempLibraryFile& copy = frame.document();
    const auto query = copy.findClass("#QUERY", TempLibraryFile::kEveryClass);
    const auto report = copy.findClass("#REPORT", TempLibraryFile::kEveryClass);
    ASSERT_TRUE(query && report);
    EXPECT_EQ(query->kind, LibraryClassKind::RowTable);
    EXPECT_EQ(report->kind, LibraryClassKind::Report);
    EXPECT_EQ(frame.queryClass(), query->number);
    // The frame's scope names the library and the class number together. It has to point at the
    // new query class, not at the number of the one that was replaced.
    EXPECT_EQ(frame.scope(), makeScopeRef(&copy, static_cast<int32_t>(query->number)));
    EXPECT_EQ(frame.currentView(), kQuery);
    EXPECT_TRUE(frame.queryPart()->isShown());
    EXPECT_FALSE(frame.layoutPart()->isShown());
    EXPECT_EQ(frame.nativeWindow()->getTitle(), copy.displayName());
}

TEST_F(Frames, ThePartsFollowTheFramesSize) {
    ClassEditorFrame& frame = open(document(kPeople, "people"));
    constexpr int kGrowth = 120;
    const auto fillsTheFrame = [&frame](ScreenObject& part) {
        return part.rect().width() == frame.getContentRect().width() &&
               part.rect().height() == frame.getContentRect().height();
    };
    // The layout is hidden at this point, as the frame opens on its query, yet it already has the
    // full size. A part sized only when it is shown would fail here.
    EXPECT_TRUE(fillsTheFrame(*frame.layoutPart()));
    const ScreenRect before = frame.getContentRect();
    const ScreenRect frameRect = frame.nativeWindow()->getRect();
    // Only the right and bottom edges move. The border and caption keep their size, so the content
    // must grow by the same 120 as the window.
    frame.nativeWindow()->move({frameRect.left, frameRect.top, frameRect.right + kGrowth, frameRect.bottom + kGrowth});
    desk.run();
    // This makes sure that the frame did grow. Otherwise the loop after it would pass just because
    // nothing had changed.
    EXPECT_EQ(frame.getContentRect().width(), before.width() + kGrowth);
    for (ScreenObject* part :
         std::initializer_list<ScreenObject*>{frame.queryPart(), frame.layoutPart(), frame.outputPart()})
        EXPECT_TRUE(fillsTheFrame(*part));
}

TEST_F(Frames, TheLayoutsButtonsDropItsViewsDesignAndTextMenus) {
    ClassEditorFrame& frame = open(document(kPeople, "people"));
    command(frame, kShowLayout);
    EditorLayoutPart& part = *frame.layoutPart();
    ReportLayoutView& view = part.view();
    shoot("layout-part");
    ASSERT_FALSE(view.menus().main.empty()) << "the view has its menus while the frame is in front";
    // An install key of 0 means that the menu is not on the bar. The view keeps its menus to
    // itself here, and the two buttons of the part drop them instead.
    for (const MenuRef* menu : {&view.menus().main, &view.menus().options, &view.menus().text})
        EXPECT_EQ(menu->installKey(), 0) << "embedded, the view puts none of its menus on the bar";
    EXPECT_EQ(part.findChild(EditorLayoutPart::kDesignMenuButton)->text(), "Design");
    EXPECT_EQ(part.findChild(EditorLayoutPart::kTextMenuButton)->text(), "Text");
    // The option is remembered and not assumed, so the test holds whichever way it is set at the
    // start.
    const bool outlines = view.viewOption();
    // Item outlines are the design menu's tenth item that can be chosen.
    constexpr int kOutlinesItem = 10;
    pressMenuButton(frame, EditorLayoutPart::kDesignMenuButton, toItem(kOutlinesItem));
    EXPECT_NE(view.viewOption(), outlines) << "the item chosen ran in the view";
    pressMenuButton(frame, EditorLayoutPart::kTextMenuButton, {VirtualKey::Escape});
    // The expectation is the same as before on purpose: had Escape chosen the item again, the
    // option would have toggled back to its first value and the check would fail.
    EXPECT_NE(view.viewOption(), outlines) << "nothing chosen, nothing done";
}

/// The runtime's menus hear that one opens, as the program's do: the front frame's menus take their states.
class EditorMenuHost final : public MenuHost {
public:
    void menuOpening() override { prepareEditorMenus(); }
};

TEST_F(Frames, TheFramesMenusStandOnTheBarWhileItIsInFrontAndTheItemChosenReachesItsCommand) {
    EditorMenuHost host;
    // The host is the current one only for as long as this scope lasts. It is declared after the
    // host, so it ends before the host is destroyed.
    Service<MenuHost>::Scope hostScope{host};
    MenuLayer menuLayer;
    auto copy = document(kPeople, "people");
    // The query needs rows of its own: the items of the lines menu act on a current line, and
    // without a row there would be nothing to mark.
    addQuery(*copy);
    ClassEditorFrame& frame = open(std::move(copy));
    MenuRef views, lines;
    ASSERT_TRUE(views.find(ClassEditorFrame::kViewMenu));
    ASSERT_TRUE(lines.find(ClassEditorFrame::kLinesMenu));
    EXPECT_NE(views.installKey(), 0);
    EXPECT_NE(lines.installKey(), 0);
    constexpr int kVirtualDown = 0x28, kVirtualReturn = 0x0D;
    // The keys wait for the menu that opens from the bar with its first item highlighted; the nth item that can be
    // chosen is chosen.
    const auto choose = [&](const MenuRef& menu, int item) {
        // The keys come before the menu is tracked, because trackBar returns only when a choice
        // has been made. Item 1 is lit already, so item 3 takes two Downs and a Return. runChosen
        // then carries the choice out and the desk delivers what it posted.
        for (int n = 1; n < item; ++n) desk.tap(kVirtualDown);
        desk.tap(kVirtualReturn);
        MenuTracker::runChosen(MenuTracker::trackBar(menu.index(), true));
        desk.run();
    };
    EXPECT_TRUE(lines.isItemEnabled(7205)) << "the query has its first line current";
    EXPECT_FALSE(lines.isItemChecked(7205));
    constexpr int kMarkAItem = 3;
    choose(lines, kMarkAItem);
    {
        // A fresh source over the query class looks at what the command stored there. The block
        // ends it before the test goes on to other views.
        RowTableSource rows(frame.document(), frame.queryClass());
        ASSERT_TRUE(frame.currentRow(rows));
        EXPECT_TRUE(rows.isFlagBit0Set()) << "the query's line was marked";
    }
    // Check marks and enabled states are brought up to date only when the menus are prepared.
    // Without this call the item would still show its state from before the line was marked.
    frame.prepareMenus();
    EXPECT_TRUE(lines.isItemChecked(7205));

    constexpr int kLayoutItem = 2;
    EXPECT_TRUE(views.isItemChecked(kShowQuery));
    choose(views, kLayoutItem);
    EXPECT_EQ(frame.currentView(), kLayout);
    frame.prepareMenus();
    EXPECT_TRUE(views.isItemChecked(kShowLayout));
    EXPECT_FALSE(views.isItemChecked(kShowQuery));
    EXPECT_FALSE(lines.isItemEnabled(7205)) << "the layout has no current line of the query";

    // The query's own lines button shows the same menu, with its cascade of formats: from the bar, those reach the
    // frame too.
    command(frame, kShowQuery);
    // The button belongs to the query part, not to the frame, so the part is what the button is
    // looked up in. Escape closes the menu again, since only its having been shown matters here.
    pressMenuButton(*frame.queryPart(), SearchLineEditor::kLineMenu, {VirtualKey::Escape});
    frame.prepareMenus();
    constexpr int32_t kFormats = 23800, kNoAlignment = 7841;
    // A number of 0 would mean that the item has no cascade, so the test stops here before it
    // makes a reference from that number.
    ASSERT_NE(lines.getItemSubmenu(kFormats), 0);
    const MenuRef formats(lines.getItemSubmenu(kFormats));
    // The kind of event is checked without running it: an item that calls an object does its work
    // wherever the menu was opened from.
    EXPECT_NE(dynamic_cast<ObjectCallEvent*>(formats.getItemEvent(kNoAlignment)), nullptr);

    // A second frame in front takes the menus over; they leave the bar with the last frame.
    ClassEditorFrame& second = open(document(kPeople, "second"));
    // The reference is looked up again, since the menu of that number now serves the second frame.
    // The choice that follows must change the view of that frame.
    ASSERT_TRUE(views.find(ClassEditorFrame::kViewMenu));
    EXPECT_NE(views.installKey(), 0);
    choose(views, kLayoutItem);
    EXPECT_EQ(second.currentView(), kLayout);
    second.nativeWindow()->closeWindow(true);
    frame.nativeWindow()->closeWindow(true);
    desk.run();
    // Either outcome is right: the menu is gone altogether, or it still exists but is off the bar.
    // The install key is asked for only if the menu was found.
    EXPECT_FALSE(views.find(ClassEditorFrame::kViewMenu) && views.installKey() != 0);
    views.release();
    lines.release();
}

TEST_F(Frames, TheLayoutsToolButtonsChooseTheViewsToolAndShowTheOneItTakes) {
    ClassEditorFrame& frame = open(document(kPeople, "people"));
    command(frame, kShowLayout);
    EditorLayoutPart& part = *frame.layoutPart();
    ReportLayoutView& view = part.view();
    EXPECT_EQ(view.toolPalette(), nullptr) << "the part's buttons stand for a palette of the view's own";
    const auto checked = [&](DesignTool tool) {
        // The number of a tool's button in the part is the value of the tool itself, so the cast
        // leads from one to the other. The clicks in this test and in the label test rest on the
        // same rule.
        return fieldCheckState().isChecked(*part.findChild(static_cast<int32_t>(tool)));
    };
    EXPECT_TRUE(checked(DesignTool::Pointer));
    hand.click(frame, static_cast<int32_t>(DesignTool::Section));
    EXPECT_EQ(view.tool(), DesignTool::Section);
    EXPECT_TRUE(checked(DesignTool::Section));
    EXPECT_FALSE(checked(DesignTool::Pointer));
    // Now the other direction: the tool is set in the view without a click, and the buttons must
    // follow. The clicks above have only shown that the view follows the buttons.
    view.setTool(DesignTool::Pointer);
    EXPECT_TRUE(checked(DesignTool::Pointer));
    EXPECT_FALSE(checked(DesignTool::Section));
    // The standard sections button gives the report its page and report headings and footer.
    const auto markers = [&] {
        // Counts the section items in the report class, with a new list for each count so that
        // items added in between are seen. isKind32 adds 1 for a section and 0 for another item.
        int count = 0;
        ItemList items(frame.document(), frame.reportClass(), true);
        while (items.nextItem(false)) count += items.isKind32();
        return count;
    };
    // The count is taken here and not written as a number, because only the growth matters and the
    // report has sections of its own to begin with.
    const int before = markers();
    hand.click(frame, 403);
    EXPECT_GT(markers(), before);
}

TEST_F(Frames, TheLayoutsTextMenuOpensTheColourMapOfTheDocumentAndTheReportCountsAsChanged) {
    ClassEditorFrame& frame = open(document(kPeople, "people"));
    command(frame, kShowLayout);
    ASSERT_FALSE(frame.isChanged());
    const MenuRef& text = frame.layoutPart()->view().menus().text;
    ASSERT_FALSE(text.empty());
    // The part's own item comes last, after a separator: every item but the separators can be chosen.
    int choices = 1;
    for (const MenuItem& item : text.record()->items) choices += item.separator ? 0 : 1;
    pressMenuButton(frame, EditorLayoutPart::kTextMenuButton, toItem(choices));
    NativeWindow* palette = findWindowById(ColourPaletteWindow::kWindowId);
    ASSERT_NE(palette, nullptr);
    // The addresses are compared: the palette must work on this very document, not on a library
    // with equal contents. The cast to a reference throws if the window found is of another kind.
    EXPECT_EQ(&dynamic_cast<ColourPaletteWindow&>(*palette->windowObject()).library(), &frame.document());
    EXPECT_TRUE(frame.isChanged());
    // The teardown of the fixture closes editor frames only, so the palette is closed here while
    // the document that it works on still exists.
    palette->closeWindow(true);
    desk.run();
}

TEST_F(Frames, TheLayoutPartsViewTakesThePressesAndKeysOfTheUser) {
    ClassEditorFrame& frame = open(document(kPeople, "people"));
    command(frame, kShowLayout);
    ReportLayoutView& view = frame.layoutPart()->view();
    // Turns a point of the view into one of the desk in two steps: first into its window's client
    // area, then from there to the desk. The casts are needed because braces do not let an int
    // narrow to int16_t.
    const auto at = [&](int x, int y) {
        return view.nativeWindow()->toMainClient(view.clientPoint({static_cast<int16_t>(x), static_cast<int16_t>(y)}));
    };
    hand.click(frame, static_cast<int32_t>(DesignTool::Label));
    // The press on the tool button and the one in the view must not join into a double click, so a
    // second passes between them. The same holds for the press that ends the typing.
    desk.clock.advance(1000);
    desk.click(at(300, 60));
    desk.run();
    ASSERT_NE(view.inPlaceEditor(), nullptr) << "the press reached the view";
    // The editor in the view must not become the front window. If it did, the frame would lose its
    // place in front and with it the menus on the bar.
    EXPECT_EQ(frontWindow(), frame.nativeWindow()) << "the keys stay the frame's";
    desk.type("Hi");
    desk.run();
    desk.clock.advance(1000);
    // A press elsewhere in the view ends the editing in place, which is what stores the label.
    // Only after it can the report class hold the text.
    desk.click(at(400, 150));
    desk.run();
    ItemList items(frame.document(), frame.reportClass(), true);
    bool found = false;
    while (items.nextItem(false)) found = found || (items.isKind16() && items.getItemText().view() == "Hi");
    EXPECT_TRUE(found) << "the label typed in the view";
}

TEST_F(Frames, TheViewsStepRoundForwardsAndWithShiftBackwards) {
    ClassEditorFrame& frame = open(document(kPeople, "people"));
    // Starting from the query, the steps lead to the layout, back to the query, and backwards from
    // the first view round to the last.
    command(frame, kNextView);
    EXPECT_EQ(frame.currentView(), kLayout);
    EXPECT_TRUE(frame.layoutPart()->isShown());
    EXPECT_FALSE(frame.queryPart()->isShown());
    command(frame, kNextView, 1);
    EXPECT_EQ(frame.currentView(), kQuery);
    command(frame, kNextView, 1);
    EXPECT_EQ(frame.currentView(), kOutput) << "backwards from the query comes the output";
}

TEST_F(Frames, TheReportRunsIntoTheOutputViewOnceAndAgainOnlyWhenAsked) {
    auto copy = document(kPeople, "people");
    addPeople();
    addQuery(*copy);
    ClassEditorFrame& frame = open(std::move(copy));
    // The frame must count as unchanged here, or the later check that running changes nothing
    // would have no meaning.
    ASSERT_FALSE(frame.isChanged());
    EXPECT_FALSE(frame.outputPart()->reportIsCurrent()) << "before the first run";
    shoot("frame-query");
    command(frame, kShowLayout);
    shoot("frame-layout");

    command(frame, kRunToOutput);
    EXPECT_EQ(frame.currentView(), kOutput);
    ReportWindow* shown = frame.outputPart()->report();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->job(), nullptr);
    // The numbering starts at p01, so a p00 would be a record that nobody wrote. The loop then
    // asks for each name from p01 to p25.
    EXPECT_EQ(spooledText(*shown->job()).find("p00"), std::string::npos);
    for (int n = 1; n <= kPeopleCount; ++n)
        EXPECT_NE(spooledText(*shown->job()).find(fmt::format("p{:02}", n)), std::string::npos) << n;
    EXPECT_TRUE(frame.outputPart()->reportIsCurrent());
    EXPECT_FALSE(frame.isChanged()) << "running is no change";
    MenuRef views;
    ASSERT_TRUE(views.find(ClassEditorFrame::kViewMenu));
    EXPECT_NE(views.installKey(), 0) << "the frame keeps its menus on the bar while its report shows";
    views.release();
    // Its frame, caption and all.
    const ScreenRect report = shown->nativeWindow()->getRect();
    for (const int32_t button : {kFirstButton, kFirstButton + 1, kFirstButton + 2}) {
        const ScreenObject* view = frame.outputPart()->findChild(button);
        ASSERT_NE(view, nullptr);
        const ScreenRect rect = view->visibleRect();
        // The buttons' rectangle is in the frame's coordinates and the report's is in those of the
        // desk, so the lower corner is converted before they are compared. Downwards is larger: a
        // corner at or above the report's top leaves the button uncovered.
        const ScreenPoint corner = frame.nativeWindow()->toMainClient({rect.left, rect.bottom});
        EXPECT_LE(corner.y, report.top) << "the report's window leaves the view buttons in sight";
    }

    shoot("frame-output");
    // The serial tells one window from another even if a new one should land at the address of the
    // old. An equal serial means the same window, a larger one a window made later.
    const uint32_t firstRun = shown->nativeWindow()->serial();
    // Leaving the output and coming back must not make the report out of date, as nothing in the
    // document was changed in between.
    command(frame, kShowQuery);
    command(frame, kRunToOutput);
    ASSERT_NE(frame.outputPart()->report(), nullptr);
    EXPECT_EQ(frame.outputPart()->report()->nativeWindow()->serial(), firstRun) << "a current report only shows";
    command(frame, kRunAgainToOutput);
    ASSERT_NE(frame.outputPart()->report(), nullptr);
    EXPECT_GT(frame.outputPart()->report()->nativeWindow()->serial(), firstRun);
}

TEST_F(Frames, WithoutADataFileTheRunWaitsForCommand52) {
    auto copy = document(kPeople, "people");
    addQuery(*copy);
    // The data file goes before the frame opens, and the handle is cleared with it, so the frame
    // never sees one that is open.
    closeDataFile(*application.handle);
    application.handle = nullptr;
    ClassEditorFrame& frame = open(std::move(copy));
    // The command goes to the frame directly and not through the helper, since that one runs the
    // desk and would carry out the very event that the test wants to find waiting.
    frame.doCommand(kRunToOutput, 0, 0);
    EventQueue& queue = mainEventQueue();
    ASSERT_NE(queue.first(), nullptr);
    EXPECT_EQ(queue.first()->tellCommand(), 52) << "the data file opens first";
    EXPECT_EQ(frame.currentView(), kQuery) << "nothing ran";
    // The second case starts from an empty queue, so that the events counted below are its own.
    queue.clear();
    EXPECT_EQ(runEditorCommand(editor_application::kPrintDocumentAsking, false), 0);
    ASSERT_NE(queue.first(), nullptr);
    EXPECT_EQ(queue.first()->tellCommand(), 52) << "a document file prints once a data file is open";
    // Command 52 stands first and one more event waits behind it. The order matters, because the
    // data file has to be open before anything can be printed.
    EXPECT_EQ(queue.size(), 2u);
    queue.clear();
}

TEST_F(Frames, SavingAnUntitledDocumentAsksForItsFileAndTheSavedFileHoldsTheClasses) {
    auto untitled = std::make_unique<TempLibraryFile>(dataClient());
    ASSERT_EQ(untitled->createUntitled(1), DataFileError::None);
    ClassEditorFrame& frame = open(std::move(untitled));
    const auto saved = folder / "saved.lbs";
    ::setenv("QUELVANE_FILE_CHOICES", (saved.string() + "\n").c_str(), 1);
    // Saving an untitled document asks for a file, and the dialog takes its answer from the
    // environment variable set just before. It is removed right after, so that no later dialog in
    // the same process picks up this path.
    command(frame, kSave);
    ::unsetenv("QUELVANE_FILE_CHOICES");
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(frame.document().isUntitled());
    EXPECT_FALSE(frame.isChanged());

    // The file is read through a second library object, so the classes must really have reached
    // the disk and not only the document in memory.
    LibraryFile reread(dataClient());
    ASSERT_EQ(reread.open(saved.string(), {}, {}), DataFileError::None);
    EXPECT_TRUE(reread.findClass("#QUERY", TempLibraryFile::kEveryClass));
    EXPECT_TRUE(reread.findClass("#REPORT", TempLibraryFile::kEveryClass));
    (void)reread.close();
}

TEST_F(Frames, TheDocumentSettingsShowTheLabelValuesOnlyForLabelsAndWriteOnlyWhenAccepted) {
    // With metric off the boxes take inches, and the settings keep them in thousandths: 0.5 is
    // stored as 500 and 2 as 2000.
    pardo::settings().metric = false;
    {
        ClassEditorFrame& frame = open(document(kPeople, "plain"));
        command(frame, kDocumentSettings);
        DocumentSettingsWindow* window = settingsWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->findChild(DocumentSettingsWindow::kLabelsAcross, true)->isShown());
        EXPECT_FALSE(window->findChild(DocumentSettingsWindow::kLabelHeight, true)->isShown());
        EXPECT_TRUE(window->findChild(DocumentSettingsWindow::kLeftMargin, true)->isShown());
        EXPECT_EQ(window->labelHeight(), 0) << "no labels, no height of 1500";
        type(*window, DocumentSettingsWindow::kLeftMargin, "0.75");
        hand.cancel();
        // The report class is read again: the 0.75 typed above would be 750 here if the window
        // wrote before it was accepted.
        EXPECT_EQ(reportSettings(frame).lengths[0], 0) << "cancelled";
        // The first frame closes before the second case begins, so that the settings window found
        // there can only be the second frame's.
        frame.nativeWindow()->closeWindow(true);
    }
    auto copy = document(kPeople, "labels");
    setLabels(*copy);
    ClassEditorFrame& frame = open(std::move(copy));
    ReportSettings before = reportSettings(frame);
    // This flag is not among the values that the window shows. It is written before the window
    // opens and looked for after accepting, to show that the window leaves the sort levels as they
    // were.
    before.sortFields[0].flags[1] = true;
    ItemList(frame.document(), frame.reportClass(), true).writeClassSettings(before);
    command(frame, kDocumentSettings);
    DocumentSettingsWindow* window = settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->findChild(DocumentSettingsWindow::kLabelsAcross, true)->isShown());
    EXPECT_EQ(window->labelHeight(), DocumentSettingsWindow::kPlainLabelHeight);
    shoot("document-settings");
    // One value below the range, one above it and one that is no number. After each, the window's
    // copy must still hold the number that it started with.
    for (const std::string_view refused : {"0", "7", "x"}) {
        type(*window, DocumentSettingsWindow::kLabelsAcross, refused);
        EXPECT_EQ(window->settingsCopy().number7, before.number7) << refused;
    }
    type(*window, DocumentSettingsWindow::kLabelsAcross, "3");
    type(*window, DocumentSettingsWindow::kLabelHeight, "2");
    EXPECT_EQ(window->labelHeight(), 2000);
    // 30.01 inches would be 30010, just over the limit of 30000. The margin stays at 0 until a
    // value that fits is typed.
    type(*window, DocumentSettingsWindow::kLeftMargin, "30.01");
    EXPECT_EQ(window->settingsCopy().lengths[0], 0) << "beyond 30 inches";
    type(*window, DocumentSettingsWindow::kLeftMargin, "0.5");
    hand.accept();
    // The window is looked up again after accepting, as the old pointer may lead nowhere by now.
    // Null is the expected answer.
    window = settingsWindow();
    const ReportSettings after = reportSettings(frame);
    EXPECT_EQ(after.number7, 3);
    EXPECT_EQ(after.lengths[0], 500);
    EXPECT_TRUE(after.flag6) << "the layout's labels";
    EXPECT_TRUE(after.sortFields[0].flags[1]) << "the sort levels are not the window's";
    EXPECT_EQ(window, nullptr);
}

/// A layout with a record section and the totals, and a report that has lost its record section.
constexpr std::string_view kTotalled =
    "class 1 People\n"
    "    field name (Character 10)\n"
    "class 3 #REPORT\n"
    "    item 0 1 0 -1 1000 data People.name\n"
    "    item 32 2 0 -1 30000 section 14 0 0 0 0\n"
    "class 3 #LAYOUT\n"
    "    item 32 0 0 -1 30000 section 2 0 0 0 0\n"
    "    item 0 1 500 -1 1000 data People.name\n"
    "    item 32 2 0 -1 30000 section 12 0 0 0 0\n";

TEST_F(Frames, TheSpacingAndTotalsOnlyFollowTheLayoutsSectionsAndALabelHeightIsTypedOnlyWhereItIsKept) {
    // The layout here has the record section and the totals, while the report has only its section
    // 14. What the window shows can therefore be told apart: the spacing and totals boxes can only
    // come from the layout.
    auto copy = document(kTotalled, "totalled");
    setLabels(*copy);
    {
        // The layout spaces its records (option 35 of the record section).
        ItemList layout(*copy, copy->findClass("#LAYOUT", TempLibraryFile::kEveryClass)->number, true);
        while (layout.nextItem(false))
            if (layout.isKind32() && layout.getItemColumn(item_column::kSectionKind) == 2) {
                std::array<uint32_t, 2> options = layout.getItemOptions();
                // The options are two words of 32 bits, with numbers from 32 on in the second.
                // Option 35 is bit 3 there, a mask of 8. It is added to the options that were
                // read, so those already set survive.
                options[1] |= 1u << (35 - 32);
                layout.setItemOptions(options);
            }
    }
    ClassEditorFrame& frame = open(std::move(copy));
    command(frame, kDocumentSettings);
    DocumentSettingsWindow* window = settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->findChild(DocumentSettingsWindow::kSpacing, true)->isShown());
    EXPECT_TRUE(window->findChild(DocumentSettingsWindow::kRepeat, true)->isShown());
    EXPECT_TRUE(window->findChild(DocumentSettingsWindow::kLabelHeight, true)->isShown());
    // The box is shown because the layout prints labels, but it cannot be typed in, because this
    // report lacks the record section.
    EXPECT_TRUE(window->findChild(DocumentSettingsWindow::kLabelHeight, true)->isDisabled())
        << "the report has nowhere to keep a label height";
    hand.cancel();
}

TEST_F(Frames, ALabelHeightStaysWithTheReportThroughSavingReopeningAndGeneratingItAgain) {
    pardo::settings().metric = false;
    auto copy = document(kPeople, "labelled");
    setLabels(*copy);
    // The path is kept now, since the copy is moved into the frame below and the document is
    // opened from this file again at the end.
    const std::filesystem::path file = copy->sourcePath();
    {
        ClassEditorFrame& frame = open(std::move(copy));
        command(frame, kDocumentSettings);
        DocumentSettingsWindow* window = settingsWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(window->findChild(DocumentSettingsWindow::kLabelHeight, true)->isDisabled());
        // 2.25 inches is 2250 in the settings. The same number must come back after each of the
        // steps that follow.
        type(*window, DocumentSettingsWindow::kLabelHeight, "2.25");
        hand.accept();
        EXPECT_EQ(readReportLayoutSettings(frame.document(), frame.reportClass()).labelHeight, 2250);
        // Generating the report again replaces what it was made of before, and this is where a
        // height kept only in the old items would be lost.
        frame.regenerateReport();
        EXPECT_EQ(readReportLayoutSettings(frame.document(), frame.reportClass()).labelHeight, 2250)
            << "the report made again from its layout";
        {
            // The record section edited in the layout, as its properties store it: spaced records.
            ItemList items(frame.document(), frame.reportClass(), true);
            // The body is empty on purpose: the loop stops with the list standing on the record
            // section, section kind 2, which the calls after it describe and store. nextItem comes
            // first, so the end of the list also ends the loop.
            while (items.nextItem(false) &&
                   !(items.isKind32() && items.getItemColumn(item_column::kSectionKind) == 2)) {
            }
            ItemDescriptor marker;
            // The whole item is taken into a descriptor, changed by one option and stored back.
            // The height has to survive this round trip along with the rest of the section.
            items.describeItem(marker, true);
            constexpr int kRecordSpacing = 35;
            marker.options.add(kRecordSpacing);
            (void)items.storeItemDescriptor(marker, false);
        }
        EXPECT_EQ(readReportLayoutSettings(frame.document(), frame.reportClass()).labelHeight, 2250)
            << "the record section edited in the layout";
        EXPECT_TRUE(frame.isChanged());
        // The working copy is saved to its own file before the frame closes. The second half opens
        // that file anew, so the height can come only from the disk.
        command(frame, kSave);
        frame.nativeWindow()->closeWindow(true);
        desk.run();
    }
    auto reopened = std::make_unique<TempLibraryFile>(dataClient());
    ASSERT_EQ(reopened->openCopy(file), DataFileError::None);
    ClassEditorFrame& frame = open(std::move(reopened));
    command(frame, kDocumentSettings);
    DocumentSettingsWindow* window = settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->labelHeight(), 2250);
    // The number is turned back into the text that was typed: 2250 shows as 2.25.
    EXPECT_EQ(window->findChild(DocumentSettingsWindow::kLabelHeight, true)->text(), "2.25");
    hand.cancel();
}

TEST_F(Frames, ADocumentFilePrintsWhereTheDestinationWindowSendsItAndClosedWithoutAChoiceNothingIsLeft) {
    auto copy = document(kPeople, "people");
    addPeople();
    addQuery(*copy);
    const auto saved = folder / "printed.lbs";
    const auto query = copy->findClass("#QUERY", TempLibraryFile::kEveryClass);
    ASSERT_TRUE(query);
    ASSERT_EQ(copy->writeClassData(query->number, std::nullopt), DataFileError::None);
    ASSERT_EQ(copy->saveTo(saved), DataFileError::None);
    (void)copy->close();
    const auto destination = [] {
        // The window is looked up at each call instead of once, because it comes and goes three
        // times in this test. Null means that none is open.
        NativeWindow* native = findWindowById(DestinationWindow::kWindowId);
        return native ? dynamic_cast<DestinationWindow*>(native->windowObject()) : nullptr;
    };
    // Opening a document file only starts the work, and the rest comes as events. The desk is run
    // first, then the main queue is emptied until nothing is left that can run.
    const auto settle = [this] {
        desk.run();
        while (mainEventQueue().runOne()) {
        }
    };

    ASSERT_EQ(openReportDocumentFile(editor_application::kPrintDocumentAsking, saved.string()), 0);
    settle();
    ASSERT_NE(destination(), nullptr);
    ::setenv("QUELVANE_FILE_CHOICES", (printPath.string() + "\n").c_str(), 1);
    // Printing to a file asks for its name. The answer is the path in the environment variable,
    // which is there only while this choice is being carried out.
    hand.click(*destination(), DestinationWindow::kFile);
    settle();
    ::unsetenv("QUELVANE_FILE_CHOICES");
    EXPECT_EQ(destination(), nullptr);
    const std::vector<std::string> lines = printedLines();
    // The report prints one line for each person and nothing else, so the number of lines equals
    // the number of records.
    ASSERT_EQ(lines.size(), static_cast<size_t>(kPeopleCount));
    EXPECT_NE(lines.front().find("p01"), std::string::npos);

    ASSERT_EQ(openReportDocumentFile(editor_application::kPrintDocumentAsking, saved.string()), 0);
    settle();
    ASSERT_NE(destination(), nullptr);
    hand.click(*destination(), DestinationWindow::kClipboard);
    settle();
    ASSERT_FALSE(host.clipboard.empty());
    EXPECT_NE(host.clipboard.back().find("p25"), std::string::npos);

    ASSERT_EQ(openReportDocumentFile(editor_application::kPrintDocumentAsking, saved.string()), 0);
    settle();
    ASSERT_NE(destination(), nullptr);
    // Closing the window without choosing is the third way out. Nothing may remain of the print
    // that was begun, neither a job nor a frame.
    destination()->nativeWindow()->closeWindow(false);
    settle();
    EXPECT_EQ(output.jobs().size(), 0u) << "no print job left";
    EXPECT_TRUE(frames().empty()) << "a printed file opens no frame";
}

TEST_F(Frames, APaneServesTheQueryItWasOpenedForLastAndThePaneOfAnotherCloses) {
    ClassEditorFrame& first = open(document(kPeople, "first"));
    ClassEditorFrame& second = open(document(kPeople, "second"));
    // This lambda hides the fixture's helper of the same name. It sends the number to the line
    // editor of the frame's query, where the commands for the panes live, and not to the frame.
    const auto command = [&](ClassEditorFrame& frame, int32_t number) {
        frame.queryPart()->editor().doCommand(number);
        desk.run();
    };
    command(first, SearchLineEditor::kAddFields);
    auto* pane = BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId);
    ASSERT_NE(pane, nullptr);
    // The handle shows whether the first pane is really gone. Comparing pointers would not do, as
    // the new pane might be made at the same address.
    const Handle<ScreenObject> firstPane = handleOf(pane);
    command(first, SearchLineEditor::kAddFields);
    EXPECT_EQ(BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId), pane) << "the same query's pane stays";
    command(second, SearchLineEditor::kAddFields);
    pane = BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(firstPane.get(), nullptr) << "the first query's pane closed";
    EXPECT_EQ(pane->queryPart(), second.queryPart());
    // The field is selected before Add is pressed. Neither document was given rows beforehand, so
    // the one line counted in the second query is the one added here, and the first must still
    // have none.
    hand.clickLine(pane->fields(), 1);
    hand.click(*pane, AddFieldsPane::kAdd);
    EXPECT_EQ(second.queryPart()->editor().list().lineCount(), 1) << "the field went to the second document";
    EXPECT_EQ(first.queryPart()->editor().list().lineCount(), 0);
    // Both forms share one window number, so the pane is looked up again and asked for its form.
    command(second, SearchLineEditor::kChangeField);
    pane = BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->form(), AddFieldsPane::Form::Row) << "the row form in place of the add form";

    command(first, SearchLineEditor::kVariablesPane);
    command(second, SearchLineEditor::kVariablesPane);
    auto* variables = BuiltInWindow::find<VariablesPane>(VariablesPane::kWindowId);
    ASSERT_NE(variables, nullptr);
    EXPECT_EQ(variables->queryPart(), second.queryPart());

    command(first, SearchLineEditor::kSettingsNumber);
    command(second, SearchLineEditor::kSettingsNumber);
    auto* limit = BuiltInWindow::find<RowLimitPane>(RowLimitPane::kWindowId);
    ASSERT_NE(limit, nullptr);
    // This pane is checked by the library that it works on, and the address must be that of the
    // second frame's document.
    EXPECT_EQ(limit->library(), &second.document());
}

TEST_F(Frames, TheRowLimitIsAWholeNumberUpToAHundredMillionWrittenWhenAccepted) {
    auto copy = document(kPeople, "people");
    addQuery(*copy);
    ClassEditorFrame& frame = open(std::move(copy));
    frame.queryPart()->editor().doCommand(SearchLineEditor::kSettingsNumber);
    desk.run();
    auto* pane = BuiltInWindow::find<RowLimitPane>(RowLimitPane::kWindowId);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->findChild(RowLimitPane::kLimit, true)->text(), "100000") << "without a limit stored";
    shoot("row-limit");
    // The values just outside the range on both sides and a word. Each leaves the limit at its
    // default.
    for (const std::string_view refused : {"0", "100000001", "ten"}) {
        type(*pane, RowLimitPane::kLimit, refused);
        EXPECT_EQ(pane->rowLimit(), RowLimitPane::kDefaultLimit) << refused;
    }
    // Both ends of the range are accepted. 250 comes last because the value standing in the box
    // when the pane is accepted is the one written.
    for (const std::string_view accepted : {"1", "100000000", "250"}) {
        type(*pane, RowLimitPane::kLimit, accepted);
        EXPECT_EQ(std::to_string(pane->rowLimit()), accepted);
    }
    hand.accept();
    EXPECT_EQ(BuiltInWindow::find<RowLimitPane>(RowLimitPane::kWindowId), nullptr);
    EXPECT_EQ(RowTableSource(frame.document(), frame.queryClass()).readSettings().number, 250);
}

TEST_F(Frames, TheQueryOfADocumentBoundToAnSqlSessionKeepsItsCalculationsAsText) {
    for (const bool sql : {false, true}) {
        auto copy = document(kPeople, sql ? "bound" : "unbound");
        addQuery(*copy);
        // The mode is set while the test still holds the copy, so the editor finds it when the
        // frame is opened.
        if (sql) copy->setSqlMode(true, "people");
        ClassEditorFrame& frame = open(std::move(copy));
        SearchLineEditor& editor = frame.queryPart()->editor();
        EXPECT_EQ(editor.usesTextCalculations(), sql);
        editor.selectLine(1);
        editor.calculationField().setText("name = 'p01'", false);
        // Setting the text only fills the field. This call takes it into the current row, and here
        // the two modes part: as tokens without a session, as text with one.
        editor.storeField();
        {
            // The row is read from the class itself. In SQL mode the token calculation must be of
            // the kind None, which shows that the text was not turned into tokens as well.
            RowTableSource table(frame.document(), frame.queryClass());
            table.setCurrentRow(1);
            EXPECT_EQ(table.calculation().kind, sql ? CalculationKind::None : CalculationKind::Tokens) << sql;
        }
        frame.nativeWindow()->closeWindow(true);
        desk.run();
    }
}

TEST_F(Frames, TheOperatorButtonDropsItsMenuBelowItAndTheOperatorChosenGoesIntoTheRowsCalculation) {
    auto copy = document(kPeople, "people");
    addQuery(*copy);
    ClassEditorFrame& frame = open(std::move(copy));
    QueryPart& part = *frame.queryPart();
    auto* button = dynamic_cast<QueryMenuButton*>(part.findChild(SearchLineEditor::kOperatorPane));
    ASSERT_NE(button, nullptr);
    SearchLineEditor& editor = part.editor();
    editor.selectLine(1);
    TextField& field = editor.calculationField();
    field.setText("age ", false);
    // The caret goes behind the four characters of the text, so it is plain where the operator
    // must appear.
    field.setSelection(4, 4);
    {
        MenuRef menu;
        // The menu is built here without being dropped, only to look at its items. It is released
        // at the end of the block, so the press below works with a menu of its own.
        ASSERT_TRUE(part.prepareMenu(SearchLineEditor::kOperatorPane, menu));
        EXPECT_EQ(menu.itemCount(), 15) << "one item for each operator the menu inserts";
        EXPECT_EQ(menu.getItemText(7507), "+");
        menu.release();
    }
    // The seventh item of the menu that the press drops inserts the plus.
    constexpr int kPlusItem = 7;
    // Seven Downs and Enter choose the plus. What goes in is the sign with a blank after it: \"age
    // \" becomes \"age + \".
    pressMenuButton(part, SearchLineEditor::kOperatorPane, toItem(kPlusItem));
    EXPECT_EQ(field.text(), "age + ") << "the operator went in where the caret was";
    EXPECT_FALSE(button->isPressedLook()) << "the button looks as usual once its menu is gone";
    pressMenuButton(part, SearchLineEditor::kOperatorPane, {VirtualKey::Escape});
    EXPECT_EQ(field.text(), "age + ") << "nothing chosen, nothing inserted";

    editor.selectLine(0);
    EXPECT_TRUE(button->isDisabled()) << "without a row to edit the button drops nothing";
}

TEST_F(Frames, TheRowsEntryFieldMovesBetweenTheRowsAndTheRestoringButtonPutsBackWhatWasTypedOver) {
    auto copy = document(kPeople, "people");
    addQuery(*copy);
    ClassEditorFrame& frame = open(std::move(copy));
    QueryPart& part = *frame.queryPart();
    SearchLineEditor& editor = part.editor();
    auto* field = dynamic_cast<QueryTextField*>(&editor.calculationField());
    ASSERT_NE(field, nullptr) << "the query's own entry field";
    // Keys typed on a row of the list go into the entry field, over the row's text.
    const auto typeOver = [&](char character) {
        // The click gives the list the focus, and the typed character then arrives there first. It
        // is the list that passes it on to the entry field.
        hand.clickLine(editor.list(), editor.currentLine());
        desk.type(std::string(1, character));
        desk.run();
    };
    const auto calculationOf = [&](int row) {
        // Reads the calculation that is stored for the row and turns its tokens back into text.
        // This tells what was kept in the class, which can differ from what the field shows. The
        // text is copied while the temporary that owns it still exists.
        RowTableSource rows(frame.document(), frame.queryClass());
        rows.setCurrentRow(row);
        return std::string(calculationText().detokenizeText(rows.classScope(), rows.calculation()).text());
    };

    editor.selectLine(1);
    typeOver('1');
    EXPECT_TRUE(field->holdsCopy()) << "typing over the row began an edit that keeps the text";
    EXPECT_EQ(field->text(), "1");
    // The first of two ways out of the edit: the button puts the old, empty text back and drops
    // the copy. The edit after it is kept by moving to another row.
    hand.click(part, SearchLineEditor::kRestoreAndReturn);
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->holdsCopy());
    EXPECT_EQ(calculationOf(1), "") << "nothing typed was kept";

    typeOver('2');
    // The press puts the focus into the entry field, so that Down is handled there as a step to
    // the next row and not by the list.
    hand.click(part, SearchLineEditor::kCalculation);
    hand.tap(VirtualKey::Down);
    EXPECT_EQ(editor.currentLine(), 2) << "Down moved to the next row";
    EXPECT_EQ(calculationOf(1), "2") << "the row left kept what was typed";
    // The query has two rows, so a Down on the second must neither wrap round nor leave the field
    // without a row.
    hand.tap(VirtualKey::Down);
    EXPECT_EQ(editor.currentLine(), 2) << "no row below the last";
    hand.tap(VirtualKey::Up);
    EXPECT_EQ(editor.currentLine(), 1);
    EXPECT_EQ(field->text(), "2");
    EXPECT_EQ(field->editor().selectionEnd(), 0u) << "the row's text shows from its start";
    hand.accept();
    EXPECT_EQ(currentField(), &editor.list()) << "Return went back to the rows";
}

TEST_F(Frames, TheRowsGapIsWhereAddedRowsGoAndTheKeysInTheRowsEditTheCurrentOne) {
    auto copy = document(kPeople, "people");
    addQuery(*copy);
    ClassEditorFrame& frame = open(std::move(copy));
    SearchLineEditor& editor = frame.queryPart()->editor();
    auto* rows = dynamic_cast<QueryRowsList*>(&editor.list());
    ASSERT_NE(rows, nullptr) << "the query's own rows list";
    ASSERT_EQ(rows->lineCount(), 2);

    // A gap is numbered by the row below it: gap 2 lies between the first row and the second.
    rows->setGap(2);
    EXPECT_EQ(editor.markerRow(), 2) << "a row added now goes above the second";
    // The first toggle takes the rows away and the second brings them back. The gap is forgotten
    // on the way and has to be set again.
    editor.doCommand(SearchLineEditor::kToggleFlat);
    EXPECT_EQ(rows->gap(), QueryRowsList::kNoGap) << "the rows shown again have no gap";
    editor.doCommand(SearchLineEditor::kToggleFlat);
    rows->setGap(2);
    // Gap 3 lies below the last of the two rows. The marker row then goes from 2 to 0, which means
    // that a new row is added at the end.
    rows->setGap(3);
    EXPECT_EQ(editor.markerRow(), 0) << "below the last row: at the end";
    // The keys reach the rows while they have the focus, which a press on them would take with the gap.
    setCurrentField(rows);
    hand.tap(VirtualKey::Up);
    EXPECT_EQ(rows->gap(), QueryRowsList::kNoGap);
    EXPECT_EQ(editor.currentLine(), 2) << "Up from the gap below the last row chose the last";

    const ScreenRect lines = rows->getContentRect();
    // The point is half a line down from the top of the content, well inside the first row. Nearer
    // to the edge between two rows the press could be taken for the gap.
    const ScreenPoint onFirst{lines.left + 20, lines.top + rows->lineHeight() / 2};
    desk.click(rows->nativeWindow()->toMainClient(onFirst));
    desk.run();
    EXPECT_EQ(editor.currentLine(), 1) << "a press inside the first row chose it";

    hand.type("7");
    auto& field = dynamic_cast<QueryTextField&>(editor.calculationField());
    EXPECT_EQ(field.text(), "7") << "a character typed in the rows types over the current row";
    EXPECT_TRUE(field.holdsCopy());
    // Typing moved the focus to the entry field. The click brings it back to the rows, where
    // Return has to be pressed to start the edit.
    hand.clickLine(*rows, editor.currentLine());
    ASSERT_EQ(currentField(), rows);
    hand.accept();
    EXPECT_EQ(currentField(), &field) << "Return in the rows edits the current row";

    const ScreenPoint onHeading = rows->nativeWindow()->toMainClient({lines.left + 20, lines.top - 2});
    // The two presses follow each other without the clock moving or the desk running between them,
    // so they count as a double click. The point is two pixels above the rows, on the heading.
    for (int press = 0; press < 2; ++press) {
        desk.press(onHeading);
        desk.release(onHeading);
    }
    desk.run();
    EXPECT_EQ(frame.currentView(), kLayout) << "a double click on the rows' heading showed the next view";
}

TEST_F(Frames, TheOperatorMenuIsTitledForSqlTextInADocumentBoundToASession) {
    auto copy = document(kPeople, "bound");
    addQuery(*copy);
    // The mode is set before the frame opens. The menu keeps its number of 7500 and differs from
    // the usual one in its title.
    copy->setSqlMode(true, "people");
    ClassEditorFrame& frame = open(std::move(copy));
    MenuRef menu;
    ASSERT_TRUE(frame.queryPart()->prepareMenu(SearchLineEditor::kOperatorPane, menu));
    EXPECT_EQ(menu.number(), 7500);
    EXPECT_EQ(menuTable().record(menu.index())->title, "SQL Operators");
    // The part prepares a menu only for the operator button. The lines menu belongs to the frame,
    // and asking the part for it must fail.
    EXPECT_FALSE(frame.queryPart()->prepareMenu(SearchLineEditor::kLineMenu, menu)) << "only the operator button";
    menu.release();
}

TEST_F(Frames, TheSearchClassWindowOpensTheSameDialogForTheNumberOfItsSettings) {
    auto copy = document(kPeople, "people");
    addQuery(*copy);
    const ClassNumber query = copy->findClass("#QUERY", ClassFilter{})->number;
    const SearchClassPanes panes;
    // No frame is opened here: the test keeps the copy and the window works on it directly. That
    // is why the window is closed at the end, before the copy goes out of scope.
    openSearchClassWindow(*copy, query, -1);
    desk.run();
    SearchClassWindow* window = SearchClassWindow::findFor(*copy, query);
    ASSERT_NE(window, nullptr);
    window->editor().doCommand(SearchLineEditor::kSettingsNumber);
    desk.run();
    auto* pane = BuiltInWindow::find<RowLimitPane>(RowLimitPane::kWindowId);
    ASSERT_NE(pane, nullptr);
    type(*pane, RowLimitPane::kLimit, "250");
    hand.accept();
    // The number is read from the query class after the pane was accepted, so it has been written
    // there and not only shown.
    EXPECT_EQ(RowTableSource(*copy, query).readSettings().number, 250);
    window->closeWindow();
    desk.run();
}

TEST_F(Frames, TheSearchClassWindowsPanesAddItsLibrarysFieldsAndVariables) {
    LibraryFile library(dataClient());
    const SearchClassPanes panes;
    const ClassNumber adults = openAdults(library);
    SearchClassWindow* window = SearchClassWindow::findFor(library, adults);
    ASSERT_NE(window, nullptr);
    SearchLineEditor& editor = window->editor();

    editor.doCommand(SearchLineEditor::kAddFields);
    desk.run();
    auto* adding = BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId);
    ASSERT_NE(adding, nullptr);
    ASSERT_EQ(adding->files().lineCount(), 1) << "the library's one file class";
    EXPECT_TRUE(adding->files().isLineSelected(1)) << "marked: the class lists it";
    ASSERT_EQ(adding->fields().lineCount(), 2);
    // The second field in the list is the age. Add and close does both at once, so the pane must
    // be gone right after it.
    hand.clickLine(adding->fields(), 2);
    hand.click(*adding, AddFieldsPane::kAddAndClose);
    EXPECT_EQ(BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId), nullptr);
    RowTableSource table(library, adults);
    ASSERT_EQ(table.lastUsedRow(false), 2);
    // The class had one line, the name. The age went in before it, so it is now row 1 and the name
    // has moved to row 2.
    table.setCurrentRow(1);
    EXPECT_EQ(table.getName().groupCode(), group);
    EXPECT_EQ(table.getName().itemNumber(), kAge) << "the field goes in before the current line";

    // With the marker after the last line a double click adds fields there.
    auto& lines = dynamic_cast<SearchLinesList&>(editor.list());
    // With two lines the marker goes to 3, one past the last. The double click lands on that empty
    // place and not on a line, so it opens the pane for adding.
    lines.setMarker(lines.lineCount() + 1);
    hand.doubleClickAt(kit::UserHand::lineOf(lines, lines.lineCount() + 1));
    adding = BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId);
    ASSERT_NE(adding, nullptr);
    hand.clickLine(adding->fields(), 1);
    hand.click(*adding, AddFieldsPane::kAddAndClose);
    // The third row is the name, which the class now holds twice. It stands last because the
    // marker, not the current line, decided its place.
    ASSERT_EQ(table.lastUsedRow(false), 3);
    table.setCurrentRow(3);
    EXPECT_EQ(table.getName().itemNumber(), kName) << "at the marker";

    editor.doCommand(SearchLineEditor::kVariablesPane);
    desk.run();
    auto* variables = BuiltInWindow::find<VariablesPane>(VariablesPane::kWindowId);
    ASSERT_NE(variables, nullptr);
    type(*variables, VariablesPane::kName, "least");
    shoot("search-class-variables");
    // The name is written into the class when the pane closes. The editor must hear of it too, as
    // its view of the variables is enabled only once there are some.
    hand.click(*variables, VariablesPane::kClose);
    EXPECT_EQ(RowTableSource(library, adults).classVariables().count(), 1);
    EXPECT_FALSE(window->findChild(SearchLineEditor::kVariablesView, true)->isDisabled())
        << "the editor heard that the class has variables now";
    window->closeWindow();
    desk.run();
}

TEST_F(Frames, TheSearchClassWindowsPanesCloseWithItAndItsClassKeepsWhatTheyChanged) {
    LibraryFile library(dataClient());
    const SearchClassPanes panes;
    const ClassNumber adults = openAdults(library);
    SearchClassWindow* window = SearchClassWindow::findFor(library, adults);
    ASSERT_NE(window, nullptr);
    window->editor().doCommand(SearchLineEditor::kAddFields);
    window->editor().doCommand(SearchLineEditor::kVariablesPane);
    desk.run();
    auto* variables = BuiltInWindow::find<VariablesPane>(VariablesPane::kWindowId);
    ASSERT_NE(variables, nullptr);
    ASSERT_NE(BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId), nullptr);
    // The pane is left open with the name typed and never closed by its own button, so what is
    // kept must be written as the window closes.
    type(*variables, VariablesPane::kName, "least");

    // Menu 600 is there while the window is in front: its close takes the panes with the window, and the class keeps
    // the variable that the pane named.
    window->nativeWindow()->bringToFront(true);
    desk.run();
    // The command is the number of the menu's close item added to the base of the class window's
    // commands.
    window->doCommand(ClassWindow::kClose + ClassWindow::kCommandBase, 0, 0);
    desk.run();
    EXPECT_EQ(SearchClassWindow::findFor(library, adults), nullptr);
    EXPECT_EQ(BuiltInWindow::find<AddFieldsPane>(AddFieldsPane::kWindowId), nullptr);
    EXPECT_EQ(BuiltInWindow::find<VariablesPane>(VariablesPane::kWindowId), nullptr);
    EXPECT_EQ(RowTableSource(library, adults).classVariables().count(), 1);
}

TEST_F(Frames, TheVariablesPaneNamesNewVariablesAndRefusesNamesThatClash) {
    auto copy = document(kPeople, "people");
    addQuery(*copy);
    ClassEditorFrame& frame = open(std::move(copy));
    frame.queryPart()->editor().doCommand(SearchLineEditor::kVariablesPane);
    desk.run();
    auto* pane = BuiltInWindow::find<VariablesPane>(VariablesPane::kWindowId);
    ASSERT_NE(pane, nullptr);
    // The cast to a reference throws if the control is not a list, so the test ends here instead
    // of going on with a wrong object.
    auto& list = dynamic_cast<ListField&>(*pane->findChild(VariablesPane::kVariables, true));
    ASSERT_EQ(list.lineCount(), 1) << "only the new-variable line";

    type(*pane, VariablesPane::kName, "total");
    ASSERT_EQ(list.lineCount(), 2) << "a fresh new-variable line below";
    EXPECT_EQ(list.lineText(1), "total");
    // A datum of 0 marks the line for a new variable, which stands for no variable yet. As soon as
    // it is given a name, another such line appears below it.
    EXPECT_EQ(list.getLineDatum(2), 0);
    ASSERT_EQ(pane->selectLine(2), 0);
    type(*pane, VariablesPane::kName, "count");
    EXPECT_EQ(pane->variables().count(), 2);
    shoot("variables");

    // The name is put into the box without leaving it, so it is checked only when another line is
    // selected. Selecting gives 0 if the pane may move on and a code if the name is refused; the
    // current line then stays the second, count.
    pane->findChild(VariablesPane::kName, true)->setText("TOTAL", false);
    EXPECT_EQ(pane->selectLine(1), VariablesPane::kNameTaken);
    pane->findChild(VariablesPane::kName, true)->setText("", false);
    EXPECT_EQ(pane->selectLine(1), VariablesPane::kNameEmptied);
    // Case does not matter in the comparison, so TOTAL clashed with total. Count is the variable's
    // own name and may be written differently.
    pane->findChild(VariablesPane::kName, true)->setText("Count", false);
    EXPECT_EQ(pane->selectLine(1), 0) << "its own name in another case";

    // Whatever set the mark earlier is wiped out, so that finding it again can only be due to the
    // pane writing its variables.
    frame.setChanged(false);
    hand.click(*pane, VariablesPane::kClose);
    EXPECT_EQ(RowTableSource(frame.document(), frame.queryClass()).classVariables().count(), 2);
    EXPECT_TRUE(frame.isChanged()) << "written into the query class";
}

TEST_F(Frames, TheWindowListNumbersTheFramesFromTheFrontAndHoldsForty) {
    // One frame more than the list can hold: 41 are opened, and the check further down finds the
    // one left over.
    constexpr int kOpened = editor_application::kListed + 1;
    for (int n = 1; n <= kOpened; ++n) {
        auto untitled = std::make_unique<TempLibraryFile>(dataClient());
        ASSERT_EQ(untitled->createUntitled(static_cast<int16_t>(n)), DataFileError::None);
        (void)open(std::move(untitled));
    }
    MenuRef menu;
    menu.create(111, "Window");
    buildEditorWindowList(menu);
    // This is also 41, but for another reason: one separator and the forty frames that fit.
    EXPECT_EQ(menu.itemCount(), editor_application::kListed + 1) << "a separator and forty frames";
    ClassEditorFrame* front = nullptr;
    ASSERT_TRUE(nextEditorWindow(front));
    EXPECT_EQ(front->windowListCommand(), editor_application::kFirstListCommand);
    EXPECT_EQ(menu.getItemText(editor_application::kFirstListCommand), front->nativeWindow()->getTitle());
    int unlisted = 0;
    // A frame that is not in the list has 0 as its command. Each comparison adds 1 for such a
    // frame, and there must be exactly one.
    for (ClassEditorFrame* frame = nullptr; nextEditorWindow(frame);) unlisted += frame->windowListCommand() == 0;
    EXPECT_EQ(unlisted, 1);
    menu.release();
}

/// The items of the tools menu, which the frames' list follows.
constexpr int32_t kToolsMenuTexts = 23001;

/// Frames that close with their documents' save question answered as scripted.
class ClosingFrames : public Frames {
protected:
    /// Three frames over libraries of their own; the middle one's document is changed.
    void openThree() {
        // Each new frame comes to the front, so the order from the front is third, second, first.
        // Index 1 is the second one, with an unchanged frame before it and another behind it.
        for (const char* name : {"first", "second", "third"}) (void)open(document(kPeople, name));
        changed = frames()[1];
        changed->setChanged(true);
        // The name and path are copied, since the tests ask for them when the frame and its
        // document may already be closed.
        changedName = changed->document().displayName();
        changedFile = changed->document().sourcePath();
    }
    /// Whether the library file holds the query class that the frame made and saving would have written.
    bool savedWithQuery() {
        LibraryFile reread(dataClient());
        EXPECT_EQ(reread.open(changedFile.string(), {}, {}), DataFileError::None);
        const bool has = reread.findClass("#QUERY", TempLibraryFile::kEveryClass).has_value();
        (void)reread.close();
        return has;
    }

    // The alerts come before the scope that makes them current, so they outlive it. Both are gone
    // when the base class closes the frames that are left, and those closings get no scripted
    // answer.
    design_test::ScriptedAlerts alerts;
    Service<AlertPresenter>::Scope alertScope{alerts};
    ClassEditorFrame* changed = nullptr;
    std::string changedName;
    std::filesystem::path changedFile;
};

TEST_F(ClosingFrames, QuittingAsksOnlyOfTheChangedDocumentAndCancelStopsAtIt) {
    openThree();
    alerts.answers = {AlertChoice::Cancel};
    // The closing goes from the front: the third frame closes without a question, the second asks
    // and is told to cancel, and the first is never reached. Two frames are left.
    EXPECT_FALSE(closeEditorWindows(nullptr, nullptr));
    desk.run();
    ASSERT_EQ(alerts.texts.size(), 1U) << "the unchanged documents close without a question";
    EXPECT_NE(alerts.texts[0].find(changedName), std::string::npos);
    EXPECT_EQ(alerts.offered[0], AlertButtons::YesNoCancel);
    EXPECT_EQ(frames().size(), 2U) << "the frame in front of the changed one had closed already";
    ASSERT_EQ(frames()[0], changed) << "the changed frame stays, and those behind it";
    EXPECT_TRUE(changed->isChanged());
    EXPECT_FALSE(savedWithQuery());
}

TEST_F(ClosingFrames, QuittingWithYesSavesTheChangedDocumentAndWithNoLetsItGo) {
    for (const AlertChoice answer : {AlertChoice::Yes, AlertChoice::No}) {
        // The three libraries are made anew in each pass. The second one must find no query in the
        // file, although the first has saved one under the same name.
        openThree();
        alerts.answers = {answer};
        EXPECT_TRUE(closeEditorWindows(nullptr, nullptr));
        desk.run();
        EXPECT_TRUE(frames().empty());
        EXPECT_EQ(savedWithQuery(), answer == AlertChoice::Yes);
        // The texts of the question just asked are dropped, so the next pass starts without them.
        alerts.texts.clear();
    }
}

TEST_F(ClosingFrames, AnUntitledDocumentWhoseFileIsNotChosenKeepsItsFrame) {
    auto untitled = std::make_unique<TempLibraryFile>(dataClient());
    ASSERT_EQ(untitled->createUntitled(1), DataFileError::None);
    ClassEditorFrame& frame = open(std::move(untitled));
    frame.setChanged(true);
    // The answer is Yes, but no file choice has been set in the environment, so the file dialog
    // that follows gives none. Closing must then stop, or the user would lose the document.
    alerts.answers = {AlertChoice::Yes};
    EXPECT_FALSE(closeEditorWindows(nullptr, nullptr)) << "the file dialog was cancelled: nothing was saved";
    desk.run();
    EXPECT_EQ(frames().size(), 1U);
    EXPECT_TRUE(frame.isChanged());
}

TEST_F(ClosingFrames, AsTheLastLibraryClosesEveryFrameClosesAskingOnlyYesOrNo) {
    openThree();
    // Cancel is scripted although this question offers only Yes and No. It stands for an answer
    // that the event cannot obey, since the libraries are closing in any case.
    alerts.answers = {AlertChoice::Cancel};
    AppEvent lastClosed(AppEvents::kLastLibraryClosed, nullptr, {}, {});
    EventSlot slot;
    handleEditorAppEvent(lastClosed, slot);
    desk.run();
    EXPECT_TRUE(frames().empty()) << "no frame can stay open";
    ASSERT_EQ(alerts.offered.size(), 1U);
    EXPECT_EQ(alerts.offered[0], AlertButtons::YesNo);
    EXPECT_FALSE(savedWithQuery()) << "Cancel is not offered: the answer counts as No";
}

TEST_F(ClosingFrames, AFrameAskingAsItsWindowClosesOutlivesTheAlertThatItAsksIn) {
    openThree();
    // The alert's own dialog clears away the windows that are closing before it shows; unanswered, it saves.
    TemplateAlerts shown;
    // Closing with false lets the frame ask about its changes, while the fixture's teardown passes
    // true. The frame has to stay alive until the alert has its answer, because it still has to
    // save.
    changed->nativeWindow()->closeWindow(false);
    desk.run();
    EXPECT_EQ(frames().size(), 2U);
    EXPECT_TRUE(savedWithQuery());
}

TEST_F(ClosingFrames, TheToolsMenuListsTheFramesAndOffersToSaveAndRevertTheFrontDocument) {
    openThree();
    MenuRef tools;
    tools.create(menu::kDesign, "Tools");
    // Builds the menu as a whole each time: its fixed items first, then the list of frames behind
    // them. The list also sets the states of Save and Revert, so the fixed items must be there
    // before it.
    const auto build = [&] {
        tools.clearItems();
        tools.buildFromTexts(kToolsMenuTexts, false);
        buildEditorWindowList(tools);
    };
    build();
    ClassEditorFrame* front = frames()[0];
    EXPECT_EQ(tools.getItemText(editor_application::kFirstListCommand), front->nativeWindow()->getTitle());
    // The frame in front is the third, which is unchanged. The states belong to the document in
    // front, even though another one has changes.
    EXPECT_FALSE(tools.isItemEnabled(kSave)) << "an unchanged document has nothing to save";
    EXPECT_FALSE(tools.isItemEnabled(kRevert));
    changed->nativeWindow()->bringToFront(true);
    desk.run();
    // The states are set while the menu is being built. Without building it again it would still
    // show those of the frame that was in front before.
    build();
    EXPECT_TRUE(tools.isItemEnabled(kSave));
    EXPECT_TRUE(tools.isItemEnabled(kRevert));
    tools.release();
}

}  // namespace
}  // namespace pardo
