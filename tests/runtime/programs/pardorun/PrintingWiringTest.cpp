#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ProgramServices.h"

#include "../../output/destinations/RecordingHost.h"

#include "platform/Path.h"
#include "runtime/library/file/LibraryFile.h"
#include "runtime/output/OutputRuntime.h"
#include "runtime/shell/app/Application.h"
#include "runtime/shell/commands/AppCommandTable.h"
#include "tests/runtime/desktop/kit/DeskKit.h"
#include "tests/support/Files.h"

namespace pardo {
namespace {

/// No queues of the print service: the own "PDF" printer is the current one.
class NoQueues : public PrintQueues {
public:
    std::vector<std::string> queues() override { return {}; }
    std::string defaultQueue() override { return {}; }
};

/// The printing commands as pardorun's menus see them, with a library open and the output in a home of its own.
class PrintingCommands : public testing::Test {
protected:
    PrintingCommands() { ::setenv(platform::kHomeVariable, folder.path().c_str(), 1); }
    ~PrintingCommands() override { ::unsetenv(platform::kHomeVariable); }

    bool openNewLibrary() {
        const std::string path = (folder / "PRINTING.lbs").native();
        {
            LibraryFile file(dataClient());
            if (file.open(path, {}, {.create = true}) != DataFileError::None) return false;
            (void)file.close();
        }
        OpenLibrary* opened = nullptr;
        return app.openLibrary({.path = path}, &opened) == 0;
    }

    static constexpr int32_t kPrinterCommand = 114;

    kit::Desk desk;
    test::TempDir folder;
    Application app{folder.path()};
    ProgramCommandServices services;
    Service<CommandServices>::Scope servicesScope{services};
    AppCommandDispatcher commands;
    test::RecordingHost host;
    NoQueues queues;
    OutputRuntime output{host, &queues};
    OutputRuntime::Scope outputScope{output};
};

TEST_F(PrintingCommands, ThePrinterItemIsDisabledWhileAJobPrints) {
    ASSERT_TRUE(openNewLibrary());
    EXPECT_FALSE(commands.menuCommandState(kPrinterCommand).disabled);
    PrintJob job(PrintJob::Kind::Report, DestinationCode::Printer, output.destinations(), &output.printerDevice());
    job.setResolutions({96, 96}, {96, 96}, {10, 6});
    ASSERT_EQ(job.open(), OutputError::None);
    EXPECT_TRUE(commands.menuCommandState(kPrinterCommand).disabled);
    job.cancel();
    bool deleteJob = false;
    job.close(deleteJob);
    EXPECT_FALSE(commands.menuCommandState(kPrinterCommand).disabled);
}

}  // namespace
}  // namespace pardo
