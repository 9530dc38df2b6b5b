// The class operations' notices as the program hears them: the windows that show a class, the application's current
// classes and libraries, and the installed menus.

#include "ProgramServices.h"

#include <vector>

#include "runtime/builtin/classwindow/ClassWindow.h"
#include "runtime/builtin/values/ValuesWindow.h"
#include "runtime/datafiles/commands/ApplicationState.h"
#include "runtime/datafiles/commands/RecordCommandState.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/devtools/debugger/DebuggerTools.h"
#include "runtime/devtools/findreplace/SearchState.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ItemWindow.h"
#include "runtime/library/views/OpenClassEvent.h"
#include "runtime/library/windows/ClassBrowser.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/output/reports/ReportRun.h"
#include "runtime/shell/app/Alerts.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/events/CommandEvent.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

/// Whether a window shows the class: an open window of it or its design view, a class window on it, or an editor
/// that holds it open as its owner. A null library stands for every class.
bool showsClass(DesktopObject& object, const ClassRef& ref) {
    const auto matches = [&](const Library* library, ClassNumber number) {
        return !ref.library || (library == ref.library && number == ref.number);
    };
    if (auto* shown = dynamic_cast<ItemWindow*>(&object)) return matches(&shown->library(), shown->classNumber());
    if (auto* window = dynamic_cast<ClassWindow*>(&object)) return matches(window->library(), window->classNumber());
    if (auto* owner = dynamic_cast<ClassOwner*>(&object)) {
        if (!ref.library) return true;
        return ref.library->classOwner(ref.number, OwnerRole::First) == owner ||
               ref.library->classOwner(ref.number, OwnerRole::Second) == owner;
    }
    return false;
}

/// The values window of the file class's fields, which the class operations open as its data window.
bool isDataWindowOf(DesktopObject& object, const ClassRef& ref) {
    const auto* values = dynamic_cast<ValuesWindow*>(&object);
    if (!values || values->isWatchList() || !ref.library) return false;
    const ClassNumber record = ref.library->fileClassRecord(ref.number);
    const ItemRef& group = values->groupItem();
    return record != 0 && group.scope().library == ref.library && group.groupCode() == static_cast<int32_t>(record);
}

/// The windows that show a class, told apart as the class operations close them. A data window is neither an
/// instance nor a design window.
enum class ShownIn { AnyWindow, Instance, Design };

bool isInstance(DesktopObject& object) {
    return dynamic_cast<WindowInstance*>(&object) != nullptr;
}

std::vector<NativeWindow*> windowsShowing(const ClassRef& ref, ShownIn sort = ShownIn::AnyWindow) {
    std::vector<NativeWindow*> shown;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);) {
        DesktopObject* object = cursor->windowObject();
        if (!object || cursor->isClosing()) continue;
        const bool data = isDataWindowOf(*object, ref);
        if (!data && !showsClass(*object, ref)) continue;
        if (sort == ShownIn::AnyWindow || (!data && (sort == ShownIn::Instance) == isInstance(*object)))
            shown.push_back(cursor);
    }
    return shown;
}

void closeAll(const std::vector<NativeWindow*>& windows) {
    for (NativeWindow* window : windows) window->closeWindow(false);
}

/// The place of the library among the application's open libraries, 1 for the first; 0 when it is not open.
int32_t libraryPlace(const Library* library) {
    const Application* app = application();
    if (!app) return 0;
    int32_t place = 1;
    for (const auto& open : app->libraries()) {
        if (&open->file() == library) return place;
        ++place;
    }
    return 0;
}

}  // namespace

bool ApplicationClassNotices::openModeProtects(const Library& library, LibraryClassKind kind) {
    Application* app = application();
    OpenLibrary* open = app ? app->findByFile(&library) : nullptr;
    uint8_t mask = 0;
    if (!open || app->openModeFlags(*open, &mask) < 0) return false;
    const unsigned kindBit = 1u << static_cast<unsigned>(kind);
    return (mask & kindBit) != 0;
}

bool ApplicationClassNotices::hasOpenWindows(const ClassRef& ref) {
    return !windowsShowing(ref).empty();
}

bool ApplicationClassNotices::hasInstances(const ClassRef& ref) {
    return !windowsShowing(ref, ShownIn::Instance).empty();
}

bool ApplicationClassNotices::hasDesignWindows(const ClassRef& ref) {
    return !windowsShowing(ref, ShownIn::Design).empty();
}

void ApplicationClassNotices::closeAllWindows(const ClassRef& ref) {
    closeAll(windowsShowing(ref));
}

void ApplicationClassNotices::closeInstances(const ClassRef& ref) {
    closeAll(windowsShowing(ref, ShownIn::Instance));
}

void ApplicationClassNotices::closeDesignWindows(const ClassRef& ref) {
    closeAll(windowsShowing(ref, ShownIn::Design));
}

void ApplicationClassNotices::closeOtherDesignWindows(const ClassRef& ref) {
    if (ClassBrowser::keepsEditors()) return;
    std::vector<NativeWindow*> others;
    for (NativeWindow* window : windowsShowing({}, ShownIn::Design))
        if (!showsClass(*window->windowObject(), ref)) others.push_back(window);
    closeAll(others);
}

bool ApplicationClassNotices::captureOpenInstance(const ClassRef& ref, std::vector<uint8_t>& packed) {
    WindowInstance* instance = findWindowInstanceOfClass(ref.library, ref.number);
    if (!instance) return false;
    const MemHandle layout = instance->captureLayout();
    if (layout.empty()) return false;
    packed.assign(layout.data(), layout.data() + layout.size());
    return true;
}

void ApplicationClassNotices::notifyWindows(int notice, const ClassRef& ref) {
    const int32_t place = libraryPlace(ref.library);
    std::vector<ScreenObject*> windows;
    for (NativeWindow* cursor = nullptr; nextWindow(cursor);)
        if (auto* object = dynamic_cast<ScreenObject*>(cursor->windowObject()); object && !cursor->isClosing())
            windows.push_back(object);
    // A window may close or open others when it hears the notice: the list is taken first.
    for (ScreenObject* window : windows) window->notify(notice, static_cast<int32_t>(ref.number), place);
}

void ApplicationClassNotices::openDataWindow(const ClassRef& ref, int position) {
    const auto group = static_cast<int32_t>(ref.library->fileClassRecord(ref.number));
    const auto field = static_cast<int16_t>(position > 0 ? position : 0);
    (void)ValuesWindow::openValuesWindow(ItemRef({.library = ref.library}, group, field));
}

bool ApplicationClassNotices::printsDirectly() {
    OutputRuntime* output = OutputRuntime::installed();
    return (output && output->choices().printFromList) || dataFileOpen();
}

void registerClassRunOpening() {
    constexpr int kInstanceCode = 700;
    registerClassOpener(kInstanceCode, [](const ClassRef& ref, int /*position*/) {
        if (ref.library) openWindowInstanceOfClass(*ref.library, ref.number);
    });
    registerClassOpener(OpenClassEvent::kReportRun, [](const ClassRef& ref, int /*position*/) {
        OutputRuntime* output = OutputRuntime::installed();
        if (!output) return;
        const int16_t error =
            report_run::printChosenWholeReport(*output, ref, output->choices(), applicationMainFile());
        if (hasMessage(static_cast<OutputError>(error))) alertMessage(error);
    });
}

void ApplicationClassNotices::postApplicationCommand(int command) {
    mainEventQueue().postBack(std::make_unique<MenuCommandEvent>(command));
}

bool ApplicationClassNotices::notifyDesignWindow(const ClassRef& ref, int notice) {
    for (NativeWindow* window : windowsShowing(ref, ShownIn::Design)) {
        if (auto* object = dynamic_cast<ScreenObject*>(window->windowObject())) {
            object->notify(notice, 0, 0);
            return true;
        }
    }
    return false;
}

bool ApplicationClassNotices::isMethodRunning(const ClassRef& ref) {
    for (Event* event = methodQueue().first(); event; event = event->next()) {
        if (event->kind() != kMethodInstanceKind) continue;
        const auto& instance = static_cast<const MethodInstance&>(*event);
        if (instance.library() == ref.library && instance.classNumber() == ref.number) return true;
    }
    return false;
}

void ApplicationClassNotices::classDeleted(const ClassRef& ref) {
    ClassBrowserNotices::classDeleted(ref);
    if (ref.library) methodDebugger().forgetClass(*ref.library, ref.number);
}

void ApplicationClassNotices::classRenamed(const ClassRef& ref) {
    ClassBrowserNotices::classRenamed(ref);
    for (NativeWindow* window : windowsShowing(ref))
        if (auto* titled = dynamic_cast<ClassNameShown*>(window->windowObject())) titled->showClassName();
    if (ref.library) methodDebugger().forgetClass(*ref.library, ref.number);
}

int16_t ApplicationClassNotices::renameReferences(const ClassRef& ref, std::string_view oldName) {
    if (!ref.library) return kNotAvailable;
    const std::string newName(ref.library->className(ref.number).view());
    const int16_t result = findreplace::SearchState::renameInNotation(*ref.library, oldName, newName);
    // Nothing named the class: nothing to rename.
    return result == 1 ? int16_t{0} : result;
}

ClassRef ApplicationClassNotices::currentClassItems() {
    const Application* app = application();
    if (!app) return {};
    const LibraryMethod& current = app->currentClassItems();
    return current.library ? ClassRef{&current.library->file(), current.classNumber} : ClassRef{};
}

void ApplicationClassNotices::setCurrentClassItems(const ClassRef& ref) {
    if (Application* app = application()) app->setCurrentClassItems(app->findByFile(ref.library), ref.number);
}

ClassRef ApplicationClassNotices::currentFileClass() {
    const auto& search = recordCommandState().searchClass;
    return search ? ClassRef{search->library, static_cast<ClassNumber>(search->number)} : ClassRef{};
}

void ApplicationClassNotices::setCurrentFileClass(const ClassRef& ref) {
    RecordCommandState& state = recordCommandState();
    if (ref.library)
        state.setCurrentSearch(RecordCommandState::SearchClass{ref.library, static_cast<int32_t>(ref.number)});
    else if (state.searchClass)
        state.setCurrentSearch();
}

bool ApplicationClassNotices::isMenuInstalled(const ClassRef& ref) {
    const Application* app = application();
    OpenLibrary* open = app ? app->findByFile(ref.library) : nullptr;
    return open && applicationMenus().menuIsInstalled(open, static_cast<int32_t>(ref.number));
}

void ApplicationClassNotices::installMenu(const ClassRef& ref) {
    const Application* app = application();
    if (OpenLibrary* open = app ? app->findByFile(ref.library) : nullptr)
        applicationMenus().installMenu(open, static_cast<int32_t>(ref.number), true);
}

void ApplicationClassNotices::removeInstalledMenu(const ClassRef& ref, bool all) {
    ApplicationMenus& menus = applicationMenus();
    if (!ref.library) {
        if (all)
            menus.removeInstalledMenuClasses();
        else
            menus.removeNewestMenu();
        return;
    }
    const Application* app = application();
    if (OpenLibrary* open = app ? app->findByFile(ref.library) : nullptr)
        menus.installMenu(open, static_cast<int32_t>(ref.number), false);
}

bool ApplicationClassNotices::designPermitted(const Library& /*library*/) {
    const Application* app = application();
    return app && app->isDesignAllowed();
}

bool ApplicationClassNotices::isCurrentLibrary(const Library* library) {
    const Application* app = application();
    return app && library && app->currentLibrary() && &app->currentLibrary()->file() == library;
}

void ApplicationClassNotices::makeCurrentLibrary(Library& library) {
    Application* app = application();
    if (OpenLibrary* open = app ? app->findByFile(&library) : nullptr) app->setCurrentLibrary(open, true);
}

}  // namespace pardo
