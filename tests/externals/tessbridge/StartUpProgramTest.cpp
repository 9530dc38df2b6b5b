// The same start-up as StartUpTest's, but as a library's start-up method that the runtime program runs: rows into
// PostgreSQL and back into a list, then a project on a node that the grid bridge started, which copies them.
#include <gmock/gmock.h>

#include <fstream>
#include <string>

#include "CopyProject.h"
#include "tests/support/Files.h"
#include "tests/support/LibraryProgram.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/Subprocess.h"

namespace {

constexpr const char* kSource = "bridge-postgres";

/// The start-up method; it writes "checked" and each check that failed into the table checks, and ends the program.
/// {user}, {password}, {port} and {project} are filled in by the test.
constexpr const char* kLibraryText = R"(class 5 Startup
    variables
        Class variable db (Long integer)
        Class variable project (Character 100)
        Class variable id (Long integer)
        Class variable name (Character 40)
        Class variable fid (Long integer)
        Class variable fname (Character 40)
        Class variable line (Long integer)
        Class variable data (List)
        Class variable fetched (List)
        Class variable report (List)
        Class variable mapping (List)
        Class variable options (List)
        Class variable affected (Long integer)
        Class variable count (Long integer)
        Class variable failures (Character 1000)
    method 0 0
        DB Connect ('dqodbc','bridge-postgres','','{user}','{password}',db)
        Set current list data
        Define list {id,name}
        For id from 1 to 10000 step 1
            Calculate name as con('item ',id)
            Add line to list
        End For
        DB Prepare (db,'INSERT INTO items VALUES (?, ?)')
        DB Bind (db,mapping,data)
        DB Execute (db,0,affected)
        If affected<>10000
            Calculate failures as con(failures,' inserted:',affected)
        End If
        DB Prepare (db,'SELECT id, name FROM items ORDER BY id')
        DB Execute (db,0,affected)
        Set current list fetched
        Define list {fid,fname}
        DB Bind (db,mapping,fetched)
        DB Fetch (db,10000,count)
        If count<>10000
            Calculate failures as con(failures,' fetched:',count)
        End If
        For line from 1 to count step 1
            Load from list {line}
            If fid<>line|fname<>con('item ',line)
                Calculate failures as con(failures,' line:',line)
            End If
        End For
        nms_set_default_port ({port})
        ems_project_new (options,'127.0.0.1',{port},project)
        ems_project_setupFromFile (project,'{project}')
        ems_project_bind (project)
        ems_project_prepare (project)
        ems_project_execute (project)
        ems_project_finish (project)
        ems_project_close (project)
        Calculate failures as con('checked',failures)
        Set current list report
        Define list {failures}
        Add line to list
        DB Prepare (db,'INSERT INTO checks VALUES (?)')
        DB Bind (db,mapping,report)
        DB Execute (db,0,affected)
        Quit program
)";

std::string filledIn(std::string text, const std::map<std::string, std::string>& values) {
    for (const auto& [key, value] : values)
        for (size_t at; (at = text.find("{" + key + "}")) != std::string::npos;)
            text.replace(at, key.size() + 2, value);
    return text;
}

TEST(StartUpProgram, TheRuntimeRunsTheStartUpThroughTheDatabaseAndTheGridAndNoCheckFails) {
    test::PostgresServer server;
    server.addDataSource(kSource);
    server.query("CREATE TABLE items (id INTEGER, name TEXT)");
    server.query("CREATE TABLE checks (failures TEXT)");
    const test::TempDir folder;
    const auto project = folder / "copy.xml";
    std::ofstream(project, std::ios::binary) << tessbridge_test::copyProject(kSource);
    const auto text = folder / "startup.txt";
    std::ofstream(text, std::ios::binary) << filledIn(kLibraryText, {{"user", test::PostgresServer::kUser},
                                                                     {"password", test::PostgresServer::kPassword},
                                                                     {"port", std::to_string(test::freePort())},
                                                                     {"project", project.string()}});
    const auto library = folder / "startup.lbs";
    ASSERT_TRUE(test::buildLibraryFile(text, library));

    const test::Outcome ran = test::run(test::pardorunCommand(folder.path(), library));
    EXPECT_EQ(ran.exitCode, 0) << ran.errors;
    EXPECT_EQ(server.query("SELECT failures FROM checks"), "checked\n");
    EXPECT_EQ(server.query("SELECT count(*), sum(id), max(name) FROM copies"), "10000|50005000|item 9999\n");
}

}  // namespace
