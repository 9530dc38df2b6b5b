#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/programs/ProgramProjects.h"

namespace {

using namespace test;

const char* const kProjects[] = {"copy", "calc", "load", "extract"};
constexpr const char* kSchema = "CREATE TABLE orders(id INTEGER, name TEXT, country TEXT, qty INTEGER, price REAL)";
/// Around a block of rows, around a read of the record cutter, and enough blocks for every worker.
constexpr size_t kRowCounts[] = {0, 1, 999, 1000, 1001, 2000, 7001, 30'001};
constexpr size_t kManyWorkers = 8;

/// The projects of the benchmark over the orders that it makes: their output, as bytes, at a given number of workers.
class BenchProjects : public testing::Test {
protected:
    void makeOrders(size_t rows) {
        const Outcome made = run({{sourcePath("bench/make-orders"), std::to_string(rows)}, {}, {}});
        ASSERT_EQ(made.exitCode, 0) << made.errors;
        writeFile(m_folder / "orders.csv", made.output);
    }

    /// What a project writes: the file of a writer, or the dump of the database that "load" fills. "extract" reads
    /// the database that "load" filled last.
    std::string output(const std::string& project, size_t workers) {
        const WorkersOfPrograms setting(workers);
        const std::filesystem::path result = m_folder / (project + ".out");
        std::filesystem::remove(result);
        if (project == "load") {
            std::filesystem::remove(m_folder / "orders.db");
            sqlite({kSchema});
        }
        std::string text = readFile(sourcePath("bench/projects") / (project + ".xml"));
        for (const auto& [mark, path] :
             {std::pair{"@IN@", m_folder / "orders.csv"}, {"@OUT@", result}, {"@DB@", m_folder / "orders.db"}}) {
            for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
                text.replace(at, std::string_view(mark).size(), path.string());
            }
        }
        writeFile(m_folder / "project.xml", text);
        const Outcome outcome = run({{installedPath("TessNode"), "--file", "project.xml"}, {}, m_folder.path()});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        EXPECT_EQ(outcome.errors, "");
        if (project == "load") return sqlite({".dump"});
        return exists(result) ? readFile(result) : "";
    }

    std::string sqlite(const std::vector<std::string>& statements) {
        std::vector<std::string> arguments = {"sqlite3", (m_folder / "orders.db").string()};
        arguments.insert(arguments.end(), statements.begin(), statements.end());
        const Outcome outcome = run({arguments, {}, {}});
        EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
        return outcome.output;
    }

    const TempDir m_folder;
};

TEST_F(BenchProjects, GiveTheSameBytesAtOneWorkerAndAtMany) {
    for (const size_t rows : kRowCounts) {
        makeOrders(rows);
        for (const char* project : kProjects) {
            SCOPED_TRACE(fmt::format("{} over {} rows", project, rows));
            const std::string alone = output(project, 1);
            EXPECT_TRUE(rows == 0 || !alone.empty());
            EXPECT_TRUE(output(project, kManyWorkers) == alone)
                << "the output differs at " << kManyWorkers << " workers";
        }
    }
}

}  // namespace
