/*
 * Turns the text of the command order into one flat list of numbers, built on the first request
 * and kept from then on. readRuns() parses the text into runs, and buildOrder() expands them group
 * by group, dropping commands without a name and keeping a command only where it is first
 * mentioned. What no run mentions is gathered behind them in the last group, followed by the
 * externals' commands. A malformed line throws, so the list is either complete or not there at
 * all.
 */
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <ranges>
#include <stdexcept>
#include <vector>

#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo {

/// The data file of the command order, as it was when the build was configured.
extern const std::string_view kCommandOrderText;

namespace {

/// The commands of a group, by runs of numbers; a group may have several runs, which follow one another.
struct GroupRun {
    int16_t group;
    int16_t first;
    int16_t last;
};

/// Every named command that no run names, and then the externals' commands, go to the last group.
constexpr int16_t kOtherGroup = 595;
constexpr int16_t kLastOwnCommand = 499;
constexpr int16_t kFirstCommandOfTable = 1800;
// Besides ending the table's range, this bounds every number readNumber() accepts and sizes the
// `placed` flags in buildOrder(), so a number that was read can index those flags without a
// further check.
constexpr int16_t kLastCommandOfTable = 1999;

// Takes one number off the front of the text and leaves the rest for the caller. Blanks are not
// skipped, and a number below 1, above 1999 or too large for 16 bits throws with the line's
// number.
int16_t readNumber(std::string_view& text, size_t line) {
    int16_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || number < 1 || number > kLastCommandOfTable) {
        throw std::runtime_error(fmt::format("line {} of the command order: no command or group number", line));
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return number;
}

/// The runs of the command order's data file, in its order; see data/resources/command-order.list.
std::vector<GroupRun> readRuns(std::string_view data) {
    std::vector<GroupRun> runs;
    size_t line = 0;
    for (const auto text : data | std::views::split('\n')) {
        std::string_view rest(text.begin(), text.end());
        // Counted before blank and "#" lines are skipped, so that the number in a message is the
        // line's place in the data.
        ++line;
        if (rest.empty() || rest.front() == '#') continue;
        const int16_t group = readNumber(rest, line);
        if (!rest.starts_with(':'))
            throw std::runtime_error(fmt::format("line {} of the command order: no colon", line));
        rest.remove_prefix(1);
        // A group without commands still has its place in the list.
        runs.push_back({group, 1, 0});
        while (!rest.empty()) {
            if (rest.front() == ' ') {
                rest.remove_prefix(1);
                continue;
            }
            // A line "501:3-5 9" gives the runs {501,1,0}, {501,3,5} and {501,9,9}: a single
            // number is a run that ends where it starts. Only blanks may separate runs, as
            // anything else reaches readNumber() and throws.
            const int16_t first = readNumber(rest, line);
            int16_t last = first;
            if (rest.starts_with('-')) {
                rest.remove_prefix(1);
                last = readNumber(rest, line);
            }
            runs.push_back({group, first, last});
        }
    }
    return runs;
}

bool hasName(int16_t command) {
    const CommandLayout layout = getCommandLayout(static_cast<CommandNumber>(command));
    return !resourceText(TextId{layout.nameText}).empty();
}

void addGroup(std::vector<int16_t>& order, int16_t group, const std::vector<int16_t>& members) {
    order.insert(order.end(), {group, command_order::kOpenGroup});
    order.insert(order.end(), members.begin(), members.end());
}

std::vector<int16_t> buildOrder() {
    // The leading end mark takes up place 0, so that 0 can mean "no entry"; readers of the list
    // start at place 1.
    std::vector<int16_t> order{command_order::kEnd};
    std::vector<bool> placed(kLastCommandOfTable + 1, false);
    const std::vector<GroupRun> runs = readRuns(kCommandOrderText);
    for (auto run = runs.begin(); run != runs.end();) {
        const int16_t group = run->group;
        std::vector<int16_t> members;
        // Neighbouring runs of the same group are joined into one group. With all commands named,
        // the runs of 501 above become 501, -1, 3, 4, 5, 9, -2.
        for (; run != runs.end() && run->group == group; ++run) {
            for (int16_t command = run->first; command <= run->last; ++command) {
                if (!placed[static_cast<size_t>(command)] && hasName(command)) members.push_back(command);
                // Set even for a command without a name. A later run that repeats the number finds
                // it taken, so it is listed once, in the first group that names it.
                placed[static_cast<size_t>(command)] = true;
            }
        }
        addGroup(order, group, members);
        order.push_back(command_order::kCloseGroup);
    }
    std::vector<int16_t> others;
    for (int16_t command = 1; command <= kLastCommandOfTable; ++command) {
        if (isLanguageCommand(command) && !placed[static_cast<size_t>(command)] && hasName(command)) {
            others.push_back(command);
        }
    }
    for (size_t k = 0; k < externalsRegistry().commands().size(); ++k) {
        others.push_back(static_cast<int16_t>(command_order::kFirstExternal + k));
    }
    addGroup(order, kOtherGroup, others);
    order.insert(order.end(), {command_order::kCloseGroup, command_order::kEnd});
    return order;
}

}  // namespace

std::span<const int16_t> commandOrderList() {
    // Built once, with the externals registered at that moment. The returned span stays valid
    // because the vector is not changed afterwards; if building throws, the next call tries again.
    static const std::vector<int16_t> order = buildOrder();
    return order;
}

bool isLanguageCommand(int32_t entry) {
    return (entry >= 1 && entry <= kLastOwnCommand) || (entry >= kFirstCommandOfTable && entry <= kLastCommandOfTable);
}

}  // namespace pardo
