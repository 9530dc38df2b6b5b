#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tessnode/engine/project/CProject.h"

namespace test {

using Cell = std::optional<std::string>;  ///< UTF-8, or null
using Row = std::vector<Cell>;
using Rows = std::vector<Row>;
using Names = std::vector<std::string>;

/// The row counts around the edges of a block.
inline constexpr size_t kRowCounts[] = {0, 1, 1000, 1001, 7500};

Rows makeRows(size_t count, const std::function<Row(size_t number)>& makeRow);
Rows rowsOf(const CKesTable& table);

/// Sets how many workers a component may use, for as long as it lives; see BlockWorkers.
class WorkerSetting {
public:
    explicit WorkerSetting(size_t workers);
    WorkerSetting(const WorkerSetting&) = delete;
    WorkerSetting& operator=(const WorkerSetting&) = delete;
    ~WorkerSetting();
};

/// Pieces of a project's XML. A port's id is also its REF.
namespace xml {
std::string escaped(const std::string& text);
std::string parameter(const std::string& name, const std::string& value);
std::string tableParameter(const std::string& name, const std::string& rowElements);
std::string input(const std::string& id, const Names& columns);
std::string output(const std::string& id, const Names& columns);
/// `attributes` are further ones, as written in the tag.
std::string instance(const std::string& name, const std::string& kind, const std::string& componentClass,
                     const std::string& content, const std::string& attributes = "");
std::string connection(const std::string& outPort, const std::string& inPort, const std::string& content = "");
}  // namespace xml

/// A project loaded from XML, in which the real components can be fed from memory and collected into it:
///
///     project.source("left", {"id"}, rows);       // has the output port "left"
///     project.add(xml::instance(...));
///     project.sink("result", {"id"});             // has the input port "result"
///     project.connect("left", "in").connect("out", "result");
///     ASSERT_TRUE(project.run()) << project.error();
///     EXPECT_EQ(project.collected("result"), expected);
class TestProject {
public:
    /// What a component of the test's own does in each step.
    using Step = std::function<bool(QRNClasses::CComponent&)>;

    TestProject& add(const std::string& elements);
    TestProject& connect(const std::string& outPort, const std::string& inPort, const std::string& content = "");
    TestProject& source(const std::string& name, const Names& columns, Rows rows);
    TestProject& sink(const std::string& name, const Names& columns);
    TestProject& custom(const std::string& name, const std::string& content, Step step);

    /// Reads the XML; throws as the reader does.
    QRNClasses::CProject& load();
    /// Loads, unless that is done, and runs all phases. Whatever goes wrong makes it false.
    [[nodiscard]] bool run();

    std::string error() const { return m_loadError + m_project.getLastErrorText().toUtf8(); }
    const Rows& collected(const std::string& sinkName) const { return m_collected.at(sinkName); }

private:
    std::string m_elements;
    std::map<std::string, Step> m_steps;
    std::map<std::string, Rows> m_collected;
    QRNClasses::CProject m_project;
    bool m_loaded = false;
    std::string m_loadError;
};

/// The threads of this process.
size_t threadCount();
/// Whether the threads of this process soon come down to `count`; a thread that has been joined can still be counted
/// for a moment. Take `count` after a first run: the log, the script library and the sanitizers start threads of
/// their own on first use, and keep them.
[[nodiscard]] bool threadsComeDownTo(size_t count);

/// Adds the components "first", "middle" and "last", in a row, which pass blocks on for ever. `onStep` sees every
/// step of each first.
void addEndlessChain(TestProject& project, const std::function<void(QRNClasses::CComponent&)>& onStep);

}  // namespace test
