#include "runtime/shell/app/AppDialogs.h"

#include "runtime/shell/app/BreakModeWatch.h"

#include <array>
#include <utility>

#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/datafiles/context/RecordContexts.h"
#include "runtime/datafiles/records/RecordBuffer.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/foundation/core/Ticks.h"
#include "runtime/foundation/system/Desktop.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/library/LibraryClass.h"
#include "runtime/shell/app/AppEvents.h"
#include "runtime/shell/app/ApplicationMenus.h"
#include "runtime/shell/app/MethodEngineLink.h"
#include "runtime/shell/app/WindowInstances.h"
#include "runtime/shell/events/AppEvent.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/events/Focus.h"
#include "runtime/shell/events/UiEvent.h"
#include "runtime/shell/events/WaitEvent.h"
#include "runtime/shell/objects/WindowObject.h"

namespace pardo {
namespace {

/// What windows hear of the mode flag: every window its new value, the active window object that it was left.
constexpr int32_t kModeChangedNotification = 19;
constexpr int32_t kModeLeftNotification = 9;

/// The command of the window instances that takes up the entered data.
constexpr int32_t kDataEntryCommand = 701;
/// Entry results 5001 to 5100 stand for the current-record commands; 5003 to 5011 for the commands 5002 to 5010.
constexpr int32_t kFirstRecordResult = 5001;
constexpr int32_t kLastRecordResult = 5100;
constexpr int32_t kFirstMappedRecordResult = 5003;
constexpr int32_t kLastMappedRecordResult = 5011;
/// The record command that runs without the data-entry command after it.
constexpr int32_t kRecordCommandAlone = 5010;

/// The codes that data entry is completed with, which are event codes: 0 the entry in the fields is over, 1 stay
/// where the user is, 2 the beep, and the accept and cancel of a waiting entry, which its own step has taken.
enum EntryResult : int32_t { FieldsDone = 0, Stay = 1, Beep = 2, EntryAccepted = 6, EntryCancelled = 7 };

/// The UI events that data entry posts: the go-to of the first window instance, and the wrapper of an event that is
/// no UI event.
constexpr int32_t kGoToWindowCode = 30;

/// The kinds of event parameters that the application layer makes: 8 for data received over DDE, 13 for any other
/// event.
constexpr int32_t kApplicationParameters = 13;
constexpr int32_t kDdeParameters = 8;
/// Library event codes that the notification methods hear of: from 11000, the method-call and close events; and the
/// kind of the event that keeps data received over DDE.
constexpr int32_t kFirstLibraryEventCode = 11000;
constexpr int32_t kMethodCallEventCode = 14;
constexpr int32_t kCloseEventCode = 10;
constexpr int32_t kDdeEventKind = 8;

/// The entry of the current list that a library holds as its own: item 231 of the system class.
constexpr int16_t kLibraryListItem = 231;
constexpr int16_t kLastLibraryListItem = 238;
/// The system item that holds the current event's value.
constexpr int16_t kEventValueItem = 122;
constexpr TextId kDefaultAboutText{10};
constexpr AppEventCode kMenuStateChanged{45};
constexpr AppEventCode kDesignClosed{38};
constexpr AppEventCode kDesignRefresh{39};
constexpr AppEventCode kAllClosed{40};

/// The application events that the development layer follows, and its menus: design (104), debug (103) and the
/// three development menus.
constexpr int32_t kFirstLibraryOpenedCode = 33;
constexpr int32_t kLastLibraryClosedCode = 34;
constexpr int32_t kCurrentLibraryChangedCode = 35;
constexpr int32_t kDesignClosedCode = 38;
constexpr int32_t kDesignRefreshCode = 39;
constexpr int32_t kDesignMenu = 104;
constexpr int32_t kDebugMenu = 103;
constexpr std::array<int32_t, 3> kDevelopmentMenus = {108, 109, 110};

bool isFrontNoneOrInstance() {
    const NativeWindow* front = frontWindow();
    return !front || isInstanceWindow(front);
}

/// A window instance in front hands the events of the libraries to their notification methods as it routes them.
bool isFrontNoneOrNoInstance() {
    const NativeWindow* front = frontWindow();
    return !front || !isInstanceWindow(front);
}

void postCommandFirst(int32_t command) {
    methodQueue().postFront(std::make_unique<MenuCommandEvent>(command));
}

/// Parameters of the current field's kind that a data entry ends: the field redisplays what it holds.
void endCurrentFieldEdit() {
    constexpr int32_t kListField = 1027;
    constexpr int32_t kLeftAlone = 1035;
    ScreenObject* field = currentField();
    if (!field || field->objectKind() == kLeftAlone) return;
    if (field->objectKind() == kListField)
        field->endEdit();
    else
        field->redisplayValue();
}

/// Each wait for an idle method queue drops the event that it holds up.
void dropEventsAfterQueueWaits() {
    EventQueue& queue = mainEventQueue();
    for (Event* event = queue.first(); event;) {
        Event* following = event->next();
        const auto* wait = dynamic_cast<const WaitEvent*>(event);
        if (wait && wait->condition() == WaitEvent::Condition::MethodQueueIdle && following) {
            Event* after = following->next();
            (void)queue.remove(*following);
            following = after;
        }
        event = following;
    }
}

/// The first enter-data event of the method queue, or null.
Event* firstEnterDataEvent() {
    for (Event* event = methodQueue().first(); event; event = event->next())
        if (event->kind() == EventKind::WindowOpen) return event;
    return nullptr;
}

}  // namespace

AppLayer3::AppLayer3(std::filesystem::path programFolder) : AppLibraries(std::move(programFolder)) {
    m_modeFlag = true;
}

void AppLayer3::handleLayer3Event(AppEvent& event, EventSlot& slot) {
    if (!slot.isEmpty()) return;
    // Without the development tools there is no trace or design window to follow; the design and debug menus
    // follow what the current library allows.
    ApplicationMenus& menus = applicationMenus();
    const OpenLibrary* library = currentLibrary();
    const bool design = isDesignAllowed() && library;
    const bool writable = design && !library->isReadOnly();
    switch (static_cast<int32_t>(event.code())) {
        case kFirstLibraryOpenedCode:
            menus.installStandardMenu(kDesignMenu);
            menus.refreshMenu(kDebugMenu, true);
            break;
        case kLastLibraryClosedCode:
            menus.removeInstalledMenuClasses();
            menus.installMenuClass(0, nullptr, 0);
            break;
        case kCurrentLibraryChangedCode:
        case kDesignClosedCode:
            for (const int32_t menu : kDevelopmentMenus) menus.refreshMenu(menu, design);
            menus.refreshMenu(kDesignMenu, writable);
            break;
        case kDesignRefreshCode:
            for (const int32_t menu : kDevelopmentMenus) menus.refreshMenu(menu, true);
            menus.refreshMenu(kDesignMenu, true);
            break;
        default: break;
    }
}

AppDialogs::AppDialogs(std::filesystem::path programFolder) : AppLayer3(std::move(programFolder)) {
    m_parameters.reset();
}

AppDialogs::~AppDialogs() = default;

bool AppDialogs::commandFlag() const {
    return methodEngineLink().commandFlag();
}

void AppDialogs::setCommandFlag(bool on) {
    methodEngineLink().setCommandFlag(on);
}

void AppDialogs::setModeFlag(bool on, bool emptyQueue) {
    if (m_modeFlag == on) return;
    if (!on && breakModeWatch().holdsMode()) return;
    for (NativeWindow* window = nullptr; nextWindow(window);)
        if (auto* owner = dynamic_cast<ScreenObject*>(window->ownerObject()))
            owner->notify(kModeChangedNotification, on ? 1 : 0, 0);
    if (!on) {
        if (emptyQueue) methodQueue().clear();
        closeMarkedWindows();
        if (WindowObject* active = activeWindowObject()) active->notify(kModeLeftNotification, 0, 0);
    }
    m_modeFlag = on;
    breakModeWatch().modeChanged(on);
}

void AppDialogs::setRunMode(int32_t mode) {
    if (mode == m_runMode) return;
    if (mode == kModeFromQueue) {
        const Event* entry = firstEnterDataEvent();
        mode = entry ? windowInstancesHost().entryMode(*entry) : kNoEntry;
    }
    if (mode == kNoEntry && windowInstancesHost().topmostEntersData()) mode = kEntering;
    m_runMode = mode;
}

void AppDialogs::saveRunMode() {
    m_savedRunMode = m_runMode;
    windowInstancesHost().runModeChanged(m_runMode);
}

bool AppDialogs::hasFinishedEntry() const {
    const Event* entry = firstEnterDataEvent();
    return m_runMode == kEntryFinished && entry && entry->ready();
}

int32_t AppDialogs::entryResult() {
    Event* entry = firstEnterDataEvent();
    return entry ? windowInstancesHost().finishModeStep(*entry, m_parameters.eventCode) : m_parameters.eventCode;
}

void AppDialogs::finishDataEntry(bool leaving) {
    if (m_modeFlag) return;
    const bool fieldEvent = m_parameters.kind == 1 || m_parameters.kind == 2;
    if (currentField() && fieldEvent && m_runMode != kEntryFinished) endCurrentFieldEdit();
    const int32_t result = entryResult();
    const int32_t codeBefore = m_parameters.currentCode;
    if (result == FieldsDone) {
        m_savedRunMode = m_runMode;
        windowInstancesHost().endEntryFields();
        WindowObject* first = windowInstancesHost().firstInstanceWindowObject();
        const NativeWindow* front = frontWindow();
        ScreenObject* field = currentField();
        const bool frontIsFieldWindow = front && field && field->window() && field->window()->nativeWindow() == front;
        if (first && (frontIsFieldWindow || !front || m_runMode == kEntryFinished))
            mainEventQueue().postFront(
                std::make_unique<UiEvent>(kGoToWindowCode, ScreenPoint{}, KeyCode{}, first, nullptr));
    } else if (result == Beep) {
        beep();
    } else if (result >= kFirstRecordResult && result <= kLastRecordResult) {
        const bool mapped = result >= kFirstMappedRecordResult && result <= kLastMappedRecordResult;
        const int32_t command = mapped ? result - 1 : 0;
        if (command != kRecordCommandAlone) postCommandFirst(kDataEntryCommand);
        postCommandFirst(command);
        m_parameters.eventCode = 1;
    } else if (result != Stay && result != EntryAccepted && result != EntryCancelled && result != codeBefore) {
        // Every event goes on to its own handling as it is routed, so only a result that the methods gave goes
        // back to the queue: the event as it came would be handled twice.
        giveResultToQueue(result);
    }
    if (result != codeBefore) dropEventsAfterQueueWaits();
    m_parameters.reset();
    m_entryBytes = {};
    (void)destroyPendingWindows();
    (void)updateActivation(leaving, false);
}

void AppDialogs::methodsStopping() {
    setRunMode(kModeFromQueue);
    if (m_runMode == kNoEntry) (void)flushDataFiles();
}

void AppDialogs::methodsEnded(bool emptied) {
    finishDataEntry(false);
    if (emptied) followFrontWindow();
    setLibraryMenuState(false);
    if (m_runMode != m_savedRunMode) saveRunMode();
}

void AppDialogs::followFrontWindow() {
    if (const NativeWindow* front = frontWindow()) setModeFlag(front->windowId() != kInstanceWindowId, true);
}

void AppDialogs::giveResultToQueue(int32_t result) {
    std::unique_ptr<Event> detail = std::move(m_parameters.detail);
    std::unique_ptr<UiEvent> reply;
    if (auto* ui = dynamic_cast<UiEvent*>(detail.get())) {
        (void)detail.release();
        reply.reset(ui);
    } else {
        reply = std::make_unique<UiEvent>(detail ? kUiWrapped : kUiNothing);
        if (detail) reply->setChained(std::move(detail));
    }
    reply->setResultCode(result);
    reply->setDataEntryReply(true);
    if (reply->code() != 0 || reply->subCode() != 0) mainEventQueue().postFront(std::move(reply));
}

DataFileError AppDialogs::flushDataFiles() {
    return flushDataFileChanges(false);
}

void AppDialogs::setTimerMethod(const LibraryMethod& method, int32_t seconds) {
    if (method.isSet() && method == m_timer.method) {
        m_timer.seconds = seconds;
    } else {
        m_timer = {method, seconds, method.isSet() ? tickCount60ths() : 0};
    }
    setPulseTimer(m_timer.method.isSet());
}

void AppDialogs::setAboutMethod(const LibraryMethod& method) {
    m_about = method.isSet() ? method : m_defaultAbout;
    std::string text;
    if (m_about.isSet() && isOpen(m_about.library))
        text = methodEngineLink().methodName(m_about.library->file(), m_about.classNumber, m_about.methodNumber);
    else
        text = resourceText(kDefaultAboutText);
    applicationMenus().setAboutItemText(text);
}

bool AppDialogs::postMethod(const LibraryMethod& method) {
    if (!method.isSet() || !isOpen(method.library)) return false;
    return methodEngineLink().postMethod(method.library->file(), method.classNumber, method.methodNumber);
}

void AppDialogs::startLibraryNotifications(OpenLibrary* library) {
    for (const auto& open : libraries()) {
        const auto& notification = open->notification();
        if (!notification || open.get() == library) continue;
        if (library ? notification->forOtherLibraries : notification->forGeneralEvents)
            (void)postMethod({open.get(), notification->classNumber, notification->methodNumber});
    }
    if (library && library->notification())
        (void)postMethod({library, library->notification()->classNumber, library->notification()->methodNumber});
}

bool AppDialogs::hasLibraryNotifications(const OpenLibrary* library) const {
    if (library) return library->notification().has_value();
    for (const auto& open : libraries())
        if (open->notification()) return true;
    return false;
}

void AppDialogs::forgetLibrary(OpenLibrary& library) {
    applicationMenus().forgetLibraryMenus(library);
    if (m_timer.method.library == &library) setTimerMethod({}, 0);
    if (m_currentClass.library == &library) m_currentClass = {};
    if (m_defaultAbout.library == &library) m_defaultAbout = {};
    if (m_about.library == &library) setAboutMethod({});
    if (m_currentList.scope().library == &library.file()) {
        OpenLibrary* current = currentLibrary();
        const int16_t item = m_currentList.itemNumber();
        const bool libraryList = item >= kLibraryListItem && item <= kLastLibraryListItem;
        m_currentList = current
                            ? ItemRef({&current->file()}, item_group::kSystem, libraryList ? item : kLibraryListItem)
                            : ItemRef();
    }
}

void AppDialogs::installMenu(OpenLibrary* owner, int32_t menu, bool install) {
    applicationMenus().installMenu(owner, menu, install);
}

bool AppDialogs::menuIsInstalled(const OpenLibrary* owner, int32_t menu) const {
    return applicationMenus().menuIsInstalled(owner, menu);
}

bool AppDialogs::replaceStandardMenu(int32_t command, OpenLibrary* owner, int32_t menuClass) {
    return applicationMenus().replaceStandardMenu(command, owner, menuClass);
}

void AppDialogs::setLibraryMenuState(bool outputLoop) {
    if (std::exchange(m_outputLoop, outputLoop) != outputLoop) runAppEventNow(kMenuStateChanged);
}

void AppDialogs::setCurrentClassItems(OpenLibrary* library, int32_t classNumber) {
    m_currentClass = {library, classNumber, 0};
}

void AppDialogs::setCurrentEventParameters(const EventParameters& parameters) {
    m_parameters.assign(parameters);
    m_parameters.currentCode = m_parameters.eventCode;
    // The event's value names an item (a drop names what it was dropped on), through which methods read it; a plain
    // value leaves it naming none, so that no later event writes through the item an earlier one named.
    const ItemRef eventValue(ItemScope{}, item_group::kSystem, kEventValueItem);
    const ItemRef* named = m_parameters.value.heldItemReference();
    (void)currentRecordContext().setItemReference(eventValue, named ? *named : ItemRef());
    if (!named) currentRecordContext().setItemValue(eventValue, m_parameters.value);
    m_parameters.key = m_parameters.detail ? m_parameters.detail->keyState() : KeyCode{};
}

bool AppDialogs::postsToNotifications(Event& event, EventSlot& slot) {
    if (!slot.isEmpty() || m_modeFlag || m_outputLoop || !hasLibraryNotifications(nullptr)) return false;
    if (!isFrontNoneOrNoInstance()) return false;
    EventDescription described;
    if (!event.describe(described)) return false;
    // A method call is heard as the event that wraps it (code 14): it does not describe itself.
    const bool dde = described.category == kDdeEventKind;
    const int32_t code = described.eventNumber;
    const bool heard = dde || code >= kFirstLibraryEventCode || code == kMethodCallEventCode ||
                       (code == kCloseEventCode && !frontWindow());
    if (!heard) return false;
    postCommandFirst(kDataEntryCommand);
    startLibraryNotifications(nullptr);
    EventParameters parameters;
    parameters.kind = dde ? kDdeParameters : kApplicationParameters;
    parameters.eventCode = code;
    (void)event.describeParameters(parameters);
    parameters.detail = event.clone();
    methodQueue().postFront(std::make_unique<EventParametersEvent>(parameters));
    slot.setNull();
    return true;
}

void AppDialogs::handleDialogsEvent(Event& event, EventSlot& slot) {
    if (postsToNotifications(event, slot)) return;
    if (auto* application = dynamic_cast<AppEvent*>(&event)) handleApplicationEvent(*application, slot);
}

void AppDialogs::resetRunState() {
    setCommandFlag(false);
    m_mainFile = {};
    OpenLibrary* library = currentLibrary();
    m_currentList = library ? ItemRef({&library->file()}, item_group::kSystem, kLibraryListItem) : ItemRef();
    setModeFlag(false, false);
    methodQueue().clear();
    m_defaultAbout = m_about;
    applicationMenus().keepReplacementsAsDefaults();
    applicationMenus().refreshReplacedMenus();
    applicationMenus().reinstallInstalledMenus();
}

bool AppDialogs::setOptionByte(OptionByte option, bool on) {
    return std::exchange(m_optionBytes[static_cast<size_t>(option)], on) != on;
}

void AppDialogs::clearLibraryState(bool lastLibraryClosed) {
    m_parameters.reset();
    m_runMode = kNoEntry;
    m_savedRunMode = kNoEntry;
    (void)flushDataFiles();
    m_currentClass = {};
    setTimerMethod({}, 0);
    m_optionBytes[static_cast<size_t>(OptionByte::ForcedMenuBar)] = false;
    if (lastLibraryClosed) {
        m_about = {};
        m_defaultAbout = {};
        applicationMenus().restoreDefaultReplacements();
        applicationMenus().refreshReplacedMenus();
    } else {
        methodQueue().clear();
    }
    m_mainFile = {};
}

bool AppDialogs::runTimerMethod(EventSlot& slot) {
    if (!m_timer.method.isSet() || methodQueueRedirect() || !isFrontNoneOrInstance()) return false;
    const uint32_t now = tickCount60ths();
    if (now - m_timer.lastRun < static_cast<uint32_t>(m_timer.seconds * kTicksPerSecond)) return false;
    if (frontWindow()) postCommandFirst(kDataEntryCommand);
    (void)postMethod(m_timer.method);
    m_timer.lastRun = now;
    slot.setNull();
    return true;
}

void AppDialogs::idleUpkeep() {
    if (m_modeFlag && !frontWindow()) setModeFlag(false, true);
    if (!m_outputLoop && hasFinishedEntry()) finishDataEntry(false);
    const int32_t before = m_runMode;
    setRunMode(kModeFromQueue);
    if (m_runMode != before || m_runMode != m_savedRunMode) saveRunMode();
    if (!m_modeFlag) Service<DdeWork>::get().serveDdeWork();
}

void AppDialogs::closeApplication() {
    methodQueue().clear();
    ApplicationClosing& closing = Service<ApplicationClosing>::get();
    closing.closePlugins();
    OpenLibrary* current = currentLibrary();
    closing.externalsAppClosing(current ? &current->file() : nullptr);
    closing.releaseCommandTable();
}

void AppDialogs::handleApplicationEvent(AppEvent& event, EventSlot& slot) {
    const AppEventCode code = event.code();
    if (code == AppEventCode::Close) {
        closeApplication();
    } else if (code == AppEvents::kFirstLibraryOpened) {
        resetRunState();
        Service<LibraryLifecycle>::get().runStateReset();
    } else if (code == AppEvents::kLastLibraryClosed || code == kAllClosed) {
        // The plug-ins hear of the last library before its state goes.
        if (code == AppEvents::kLastLibraryClosed) Service<LibraryLifecycle>::get().lastLibraryClosed();
        clearLibraryState(code == AppEvents::kLastLibraryClosed);
    } else if (code == kDesignClosed || code == kDesignRefresh) {
        if (code == kDesignRefresh) {
            methodQueue().clear();
            (void)flushDataFiles();
        }
        applicationMenus().refreshReplacedMenus();
        applicationMenus().refreshInstalledMenus();
    } else if (code == AppEventCode::Idle || code == AppEventCode::PulseTimer) {
        if (slot.isEmpty()) (void)runTimerMethod(slot);
        if (code == AppEventCode::Idle) idleUpkeep();
    } else if (code == AppEventCode::Fatal) {
        methodQueue().clear();
        (void)flushDataFiles();
        setTimerMethod({}, 0);
        m_runMode = kNoEntry;
    }
    if (slot.isEmpty()) Service<DesignEventHook>::get().handleAppEvent(event, slot);
}

bool AppDialogs::hasCurrentRecord() const {
    if (m_mainFile.isEmpty()) return false;
    const RecordBuffer* buffer = currentRecordContext().recordBuffer(m_mainFile);
    return buffer && buffer->holdsRecord();
}

bool AppDialogs::recordStateChanged() {
    const bool now = hasCurrentRecord();
    return std::exchange(m_recordState, now) != now;
}

}  // namespace pardo
