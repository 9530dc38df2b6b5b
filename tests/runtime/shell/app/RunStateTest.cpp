/*
 * Drives an Application with one open library through its events and checks the run state that
 * follows. The fixture creates a library file, opens it and puts PostedMethods in the method
 * engine's place, so a method that the application starts shows up as a number in the method
 * queue. Tests change the state or make event parameters current, run an event or a call, and read
 * the outcome with queued(), item() or the application's getters. The queues are reached through
 * functions and outlive a fixture, so they are cleared around the checks. Recorder classes,
 * registered for a scope, note what the application asks of its surroundings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "runtime/foundation/system/KeyCode.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/app/ApplicationMenus.h"
#include "runtime/shell/app/RuntimeHosts.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventParameters.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/UiEvent.h"
#include "tests/runtime/datafiles/support/DataFileTest.h"
#include "tests/runtime/desktop/kit/DeskKit.h"

namespace pardo {
namespace {

/// Stands in for the method engine: a posted method goes into the queue as a command event whose number says which
/// method it was (class times 100 plus the method number).
class PostedMethods final : public MethodEngineLink {
public:
    bool postMethod(LibraryFile& /*library*/, int32_t classNumber, int32_t methodNumber,
                    std::span<const Value> /*parameters*/) override {
        // Posting to the front puts the latest method at the head, so of two methods posted in a
        // row the second runs first.
        methodQueue().postFront(std::make_unique<MenuCommandEvent>(classNumber * kClassFactor + methodNumber));
        return true;
    }
    static constexpr int32_t kClassFactor = 100;
};

/// What the method queue holds, from its head: command numbers, or -17 for an event-parameters event.
std::vector<int32_t> queued() {
    std::vector<int32_t> result;
    // Follows the links without taking events out, so the queue can still be run or cleared after
    // it was read.
    for (const Event* event = methodQueue().first(); event; event = event->next())
        result.push_back(event->kind() == EventKind::EventParameters ? -17 : event->tellCommand());
    return result;
}

class RunState : public test::DataFileTest {
protected:
    RunState() {
        // The file must exist before the application can open it by path, so it is created and
        // closed here first.
        const std::string library = (folder / "RUN.lbs").native();
        LibraryFile file(dataClient());
        EXPECT_EQ(file.open(library, {}, {.create = true}), DataFileError::None);
        (void)file.close();
        EXPECT_EQ(app.openLibrary({.path = library}, &opened), 0);
        // Whatever the opening may have posted is dropped, so that each test starts from an empty
        // method queue.
        methodQueue().clear();
    }
    // The queue is no member of the fixture; events left in it would be seen by the next test.
    ~RunState() override { methodQueue().clear(); }

    // Runs one idle event directly instead of queueing it. A method that falls due is then found
    // in the method queue, because PostedMethods only posts it.
    void idle() {
        auto event = std::make_unique<AppEvent>(AppEventCode::Idle, nullptr, ScreenPoint{}, KeyCode{});
        Event::run(std::move(event));
    }

    /// Makes parameters of that kind and code current.
    void makeCurrent(int32_t kind, int32_t code, KeyCode key = {}) {
        EventParameters parameters;
        parameters.kind = kind;
        parameters.eventCode = code;
        parameters.detail = std::make_unique<UiEventStandIn>(key);
        app.setCurrentEventParameters(parameters);
    }

    // Reads a hash variable as a number. The read is checked with EXPECT because ASSERT cannot be
    // used in a function that returns a value; a failure names the item and the test goes on.
    int32_t item(int number) {
        Value value;
        EXPECT_TRUE(app.readHashVariable(opened, number, value)) << number;
        return value.getInt();
    }

    /// A detail event that gives a key, as a user-interface event does.
    class UiEventStandIn final : public Event {
    public:
        explicit UiEventStandIn(KeyCode key) : Event(EventKind::UserInterface), m_key(key) {}
        KeyCode keyState() const override { return m_key; }
        // Copies of event parameters own a detail of their own, so the clone has to carry the key
        // along.
        std::unique_ptr<Event> clone() const override { return std::make_unique<UiEventStandIn>(m_key); }

    protected:
        void perform(std::unique_ptr<Event>& /*self*/) override {}

    private:
        KeyCode m_key;
    };

    kit::Desk desk;
    Application app{folder.path()};
    RuntimeHosts hosts{app};
    PostedMethods methods;
    // Declared after methods: members are destroyed in reverse order, so the registration ends
    // before the object it refers to.
    Service<MethodEngineLink>::Scope methodsScope{methods};
    // Filled by the constructor and owned by the application. After a test closes the library,
    // this pointer must not be followed any more.
    OpenLibrary* opened = nullptr;
};

TEST_F(RunState, ATimerMethodRunsAtMostOncePerIntervalWhileNoWindowIsInFront) {
    ASSERT_TRUE(opened);
    // Class 3 and method 7 with an interval of 2 seconds; when it runs, the queue shows 3 * 100 +
    // 7 = 307.
    app.setTimerMethod({opened, 3, 7}, 2);
    EXPECT_TRUE(app.isPulseTimerRunning());
    idle();
    EXPECT_TRUE(methodQueue().isEmpty());  // the interval starts when the method is set

    desk.clock.advance(1990);  // 119 ticks
    idle();
    EXPECT_TRUE(methodQueue().isEmpty());
    // 1990 + 20 = 2010 ms, which is 120 whole ticks at 60 a second and so the full interval of 2
    // seconds.
    desk.clock.advance(20);
    idle();
    EXPECT_EQ(queued(), (std::vector<int32_t>{307}));
    methodQueue().clear();
    // The clock has not moved since the method was posted, so a second idle event must not post it
    // again.
    idle();
    EXPECT_TRUE(methodQueue().isEmpty());

    // The same method set again keeps its time stamp and only takes the new interval.
    app.setTimerMethod({opened, 3, 7}, 1);
    // One second is enough only under the new interval; with the old one of 2 seconds nothing
    // would be due yet.
    desk.clock.advance(1000);
    idle();
    EXPECT_EQ(queued(), (std::vector<int32_t>{307}));

    // Setting an empty method is the way to switch the timer off, and the pulse timer stops with
    // it.
    app.setTimerMethod({}, 0);
    EXPECT_FALSE(app.isPulseTimerRunning());
}

TEST_F(RunState, AFinishedEntryRunsTheRecordCommandThatItsResultStandsFor) {
    struct Case {
        int32_t result;
        std::vector<int32_t> commands;
    };
    // The result is the event code of the entry, and the list is the method queue from its head.
    // Result 5003 leaves 5002 ahead of 701, 5011 leaves 5010 alone, 5050 leaves command 0 ahead of
    // 701, and 1 leaves nothing.
    const Case cases[] = {
        {5003, {5002, 701}},
        {5011, {5010}},
        {5050, {0, 701}},
        {1, {}},
    };
    app.setModeFlag(false, false);
    for (const auto& [result, commands] : cases) {
        makeCurrent(3, result);
        app.finishDataEntry(false);
        EXPECT_EQ(queued(), commands) << result;
        EXPECT_EQ(app.currentEventParameters().kind, 0) << result;  // reset after the entry
        // Without this the commands of one case would still stand in the list that the next case
        // compares.
        methodQueue().clear();
    }
}

TEST_F(RunState, AFinishedEntryGivesTheEventBackOnlyWithACodeThatTheMethodsChanged) {
    app.setModeFlag(false, false);
    // The main queue is shared as well, and the first check below needs it to be empty beforehand.
    mainEventQueue().clear();
    // Built anew for each half of the test, since finishing the entry resets the current
    // parameters.
    const auto makeCurrentPress = [&] {
        EventParameters parameters;
        parameters.kind = 3;
        parameters.eventCode = 2001;  // a press on field 1
        auto press = std::make_unique<UiEvent>(kUiClassObject);
        press->setSubCode(kUiClickOn);
        parameters.detail = std::move(press);
        app.setCurrentEventParameters(parameters);
    };
    // The press had its handling as it came: given back as it was, it would be handled twice.
    makeCurrentPress();
    app.finishDataEntry(false);
    EXPECT_TRUE(mainEventQueue().isEmpty());

    // A method made it a move to the next field.
    makeCurrentPress();
    // Item 106 writes the current code, here 4, and leaves the arrival code 2001 as it was. That
    // difference makes the finished entry post a reply.
    ASSERT_TRUE(app.writeHashVariable(opened, 106, Value::ofInt(4)));
    app.finishDataEntry(false);
    // The cast gives null both for an empty queue and for an event of another type, so one
    // assertion covers both.
    const auto* reply = dynamic_cast<const UiEvent*>(mainEventQueue().first());
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->subCode(), kUiNextField);
    mainEventQueue().clear();
}

TEST_F(RunState, GroupHundredItemsReadTheCodeThatTheEventHadWhenItBecameCurrent) {
    makeCurrent(13, 5003, makeVirtualKeyCode(KeyNumber::Down, Modifiers{.shift = true}));
    EXPECT_EQ(item(141), 1);
    EXPECT_EQ(item(142), 0);
    EXPECT_EQ(item(128), 0);  // not a character key: empty
    // item() turns the value into a number, where an empty text and a zero look alike; the text
    // itself is read to tell them apart.
    Value character;
    ASSERT_TRUE(app.readHashVariable(opened, 128, character));
    EXPECT_TRUE(character.toText().view().empty());
    EXPECT_EQ(item(88), 1);
    EXPECT_EQ(item(89), 0);
    // Item 105 gives back the kind that was made current.
    EXPECT_EQ(item(105), 13);

    makeCurrent(1, 16002, makeCharKeyCode('q', {}));
    EXPECT_EQ(item(141), 1);
    EXPECT_EQ(item(69), 1);
    EXPECT_EQ(item(70), 1);
    EXPECT_EQ(item(71), 0);
    Value q;
    ASSERT_TRUE(app.readHashVariable(opened, 128, q));
    EXPECT_EQ(q.toText().view(), "q");

    makeCurrent(3, 4);
    EXPECT_EQ(item(75), 1);
    // The write reaches the current code only. Item 106 gives the new 10, while item 75 still
    // answers for the arrival code 4 and item 79 stays 0.
    ASSERT_TRUE(app.writeHashVariable(opened, 106, Value::ofInt(10)));
    EXPECT_EQ(item(106), 10);
    EXPECT_EQ(item(75), 1);  // still the code of the event as it became current
    EXPECT_EQ(item(79), 0);

    // Filled with 42 beforehand, so that a refused read which touched the value would show.
    Value unserved = Value::ofInt(42);
    EXPECT_FALSE(app.readHashVariable(opened, 150, unserved));
    EXPECT_EQ(unserved.getInt(), 42);
}

TEST_F(RunState, ALibraryEventStartsTheNotificationMethodsBehindItsParameters) {
    // Class 4 and method 2 appear in the queue as 4 * 100 + 2 = 402.
    opened->setNotification(LibraryNotification{.classNumber = 4, .methodNumber = 2, .forGeneralEvents = true});
    app.setModeFlag(false, false);
    EventSlot slot;
    auto event = std::make_unique<MenuCommandEvent>(11000 + 5);
    // A command event describes itself with no library event code: nothing is posted.
    app.handleDialogsEvent(*event, slot);
    EXPECT_TRUE(slot.isEmpty());
    EXPECT_TRUE(methodQueue().isEmpty());

    class LibraryEvent final : public Event {
    public:
        LibraryEvent() : Event(EventKind::UserInterface) {}
        // Returning true with an event number is what sets this event apart from the command event
        // above.
        bool describe(EventDescription& out) const override {
            out.eventNumber = 11007;
            return true;
        }
        std::unique_ptr<Event> clone() const override { return std::make_unique<LibraryEvent>(); }
        // These three entries come back below as the value, text and item number of the current
        // parameters, which shows that they travel through the queue.
        bool describeParameters(EventParameters& out) const override {
            out.value.setText("received");
            out.setText("told");
            out.itemNumber = 3;
            return true;
        }

    protected:
        void perform(std::unique_ptr<Event>& /*self*/) override {}
    } libraryEvent;
    app.handleDialogsEvent(libraryEvent, slot);
    // Holding null is a state of its own, different from the empty slot that the command event
    // left behind.
    EXPECT_TRUE(slot.holdsNull());
    // The parameters stand at the head because they must be current before the notification method
    // 402 runs and reads them.
    EXPECT_EQ(queued(), (std::vector<int32_t>{-17, 402, 701}));

    // Takes the head event only; the two methods behind it stay queued and the fixture's
    // destructor clears them.
    methodQueue().runOne();  // the parameters become current
    EXPECT_EQ(app.currentEventParameters().kind, 13);
    EXPECT_EQ(app.currentEventParameters().currentCode, 11007);
    EXPECT_EQ(app.currentEventParameters().value.toText().view(), "received");  // the event's own value
    EXPECT_EQ(app.currentEventParameters().text(), "told");
    EXPECT_EQ(app.currentEventParameters().itemNumber, 3);
    // The parameters own their detail while libraryEvent is a local variable, so what is held here
    // has to be a clone.
    ASSERT_TRUE(app.currentEventParameters().detail);
}

/// Notes the run mode that was left when the plug-ins heard that the last library closed.
class LastLibraryHeard final : public LibraryLifecycle {
public:
    explicit LastLibraryHeard(const Application& app) : m_app(app) {}
    void lastLibraryClosed() override { runModeLeft = m_app.runMode(); }
    // Stays without a value if the call never comes, so a missing call cannot pass for a run mode.
    std::optional<int32_t> runModeLeft;

private:
    const Application& m_app;
};

TEST_F(RunState, TheAboutAndTimerMethodsGoWithTheirLibrary) {
    // Class 2 and method 5 give 2 * 100 + 5 = 205 in the queue.
    app.setAboutMethod({opened, 2, 5});
    EXPECT_TRUE(app.startAboutMethod());
    EXPECT_EQ(queued(), (std::vector<int32_t>{205}));
    methodQueue().clear();
    app.setTimerMethod({opened, 3, 7}, 1);

    LastLibraryHeard heard(app);
    const Service<LibraryLifecycle>::Scope scope(heard);
    // A mode other than kNoEntry is needed here: only then can the mode seen during the call be
    // told from the one after the reset.
    app.setRunMode(AppDialogs::kEntering);
    app.closeLibrary(opened);
    EXPECT_EQ(heard.runModeLeft, AppDialogs::kEntering) << "the last library's close is told before the run state goes";
    EXPECT_EQ(app.runMode(), AppDialogs::kNoEntry);
    EXPECT_FALSE(app.aboutMethod().isSet());
    // With no method set the start reports false and posts nothing, as the empty queue below
    // confirms.
    EXPECT_FALSE(app.startAboutMethod());
    EXPECT_FALSE(app.timerMethod().isSet());
    EXPECT_FALSE(app.isPulseTimerRunning());
    EXPECT_TRUE(methodQueue().isEmpty());
}

/// Notes, in order, what the application's close gives up, and whether the method queue was empty by then.
class ClosingSteps final : public ApplicationClosing {
public:
    // The state of the queue is written into the step's own text, so one comparison of the list
    // checks both the order and the emptied queue.
    void closePlugins() override { steps.push_back(methodQueue().isEmpty() ? "plug-ins" : "plug-ins, methods queued"); }
    void externalsAppClosing(LibraryFile* current) override {
        steps.push_back("externals");
        currentLibrary = current;
    }
    void releaseCommandTable() override { steps.push_back("command table"); }
    std::vector<std::string> steps;
    // Kept for comparing addresses only; the library it points to is closed by the time the test
    // looks.
    const LibraryFile* currentLibrary = nullptr;
};

TEST_F(RunState, TheCloseEmptiesTheQueueThenReleasesPlugInsExternalsAndCommandTableInOrder) {
    // Gives the close something to empty; with an empty queue the first step would read "plug-ins"
    // in either case.
    methodQueue().postBack(std::make_unique<MenuCommandEvent>(PostedMethods::kClassFactor));
    ClosingSteps closing;
    const Service<ApplicationClosing>::Scope scope(closing);
    // Taken before the close, because opened can no longer be followed afterwards.
    const LibraryFile* current = &opened->file();
    runAppEventNow(AppEventCode::Close);
    EXPECT_EQ(closing.steps, (std::vector<std::string>{"plug-ins", "externals", "command table"}));
    EXPECT_EQ(closing.currentLibrary, current);
    EXPECT_TRUE(app.libraries().empty()) << "the libraries close once the externals have heard";
}

/// Notes what the run-state layers ask of the menus.
class MenuRecorder final : public ApplicationMenus {
public:
    void keepReplacementsAsDefaults() override { heard.push_back("keep defaults"); }
    void restoreDefaultReplacements() override { heard.push_back("restore defaults"); }
    void refreshMenu(int32_t menu, bool enabled) override {
        heard.push_back("menu " + std::to_string(menu) + (enabled ? " on" : " off"));
    }
    void installStandardMenu(int32_t menu) override { heard.push_back("install " + std::to_string(menu)); }
    void removeInstalledMenuClasses() override { heard.push_back("no menu classes"); }
    void setAboutItemText(std::string_view text) override { heard.push_back("about " + std::string(text)); }
    std::vector<std::string> heard;
};

TEST_F(RunState, TheMenusFollowTheLibrariesAndWhatTheirOpenModeAllows) {
    // The fixture opened its library before the recorder was registered. It is closed and opened
    // again so that the recorder hears the opening.
    app.closeLibrary(opened);
    MenuRecorder menus;
    const Service<ApplicationMenus>::Scope scope(menus);
    OpenLibrary* library = nullptr;
    ASSERT_EQ(app.openLibrary({.path = (folder / "RUN.lbs").native()}, &library), 0);
    EXPECT_EQ(menus.heard, (std::vector<std::string>{"install 104", "menu 103 on", "keep defaults"}));

    menus.heard.clear();
    app.setOpenMode(*library, 1);  // design refused: the development menus are disabled
    EXPECT_EQ(menus.heard, (std::vector<std::string>{"menu 108 off", "menu 109 off", "menu 110 off", "menu 104 off"}));

    menus.heard.clear();
    app.closeLibrary(library);
    // Only the presence of these two notes is checked; their order and any further notes are left
    // open.
    const std::vector<std::string> closing{"restore defaults", "no menu classes"};
    for (const std::string& heard : closing)
        EXPECT_NE(std::ranges::find(menus.heard, heard), menus.heard.end()) << heard;
}

// Covers the two properties of the record that its users lean on: a deep copy of the detail, and a
// reset that clears the event but not all fields.
TEST(EventParametersRecord, CopiesOwnTheirDetailAndAResetKeepsKeyAndExtra) {
    EventParameters record;
    record.kind = 4;
    record.eventCode = 9;
    record.extra = 12;
    record.key = makeCharKeyCode('a', {});
    // 300 characters are more than the record keeps, so the text is cut to kLongestText instead of
    // being refused.
    record.setText(std::string(300, 'x'));
    record.detail = std::make_unique<MenuCommandEvent>(80);
    EXPECT_EQ(record.text().size(), EventParameters::kLongestText);

    auto copy = std::make_unique<EventParameters>(record);
    ASSERT_TRUE(copy->detail);
    EXPECT_NE(copy->detail.get(), record.detail.get());
    // Destroying the copy takes its own detail with it; the original's command 80 must still be
    // readable.
    copy.reset();
    EXPECT_EQ(record.detail->tellCommand(), 80);

    record.reset();
    // The second reset meets a record whose detail is already null and must change nothing.
    record.reset();
    EXPECT_EQ(record.kind, 0);
    // The code at rest is 1, not 0, for the arrival code and the current code alike.
    EXPECT_EQ(record.eventCode, 1);
    EXPECT_EQ(record.currentCode, 1);
    EXPECT_FALSE(record.detail);
    EXPECT_EQ(record.extra, 12);
    EXPECT_TRUE(record.key.isCharacterKey());
}

}  // namespace
}  // namespace pardo
