#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "runtime/datafiles/client/DataClient.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/library/views/ClassOpeners.h"
#include "runtime/library/views/ClassOperationHost.h"
#include "runtime/methods/compiler/MethodEngineServices.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/methods/execution/MethodExecution.h"
#include "runtime/methods/execution/MethodInstance.h"
#include "runtime/methods/execution/MethodQueueRun.h"
#include "runtime/shell/events/EventQueue.h"
#include "runtime/shell/methods/ClassCommandFamily.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryText.h"

namespace pardo {
namespace {

/// A runtime that permits design, whose class messages are noted.
class DesigningHost final : public ClassOperationHost {
public:
    bool designPermitted(const Library& /*library*/) override { return true; }
    void showMessage(int16_t number, std::string_view /*text*/) override { messages.push_back(number); }
    std::vector<int16_t> messages;
};

/// Keeps the errors that no handler took.
class NotedErrors : public MethodQueueHost {
public:
    void reportError(int32_t number, std::string_view /*message*/) override { errors.push_back(number); }
    std::vector<int32_t> errors;
};

class ClassCommands : public testing::Test {
protected:
    ClassCommands() {
        registerClassCommands();
        EXPECT_EQ(library.open((folder / "Shop.df1").native(), {}, {.create = true}), DataFileError::None);
        test::buildLibraryText(library, R"(class 2 Orders
    method 1 1 Design
        Open method design {Orders}
    method 2 2 Missing
        Delete class {NOSUCH}
)");
        // Notes the class number in place of opening a window. The function captures this fixture,
        // so the destructor has to replace it before the fixture goes.
        registerClassOpener(kMethodEditor,
                            [this](const ClassRef& ref, int /*position*/) { opened.push_back(ref.number); });
    }
    ~ClassCommands() override {
        registerClassOpener(kMethodEditor, {});
        // Whatever is still queued may refer to the library, so both queues are emptied before it
        // closes.
        mainEventQueue().clear();
        methodQueue().clear();
        (void)library.close();
    }
    ClassNumber orders() {
        const auto found = library.findClass("Orders", {});
        EXPECT_TRUE(found);
        return found ? found->number : 0;
    }
    /// Runs a method of Orders and then what it posted to the main queue; gives the flag that it left.
    bool run(int32_t method) {
        methodQueue().postFront(std::make_unique<MethodInstance>(&library, orders(), method));
        Service<MethodQueueHooks>::get().run(methodQueue());
        // Read before the main queue runs, so the result is the flag that the method left,
        // whatever the posted events do to it.
        const bool flag = execution().commandFlag;
        // Runs until the queue is empty, which includes events posted by other events.
        while (mainEventQueue().runOne()) {
        }
        return flag;
    }

    // Has to be the number under which the command looks for its opener, or opened stays empty.
    static constexpr int kMethodEditor = 200;
    test::TempDir folder;
    DataFileServer server;
    DataClient& client = server.connect();
    MethodEngineServices services{client};
    MethodExecutionServices engine;
    LibraryFile library{client};
    DesigningHost host;
    Service<ClassOperationHost>::Scope hosting{host};
    NotedErrors reports;
    Service<MethodQueueHost>::Scope reporting{reports};
    std::vector<ClassNumber> opened;
};

TEST_F(ClassCommands, OpenMethodDesignOpensTheMethodEditorOfTheClass) {
    EXPECT_TRUE(run(1));
    EXPECT_EQ(opened, std::vector<ClassNumber>{orders()});
    EXPECT_TRUE(reports.errors.empty());
}

TEST_F(ClassCommands, AClassThatIsNotThereIsAMessageAndAClearedFlagNotAnError) {
    constexpr int16_t kNoSuchClass = 8109;
    EXPECT_FALSE(run(2));
    // The missing class is told to the user through the host and does not reach the error report.
    EXPECT_EQ(host.messages, std::vector<int16_t>{kNoSuchClass});
    EXPECT_TRUE(reports.errors.empty());
}

}  // namespace
}  // namespace pardo
