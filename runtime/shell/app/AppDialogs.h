#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <utility>

#include "runtime/foundation/items/ItemRef.h"
#include "runtime/foundation/values/Value.h"
#include "runtime/shell/app/AppLibraries.h"
#include "runtime/shell/events/EventParameters.h"

namespace pardo {

class AppEvent;
class Event;
class EventSlot;

/// The development layer: the method debugger's event trace and the design and debug menus. Without the
/// development tools it keeps only the mode flag that its constructor sets.
class AppLayer3 : public AppLibraries {
public:
    explicit AppLayer3(std::filesystem::path programFolder);
    void handleLayer3Event(AppEvent& event, EventSlot& slot);
    /// The method debugger traces events; never, without the development tools.
    bool isEventTraceOn() const { return false; }
};

/// A method of a library's class, as the timer, the about command and the notifications start it.
struct LibraryMethod {
    OpenLibrary* library = nullptr;
    int32_t classNumber = 0;
    int32_t methodNumber = 0;

    bool isSet() const { return library != nullptr; }
    bool operator==(const LibraryMethod&) const = default;
};

/// The design windows' share of the application events that no layer handled: they close as the last library does
/// and keep their items in the menus. The default does nothing, as a runtime without design windows.
class DesignEventHook {
public:
    virtual ~DesignEventHook() = default;
    virtual void handleAppEvent(AppEvent& /*event*/, EventSlot& /*slot*/) {}
};

/// What the layers above the shell give up as the application closes, once the method queue is empty, in the order
/// of these calls: the component plug-ins hear that the application closes and their manager goes, the externals
/// loaded for the current library hear it too, and the command table is freed. The defaults do nothing, as a runtime
/// without plug-ins, externals or methods.
class ApplicationClosing {
public:
    virtual ~ApplicationClosing() = default;
    virtual void closePlugins() {}
    /// `current` is the current library, or null when none is left open.
    virtual void externalsAppClosing(LibraryFile* /*current*/) {}
    virtual void releaseCommandTable() {}
};

/// The work of the DDE links that waits while the mode flag holds the methods: the data that clients sent, which the
/// notification methods or the window in front are to hear of. The idle upkeep hands it on once the flag is clear.
/// The default has none, as a runtime without DDE.
class DdeWork {
public:
    virtual ~DdeWork() = default;
    virtual void serveDdeWork() {}
};

/// The dialog and run-state layer: the mode flag that holds the method queue, the data-entry mode and its end, the
/// events that become library event methods, the timer method, the about method, and the current event parameters
/// with the items of group 100 that read them.
class AppDialogs : public AppLayer3 {
public:
    /// The data-entry modes of `runMode`; 3 says that an entry has finished and waits to be completed.
    static constexpr int32_t kNoEntry = 0;
    static constexpr int32_t kEntering = 1;
    static constexpr int32_t kEntryFinished = 3;
    /// `setRunMode` takes the mode from the method queue's enter-data event.
    static constexpr int32_t kModeFromQueue = -2;

    explicit AppDialogs(std::filesystem::path programFolder);
    ~AppDialogs() override;

    /// Every event offered to the application: one that the library's notification methods hear of becomes their
    /// run; the application events change the run state.
    void handleDialogsEvent(Event& event, EventSlot& slot);

    int32_t runMode() const { return m_runMode; }
    /// Run mode 3 with the method queue's first enter-data event finished: an entry that waits to be completed. An
    /// import holds the same mode while it reads its rows, and is no finished entry.
    bool hasFinishedEntry() const;
    void setRunMode(int32_t mode);
    /// Keeps the mode as the saved copy and tells the class windows.
    void saveRunMode();
    /// Switches the mode flag, which holds the method queue; nothing happens when it has that value already. Every
    /// window hears of the new value; leaving the mode empties the method queue with `emptyQueue`, closes the
    /// windows marked for closing and tells the active window object. Leaving the mode cannot be refused without
    /// the method debugger.
    void setModeFlag(bool on, bool emptyQueue);
    /// Completes the data entry of the current event by its code, which a waiting entry takes first (accepting or
    /// cancelling it): the fields' entry is over, staying, a record command, or an event given back to the main
    /// queue. Only while the mode flag is clear. `leaving` gives the focus to the current field.
    void finishDataEntry(bool leaving);
    /// Ends the pending data-file work of the current record context without checks.
    DataFileError flushDataFiles();

    /// The upkeep at the end of every run of methods comes in two halves, around the closing of a working message
    /// that a method opened. The first, only when the method queue ran empty with a current library, takes the run
    /// mode from the queue and, with no entry left, completes the data-file work.
    void methodsStopping();
    /// The second half: the data entry is finished; after the first half the front window decides the mode flag:
    /// a window instance in front clears it (emptying the method queue), any other window sets it, so that a
    /// built-in window in front holds the methods, and no window leaves it as it is. Then the output loop is over
    /// and the class windows hear of a changed run mode. `emptied`: the first half ran.
    void methodsEnded(bool emptied);

    /// The method that the pulse of the main window starts every `seconds`; the one already set only takes the new
    /// interval. An unset method stops the pulse.
    void setTimerMethod(const LibraryMethod& method, int32_t seconds);
    const LibraryMethod& timerMethod() const { return m_timer.method; }
    int32_t timerSeconds() const { return m_timer.seconds; }
    /// The method that the about command starts; an unset one brings the default back.
    void setAboutMethod(const LibraryMethod& method);
    const LibraryMethod& aboutMethod() const { return m_about; }
    /// Posts the about method at the head of the method queue; false when the application set none.
    bool startAboutMethod() { return postMethod(m_about); }

    /// Posts the notification methods of the open libraries that hear of this library's events (of general events
    /// for none), then the library's own.
    void startLibraryNotifications(OpenLibrary* library);
    bool hasLibraryNotifications(const OpenLibrary* library) const;

    /// Installs the library's menu class, or the standard menu for no library; without `install` it removes it.
    void installMenu(OpenLibrary* owner, int32_t menu, bool install);
    bool menuIsInstalled(const OpenLibrary* owner, int32_t menu) const;
    /// Command 67, 69 or 467: the menu class takes the place of standard menu 102, 103 or 104, or the place's
    /// default comes back for no library.
    bool replaceStandardMenu(int32_t command, OpenLibrary* owner, int32_t menuClass);

    /// The application's switches that methods set and that closing the last library clears.
    enum class OptionByte {
        ForcedMenuBar,  ///< the menu bar stays as a modal front window leaves it, whatever window is in front
        Count,
    };
    /// False when the switch had that value already.
    bool setOptionByte(OptionByte option, bool on);
    bool optionByte(OptionByte option) const { return m_optionBytes[static_cast<size_t>(option)]; }

    /// While an output destination runs its own loop; a change runs application event 45 at once.
    void setLibraryMenuState(bool outputLoop);
    bool isOutputLoopRunning() const { return m_outputLoop; }

    void setMainFile(const ItemRef& file) { m_mainFile = file; }
    const ItemRef& mainFile() const { return m_mainFile; }
    /// The main file has a current record; false while there is no main file.
    bool hasCurrentRecord() const;
    /// Whether hasCurrentRecord() changed since the last call: the menus' idle handling asks, to grey or enable
    /// again the items that need a record.
    bool recordStateChanged();
    /// The class that the class editors made current last; its report settings are the current ones. It is
    /// forgotten when its library closes.
    void setCurrentClassItems(OpenLibrary* library, int32_t classNumber);
    const LibraryMethod& currentClassItems() const { return m_currentClass; }
    void setCurrentList(const ItemRef& list) { m_currentList = list; }
    const ItemRef& currentList() const { return m_currentList; }

    void setCurrentEventParameters(const EventParameters& parameters);
    const EventParameters& currentEventParameters() const { return m_parameters; }
    EventParameters& currentEventParameters() { return m_parameters; }

    /// The flag of the method language that commands set and conditional commands test.
    bool commandFlag() const;
    void setCommandFlag(bool on) override;

    /// The items of group 100 that the run state gives; false, and the value unchanged, for any other.
    bool readHashVariable(const OpenLibrary* library, int item, Value& value) const;
    /// False for an item that this layer does not write.
    bool writeHashVariable(const OpenLibrary* library, int item, const Value& value);

protected:
    void forgetLibrary(OpenLibrary& library) override;

private:
    struct TimerMethod {
        LibraryMethod method;
        int32_t seconds = 0;
        uint32_t lastRun = 0;
    };
    /// The three bytes that data entry keeps (items 86, 87 and 93).
    using EntryBytes = std::array<bool, 3>;

    bool postsToNotifications(Event& event, EventSlot& slot);
    void handleApplicationEvent(AppEvent& event, EventSlot& slot);
    bool runTimerMethod(EventSlot& slot);
    void idleUpkeep();
    void resetRunState();
    void clearLibraryState(bool lastLibraryClosed);
    /// Application event 32: the queued methods, the plug-ins, the externals and the command table go.
    void closeApplication();
    void followFrontWindow();
    void giveResultToQueue(int32_t result);
    /// The current event's code, which the entry that waits in the method queue takes first.
    int32_t entryResult();
    bool postMethod(const LibraryMethod& method);

    int32_t m_runMode = kNoEntry;
    int32_t m_savedRunMode = kNoEntry;
    EventParameters m_parameters;
    EntryBytes m_entryBytes{};
    TimerMethod m_timer;
    LibraryMethod m_about;
    LibraryMethod m_defaultAbout;
    ItemRef m_mainFile;
    ItemRef m_currentList;
    LibraryMethod m_currentClass;
    bool m_outputLoop = false;
    bool m_recordState = false;
    std::array<bool, static_cast<size_t>(OptionByte::Count)> m_optionBytes{};
    /// What items 61 and 62 read while no print job is under way.
    std::pair<Value, Value> m_reportDefaults{Value::ofInt(0), Value::ofInt(0)};
};

/// The dialog layer of the application object while one exists, else null.
AppDialogs* appDialogs();

}  // namespace pardo
