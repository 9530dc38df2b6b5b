/*
 * Checks what running a MethodCallEvent does under different keyboard states. The fixture opens a
 * small built library, and choose() runs an event for method 1 of class Choices directly. The
 * outcome shows in one of two places: the method queue when the method is to run, or the list kept
 * by the installed ClassOperationHost when the editor is asked for instead. Both tests read these,
 * so the queue is emptied before and after each.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../shell/methods/ApplicationHarness.h"
#include "runtime/datafiles/context/DataFileServices.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/MethodCallEvent.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/shell/events/EventQueue.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/Subprocess.h"

namespace pardo {
namespace {

/// Permits design and keeps the class editors that class operations ask to open.
class OpenedEditors final : public ClassOperationHost {
public:
    bool designPermitted(const Library& /*library*/) override { return true; }
    struct Opened {
        ClassNumber number;
        int code;
        int position;
        bool operator==(const Opened&) const = default;
    };
    void postOpenClass(const ClassRef& ref, int code, int position) override {
        opened.push_back({ref.number, code, position});
    }
    std::vector<Opened> opened;
};

class MethodCallEvents : public ::testing::Test {
protected:
    MethodCallEvents() {
        library = application.open(test::builtLibrary(folder.path(), "menu",
                                                      "class 5 Choices\n"
                                                      "    method 0 0\n"
                                                      "        Redraw\n"
                                                      "    method 1 1 Chosen\n"
                                                      "        Redraw\n"));
        EXPECT_TRUE(library);
        // Anything queued by now would be counted by the tests' checks of the queue.
        methodQueue().clear();
    }
    ~MethodCallEvents() override { methodQueue().clear(); }

    /// A choice of the menu's second line with the keyboard in this state.
    void choose(KeyCode key) {
        const auto choices = library->findClass("Choices", {.includeOrdinary = true, .includeAll = true});
        // A failure here leaves only choose(); the calling test goes on.
        ASSERT_TRUE(choices);
        chosen = choices->number;
        auto event = std::make_unique<MethodCallEvent>(library, chosen, 1);
        event->setKeyState(key);
        Event::run(std::move(event));
    }

    test::TempDir folder;
    ApplicationHarness application{folder.path()};
    MethodEngineServices services{dataClient()};
    MethodExecutionServices execution;
    OpenedEditors editors;
    // Members are destroyed in reverse order, so this scope ends while editors still exists.
    Service<ClassOperationHost>::Scope installedEditors{editors};
    LibraryFile* library = nullptr;
    ClassNumber chosen = 0;
};

constexpr int kMethodEditor = 200;

TEST_F(MethodCallEvents, ShiftOpensTheMethodInTheEditorInPlaceOfRunningIt) {
    choose(makeVirtualKeyCode(KeyNumber::None, {.shift = true}));
    EXPECT_TRUE(methodQueue().isEmpty()) << "nothing runs";
    // The position is the number of the chosen method, so method 1 gives the single entry {chosen,
    // 200, 1}.
    EXPECT_EQ(editors.opened, (std::vector<OpenedEditors::Opened>{{chosen, kMethodEditor, 1}}));
}

TEST_F(MethodCallEvents, ShiftWithAFunctionKeyOrControlRunsTheMethod) {
    for (const KeyCode key : {makeVirtualKeyCode(KeyNumber::F1, {.shift = true}),
                              makeVirtualKeyCode(KeyNumber::None, {.shift = true, .control = true}), KeyCode{}}) {
        // Each pass leaves its method queued, so without this the second pass would find two.
        methodQueue().clear();
        choose(key);
        EXPECT_EQ(methodQueue().size(), 1u);
    }
    // The list is not cleared between passes, so one check covers all three key states.
    EXPECT_TRUE(editors.opened.empty());
}

}  // namespace
}  // namespace pardo
