#pragma once

/// What the grid's tests share: a project that copies a file, and a node in a process of its own.

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Subprocess.h"

namespace test {

inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t position = text.find(from);
    if (position == std::string::npos) throw std::invalid_argument("no '" + from + "' to replace");
    return text.replace(position, from.size(), to);
}

/// The text example, in a folder of its own: "read" takes rows with commas, and "write" puts them with semicolons.
class CopyProject {
public:
    explicit CopyProject(size_t rowCount = 3) {
        writeFile(input(), rows(rowCount, ','));
        writeFile(file(), xml());
    }

    static std::string rows(size_t count, char delimiter = ';') {
        std::string text = fmt::format("id{0}name{0}price\n", delimiter);
        for (size_t row = 0; row < count; ++row) text += fmt::format("{1}{0}größe {1}{0}1.5\n", delimiter, row);
        return text;
    }

    std::string input() const { return m_folder / "Ωin.csv"; }
    std::string output() const { return m_folder / "out.csv"; }
    std::string file() const { return m_folder / "Ωproject.xml"; }
    std::string xml() const {
        const std::string example = readFile(sourcePath("examples/text/project.xml"));
        return replaced(replaced(example, "goods.csv", input()), "result.csv", output());
    }

    /// From now on the input is a pipe that never runs dry, for one run.
    void makeEndless() {
        std::filesystem::remove(input());
        ::mkfifo(input().c_str(), S_IRWXU);
        m_feeder = std::make_unique<Subprocess>(Command{{"sh", "-c", "exec yes 1,bolt,0.25 > \"$0\"", input()}});
    }

    [[nodiscard]] bool awaitOutput() const {
        return eventually(
            [&] { return std::filesystem::exists(output()) && std::filesystem::file_size(output()) > 0; });
    }

    /// Of an endless run.
    bool holdsWholeRows() const { return readFile(output()).ends_with("\n1;bolt;0.25\n"); }

private:
    TempDir m_folder;
    std::unique_ptr<Subprocess> m_feeder;
};

inline Command tessNode(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), installedPath("TessNode"));
    return {arguments};
}

/// A TessNode that has started to listen on a free port, with the shipped settings.
class Node : public Subprocess {
public:
    explicit Node(uint16_t port = freePort(), const std::vector<std::string>& options = {})
        : Subprocess(command(port, options)), m_port(port) {
        if (!eventually([&] { return isListening(port) || !isRunning(); }) || !isRunning())
            throw std::runtime_error("The node did not start: " + errors());
    }

    uint16_t port() const { return m_port; }
    std::string portText() const { return std::to_string(m_port); }

    /// A node that a sanitizer has found fault with fails here.
    void expectCleanShutdown() {
        EXPECT_EQ(run(tessNode({"--shutdown", "--port", portText()})).exitCode, 0);
        const Outcome end = wait();
        EXPECT_EQ(end.exitCode, 0);
        EXPECT_EQ(end.errors, "");
    }

private:
    static Command command(uint16_t port, std::vector<std::string> options) {
        options.insert(options.end(), {"-p", std::to_string(port)});
        return tessNode(options);
    }

    uint16_t m_port;
};

inline Command python(const char* script, std::vector<std::string> arguments) {
    const std::string path = sourcePath("tests/tessnode/grid") / script;
    arguments.insert(arguments.begin(), {"/usr/bin/python3", "-B", path});
    return {arguments};
}

/// A server of Python's own that gives one answer, a Python expression, to every method.
class ForeignNode : public Subprocess {
public:
    explicit ForeignNode(const std::string& answer, uint16_t port = freePort())
        : Subprocess(python("foreign_node.py", {std::to_string(port), answer})), m_port(port) {
        if (!eventually([&] { return isListening(port); })) throw std::runtime_error(errors());
    }

    uint16_t port() const { return m_port; }

private:
    uint16_t m_port;
};

}  // namespace test
