/*
 * Builds a project as XML text, loads it into a CProject and runs it, with components whose steps
 * are functions of the test. The add functions only gather text and steps; load() parses the text
 * once and gives each CUSTOM instance its step, found by the FLAVOR that custom() wrote. Sources
 * feed rows in as blocks, and sinks append the rows of each block to m_collected, where they can
 * be read after run().
 */
#include "tests/tessnode/support/TestProject.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/foundation/options/CKesINIFile.h"
#include "kesbase/table/ColumnReader.h"
#include "tessnode/components/ComponentCatalog.h"
#include "tessnode/engine/config/CProjectConfigXML.h"
#include "tests/support/Subprocess.h"

namespace test {

WorkerSetting::WorkerSetting(size_t workers) {
    CKesINIFile().write("Engine", "Workers", KesString(std::to_string(workers)));
}

// Does not bring back an earlier value, so when two settings overlap, the end of one also ends the
// effect of the other.
WorkerSetting::~WorkerSetting() {
    CKesINIFile().write("Engine", "Workers", "");
}

using QRNClasses::CComponent;

namespace {

class CustomComponent final : public CComponent {
public:
    // The component keeps the step for its whole life, so whatever a mutable function captures
    // lasts from one step to the next.
    explicit CustomComponent(TestProject::Step step) : m_step(std::move(step)) { declareOption("Extra"); }
    bool step() override { return m_step(*this); }

private:
    TestProject::Step m_step;
};

std::string port(const std::string& id, const char* direction, const Names& columns) {
    // Only the column names are escaped; the id goes in as it is and must not hold special
    // characters.
    std::string text = fmt::format(R"(<PORT ID="{0}" NAME="{0}" REF="{0}" CLASS="{1}">)", id, direction);
    for (const auto& column : columns) text += fmt::format(R"(<ATTRIBUTE NAME="{}"/>)", xml::escaped(column));
    return text + "</PORT>";
}

}  // namespace

Rows makeRows(size_t count, const std::function<Row(size_t)>& makeRow) {
    Rows rows;
    for (size_t number = 0; number < count; ++number) rows.push_back(makeRow(number));
    return rows;
}

Rows rowsOf(const CKesTable& table) {
    auto readers = kes::readersOf(table);
    return makeRows(table.getRowCount(), [&](size_t number) {
        Row row;
        // Null gives an empty optional and an empty text a filled one, so comparing rows tells the
        // two apart.
        for (auto& reader : readers) row.push_back(reader.isNull(number) ? Cell() : Cell(reader.utf8(number)));
        return row;
    });
}

std::string xml::escaped(const std::string& text) {
    // Tabs and line breaks are included because an XML parser turns them into spaces when they
    // stand plainly in an attribute. "a<b" becomes "a&#60;b", while the bytes of UTF-8 characters
    // pass unchanged.
    constexpr std::string_view kSpecial = "<>&\"\t\n\r";
    std::string result;
    for (const char c : text)
        result += kSpecial.find(c) == kSpecial.npos ? std::string(1, c) : fmt::format("&#{};", int{c});
    return result;
}

std::string xml::parameter(const std::string& name, const std::string& value) {
    return fmt::format(R"(<PARAMETER NAME="{}" VALUE="{}"/>)", name, escaped(value));
}

// Unlike the value of parameter(), the rows are inserted as markup, so any text in them must be
// escaped beforehand.
std::string xml::tableParameter(const std::string& name, const std::string& rowElements) {
    return fmt::format(R"(<PARAMETER NAME="{}">{}</PARAMETER>)", name, rowElements);
}

std::string xml::input(const std::string& id, const Names& columns) {
    return port(id, "IN", columns);
}

std::string xml::output(const std::string& id, const Names& columns) {
    return port(id, "OUT", columns);
}

std::string xml::instance(const std::string& name, const std::string& kind, const std::string& componentClass,
                          const std::string& content, const std::string& attributes) {
    return fmt::format(R"(<INSTANCE ID="{0}" NAME="{0}" COMPONENT="{1}" TYPE="{1}" CLASS="{2}" {3}>{4}</INSTANCE>)",
                       name, kind, componentClass, attributes, content);
}

std::string xml::connection(const std::string& outPort, const std::string& inPort, const std::string& content) {
    return fmt::format(R"(<CONNECTION OUTPORT="{}" INPORT="{}">{}</CONNECTION>)", outPort, inPort, content);
}

TestProject& TestProject::add(const std::string& elements) {
    m_elements += elements;
    return *this;
}

TestProject& TestProject::connect(const std::string& outPort, const std::string& inPort, const std::string& content) {
    return add(xml::connection(outPort, inPort, content));
}

TestProject& TestProject::custom(const std::string& name, const std::string& content, Step step) {
    // Names must be unique within a project, since load() moves the step out of the map when it
    // creates the component.
    m_steps[name] = std::move(step);
    return add(xml::instance(name, "CUSTOM", "TRANSFORM", content, fmt::format(R"(FLAVOR="{}")", name)));
}

TestProject& TestProject::source(const std::string& name, const Names& columns, Rows rows) {
    return custom(name, xml::output(name, columns),
                  [rows = std::move(rows), next = size_t{0}](CComponent& self) mutable {
                      return self.produceBlock([&](CKesMemTable& block) {
                          // The end is fixed before next moves. With 2500 rows and a block size of
                          // 1000 the blocks get 1000, 1000 and 500 rows; the fourth stays empty
                          // and returns false.
                          for (const size_t end = std::min(next + self.blockSize(), rows.size()); next < end; ++next) {
                              block.addRow();
                              for (const Cell& cell : rows[next])
                                  block.addCol(cell ? KesString::fromUtf8(*cell) : KesString::null());
                          }
                          return block.getRowCount() > 0;
                      });
                  });
}

TestProject& TestProject::sink(const std::string& name, const Names& columns) {
    // Creates the entry right away, so collected() finds it even if no block arrives. The
    // reference stays valid while further sinks are added, because a map does not move its
    // elements, but the TestProject has to outlive the run.
    return custom(name, xml::input(name, columns), [&rows = m_collected[name]](CComponent& self) {
        return self.consumeBlock([&](CKesTableView& block) {
            for (Row& row : rowsOf(block)) rows.push_back(std::move(row));
            return true;
        });
    });
}

QRNClasses::CProject& TestProject::load() {
    // The flag is set before parsing, so the XML is read at most once, even if that throws.
    // Elements added after the first call have no effect.
    if (std::exchange(m_loaded, true)) return m_project;
    QRNClasses::CProjectConfigXML reader(
        [this](const KesString& kind, const KesString& flavor) -> std::unique_ptr<CComponent> {
            if (kind == "CUSTOM") return std::make_unique<CustomComponent>(std::move(m_steps.at(flavor.toUtf8())));
            return QRNClasses::createComponent(kind, flavor);
        });
    reader.parse(&m_project, R"(<PROJECT ID="test" NAME="test">)" + m_elements + "</PROJECT>");
    return m_project;
}

bool TestProject::run() {
    try {
        load();
    } catch (const kes::Exception& error) {
        // Kept apart from the project's own error text; error() joins the two.
        m_loadError = error.what();
        return false;
    }
    // The first phase that fails ends the run, and the later ones are not called.
    return m_project.bind() && m_project.prepare() && m_project.execute() && m_project.finish();
}

size_t threadCount() {
    // Linux lists each thread of the process as one entry in this directory.
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

bool threadsComeDownTo(size_t count) {
    return eventually([&] { return threadCount() <= count; });
}

void addEndlessChain(TestProject& project, const std::function<void(CComponent&)>& onStep) {
    // Each of the three steps holds its own copy of onStep, so a count shared between them has to
    // be captured by reference. It is called before the step touches any block.
    project.custom("first", xml::output("a", {"x"}), [=](CComponent& self) {
        onStep(self);
        // The new block always has its one row, so this source never reports an end by itself.
        return self.produceBlock([](CKesMemTable& block) { return block.addRow().addCol("x").getRowCount() > 0; });
    });
    project.custom("middle", xml::input("b", {"x"}) + xml::output("c", {"x"}), [=](CComponent& self) {
        onStep(self);
        const QRNClasses::Block block = self.readBlock(1);
        // A null block means that no more input comes, and the step then returns false without
        // pushing.
        return block && self.pushBlock(1, *block);
    });
    project.custom("last", xml::input("d", {"x"}), [=](CComponent& self) {
        onStep(self);
        return self.readBlock(1) != nullptr;
    });
    project.connect("a", "b").connect("c", "d");
}

}  // namespace test
