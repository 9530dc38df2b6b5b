#pragma once

#include <gmock/gmock.h>

#include <map>
#include <sstream>
#include <string>

#include "tests/support/Subprocess.h"
#include "tests/tessnode/support/TestProject.h"

namespace test {

using Options = std::map<std::string, std::string>;

/// A component named "db", whose session is Unicode unless the options say otherwise. An empty flavor is left out.
inline std::string databaseComponent(const std::string& kind, const std::string& flavor, Options options,
                                     std::string content) {
    options.emplace("UNICODE", "1");
    for (const auto& [name, value] : options) {
        content += fmt::format(R"(<PARAMETER NAME="{}" VALUE="{}" TYPE="{}"/>)", name, xml::escaped(value),
                               name == "UNICODE" ? 2 : 0);
    }
    return xml::instance("db", kind, "TRANSFORM", content, flavor.empty() ? "" : "FLAVOR=\"" + flavor + '"');
}

/// An SQLite file that is set up and inspected with the sqlite3 program.
class Database {
public:
    explicit Database(const std::string& script) { query(script); }

    std::string file() const { return m_folder / "test.db"; }

    Rows query(const std::string& sql) const {
        const Outcome outcome =
            run({{"sqlite3", "-batch", "-nullvalue", "NULL", "-newline", "|\n", file(), sql}, {}, {}});
        EXPECT_EQ(outcome.errors, "");
        Rows rows;
        std::istringstream lines(outcome.output);
        for (std::string line; std::getline(lines, line);) {
            Row& row = rows.emplace_back();
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '|');) row.push_back(cell == "NULL" ? Cell() : cell);
        }
        return rows;
    }

    /// A databaseComponent() on this file, unless the options say otherwise.
    std::string component(const std::string& kind, const std::string& flavor, Options options,
                          const std::string& content) const {
        options.insert({{"Interface", "dbpersistent"}, {"Database", file()}});
        return databaseComponent(kind, flavor, options, content);
    }

private:
    TempDir m_folder;
};

inline std::string keyTable(const Names& columns) {
    std::string rows;
    for (const std::string& column : columns) rows += fmt::format(R"(<ATTRIBUTE NAME="{}"/>)", column);
    return xml::tableParameter("Key", rows);
}

/// Runs the project, which must fail with this text.
inline void expectFailure(TestProject& project, const std::string& text) {
    EXPECT_FALSE(project.run()) << text;
    EXPECT_THAT(project.error(), testing::HasSubstr(text));
}

/// Rows (number, text) with some texts that are null, empty or outside Latin-1.
inline Rows numberedRows(size_t count) {
    return makeRows(count, [](size_t number) {
        const Cell texts[] = {"plain", "Ωμέγα 😀 " + std::to_string(number), std::nullopt, "", "it's"};
        return Row{std::to_string(number), texts[number % std::size(texts)]};
    });
}

}  // namespace test
