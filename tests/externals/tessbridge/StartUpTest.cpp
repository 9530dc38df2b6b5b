// What a library's start-up method does with the database and grid externals together: rows into PostgreSQL and
// back into a list, then a project on a node that the grid bridge started, which copies them within the database.
#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

#include "CopyProject.h"
#include "runtime/interop/EngineCallback.h"
#include "runtime/interop/ExternalModule.h"
#include "runtime/interop/standin/StandInRuntime.h"
#include "tessnode/grid/api/CGridAPI.h"
#include "tests/externals/ListTesting.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/Subprocess.h"

namespace {

using externals::testing::Rows;
using externals::testing::text;
using externals::testing::textOf;
using pardo::interop::ExternalModule;

namespace database {
enum Command : int16_t { Connect = 2, Prepare = 11, Bind = 12, Execute = 13, Fetch = 15 };
}
namespace grid {
enum Command : int16_t {
    NewProject = 2,
    SetUpFromXml = 3,
    Bind = 8,
    Prepare = 9,
    Execute = 11,
    Finish = 17,
    Close = 18,
    SetDefaultPort = 20
};
}

constexpr int kRows = 10'000;
constexpr const char* kSource = "bridge-postgres";

ExternalModule loaded(const char* file) {
    ExternalModule module = *ExternalModule::describe(test::installedPath(file));
    std::string error;
    if (!module.loadDllFunction(error)) throw std::runtime_error(error);
    return module;
}

class StartUp : public testing::Test {
protected:
    StartUp() { pardo::interop::setRuntimeThread(std::this_thread::get_id()); }

    void run(ExternalModule& module, int16_t command, externals::testing::Parameters parameters) {
        runtime.runCommand(module, command, std::move(parameters));
        ASSERT_EQ(textOf(runtime.value("#ERRCODE")), "0") << command << ": " << textOf(runtime.value("#ERRTEXT"));
    }
    std::string variable(const std::string& name) { return textOf(runtime.value(name)); }
    externals::testing::ValueParameters::Parameter out(const std::string& name) {
        runtime.value(name).setText("");
        return runtime.passVariable(name);
    }

    test::PostgresServer server;
    pardo::interop::StandInRuntime runtime;
    ExternalModule databaseModule = loaded("external/dqlink.so");
    ExternalModule gridModule = loaded("external/tessbridge.so");
};

TEST_F(StartUp, FillsATableAndCopiesItOnANodeThatTheBridgeStarted) {
    server.addDataSource(kSource);
    server.query("CREATE TABLE items (id INTEGER, name TEXT)");
    run(databaseModule, database::Connect,
        {text("dqodbc"), text(kSource), text(""), text(test::PostgresServer::kUser),
         text(test::PostgresServer::kPassword), out("db")});
    const std::string db = variable("db");

    Rows rows;
    for (int id = 1; id <= kRows; ++id) rows.push_back({std::to_string(id), "item " + std::to_string(id)});
    externals::testing::fillList(runtime, "data", rows, {"id", "name"});
    runtime.list("mapping", {"column"});
    run(databaseModule, database::Prepare, {text(db), text("INSERT INTO items VALUES (?, ?)")});
    run(databaseModule, database::Bind, {text(db), runtime.passVariable("mapping"), runtime.passVariable("data")});
    run(databaseModule, database::Execute, {text(db), text("0"), out("affected")});
    EXPECT_EQ(variable("affected"), std::to_string(kRows));

    run(databaseModule, database::Prepare, {text(db), text("SELECT id, name FROM items ORDER BY id")});
    run(databaseModule, database::Execute, {text(db), text("0"), out("affected")});
    runtime.list("fetched", {"fid", "fname"});
    run(databaseModule, database::Bind, {text(db), runtime.passVariable("mapping"), runtime.passVariable("fetched")});
    run(databaseModule, database::Fetch, {text(db), text(std::to_string(kRows)), out("count")});
    EXPECT_EQ(externals::testing::rowsOf(runtime, "fetched"), rows);

    const uint16_t port = test::freePort();
    run(gridModule, grid::SetDefaultPort, {text(std::to_string(port))});
    ASSERT_TRUE(CGridAPI::nms_ping("127.0.0.1", port));
    runtime.list("options", {"name", "value"});
    run(gridModule, grid::NewProject,
        {runtime.passVariable("options"), text("127.0.0.1"), text(std::to_string(port)), out("project")});
    const std::string project = variable("project");
    run(gridModule, grid::SetUpFromXml, {text(project), text(tessbridge_test::copyProject(kSource))});
    for (const grid::Command step : {grid::Bind, grid::Prepare, grid::Execute, grid::Finish, grid::Close})
        run(gridModule, step, {text(project)});
    EXPECT_EQ(server.query("SELECT count(*), sum(id), max(name) FROM copies"),
              std::to_string(kRows) + "|50005000|item 9999\n");
}

}  // namespace
