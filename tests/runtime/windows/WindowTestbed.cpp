#include "WindowTestbed.h"

#include <algorithm>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/desktop/windows/NativeWindow.h"
#include "runtime/desktop/windows/WindowManager.h"
#include "runtime/fieldkinds/FieldKindRegistry.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/shell/app/MethodEngineLink.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/windows/RunStateWindows.h"
#include "runtime/windows/WindowCommands.h"
#include "runtime/windows/WindowInputFields.h"
#include "runtime/windows/WindowInstance.h"
#include "tests/support/ClassMethods.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace testbed {

/// The flag that methods read is the engine's, as in the program.
class EngineFlag final : public MethodEngineLink {
public:
    bool commandFlag() const override { return execution().commandFlag; }
    void setCommandFlag(bool on) override { execution().commandFlag = on; }
    bool postMethod(LibraryFile& library, int32_t classNumber, int32_t methodNumber,
                    std::span<const Value> /*parameters*/) override {
        methodQueue().postFront(std::make_unique<MethodInstance>(&library, classNumber, methodNumber));
        return true;
    }
};

class UnhandledErrors : public MethodQueueHost {
public:
    void reportError(int32_t number, std::string_view /*message*/) override { errors.push_back(number); }
    std::vector<int32_t> errors;
};

/// The keys that tests press, as the keyboard gives them: the virtual key and the character it types.
struct TypedKey {
    KeyNumber number;
    int virtualKey;
    char character;
};
constexpr TypedKey kTypedKeys[] = {
    {KeyNumber::Tab, 0x09, '\t'}, {KeyNumber::Enter, 0x0D, '\r'}, {KeyNumber::Escape, 0x1B, '\x1B'},
    {KeyNumber::Up, 0x26, 0},     {KeyNumber::Down, 0x28, 0},     {KeyNumber::Left, 0x25, 0},
    {KeyNumber::Right, 0x27, 0},  {KeyNumber::PageUp, 0x21, 0},   {KeyNumber::PageDown, 0x22, 0},
    {KeyNumber::Home, 0x24, 0},   {KeyNumber::End, 0x23, 0},      {KeyNumber::Backspace, 0x08, '\b'},
};

}  // namespace testbed

using namespace testbed;

struct WindowTestbed::Parts {
    explicit Parts(const std::filesystem::path& folder) : application(std::make_unique<ApplicationHarness>(folder)) {}
    /// Closed first, while the method engine is still there to forget the library's methods: a library of the
    /// next test may come to lie at the same address.
    std::unique_ptr<ApplicationHarness> application;
    MethodEngineServices services{dataClient()};
    MethodExecutionServices execution;
    EngineFlag flag;
    Service<MethodEngineLink>::Scope installedFlag{flag};
    UnhandledErrors reports;
    Service<MethodQueueHost>::Scope installedReports{reports};
    WindowInputFields inputFields;
    Service<InputFields>::Scope installedInputFields{inputFields};
    /// The application's run state sees the window instances, whose data entry takes the codes of events.
    RunStateWindows runState;
    Service<WindowInstances>::Scope installedRunState{runState};
};

WindowTestbed::WindowTestbed(kit::Desk::Road road) : desk(640, 480, road) {
    EXPECT_TRUE(displayOpen);
    m_parts = std::make_unique<Parts>(folder.path());
    registerFieldKinds();
    registerWindowCommands();
}

WindowTestbed::~WindowTestbed() {
    for (WindowInstance* window : windowInstances(true)) window->close(false);
    desk.run();
    methodQueue().clear();
    m_parts->application.reset();
    EXPECT_TRUE(m_parts->reports.errors.empty()) << m_parts->reports.errors.front();
}

void WindowTestbed::openLibrary(const std::string& text, const std::string& name) {
    openBuiltLibrary(test::builtLibrary(folder.path(), name, text));
}

void WindowTestbed::openBuiltLibrary(const std::filesystem::path& built) {
    library = m_parts->application->open(built);
    ASSERT_TRUE(library);
}

void WindowTestbed::runMethod(const std::string& className, int32_t number) {
    ASSERT_TRUE(test::runClassMethod(*library, className, number)) << className;
    desk.run();
}

void WindowTestbed::pressKey(KeyNumber key) {
    const auto* typed = std::ranges::find(kTypedKeys, key, &TypedKey::number);
    ASSERT_NE(typed, std::end(kTypedKeys)) << "no key " << static_cast<int>(key);
    desk.tap(typed->virtualKey, typed->character);
    desk.run();
}

void WindowTestbed::runQueuedMethods() {
    // As the main loop does: a queue whose head waits is not run, so its run's upkeep does not follow either.
    if (methodQueue().hasReadyEvent()) Service<MethodQueueHooks>::get().run(methodQueue());
    desk.run();
}

std::string WindowTestbed::variable(const std::string& className, const std::string& name) {
    const auto found = library->findClass(className, {.includeOrdinary = true, .includeAll = true});
    if (!found) return "#no class";
    return test::classVariableText(*library, found->number, name).value_or("#no item");
}

WindowInstance& WindowTestbed::top() {
    WindowInstance* window = topWindowInstance();
    EXPECT_TRUE(window);
    if (!window) throw std::runtime_error("no window instance");
    return *window;
}

ScreenPoint WindowTestbed::pointIn(int32_t field) {
    WindowInstance& window = top();
    FieldObject* object = window.findField(field);
    EXPECT_TRUE(object) << field;
    const ScreenRect client = windowManager().clientRect(window.nativeWindow()->handle());
    // Where the field shows now, after whatever scrolling of the window brought it into view.
    const ScreenRect r = object ? object->visibleRect() : ScreenRect{};
    return {client.left + r.left + 3, client.top + r.top + 3};
}

void WindowTestbed::clickField(int32_t field) {
    desk.click(pointIn(field));
    desk.run();
}

void WindowTestbed::typeText(std::string_view text) {
    desk.type(text);
    desk.run();
}

void WindowTestbed::tab() {
    pressKey(KeyNumber::Tab);
}

std::vector<int32_t> WindowTestbed::takeErrors() {
    return std::exchange(m_parts->reports.errors, {});
}

void WindowTestbed::saveShot(const std::string& name) {
    if (const char* shots = std::getenv("QUELVANE_WINDOW_SHOTS"))
        desk.grab().savePng(std::string(shots) + "/" + name + ".png");
}

}  // namespace pardo
