// The commands that show again the fields of a range of items (222) and the list fields (223) of window instances.

#include <functional>
#include <vector>

#include "runtime/datafiles/context/ApplicationLayer.h"
#include "runtime/datafiles/context/ItemServices.h"
#include "runtime/methods/code/CommandLine.h"
#include "runtime/methods/execution/CommandTable.h"
#include "runtime/methods/execution/ExecutionState.h"
#include "runtime/windows/WindowCommands.h"
#include "runtime/windows/WindowInstance.h"

namespace pardo {
namespace {

namespace command {
constexpr CommandNumber kRedrawRange = 222;
constexpr CommandNumber kRedrawLists = 223;
}  // namespace command

constexpr int16_t kItemsDiffer = 8125;

/// A range of the system group that starts above this and ends at or below it runs past the group's last item and
/// on from its first, up to this.
constexpr int16_t kWrapLimit = 60;
constexpr int16_t kLastItem = 255;

namespace option {
constexpr int kAllWindows = 1;
constexpr int kAllLists = 2;
constexpr int kKeepSelection = 3;
}  // namespace option

std::vector<WindowInstance*> windowsOfLine(const CommandLine& line) {
    std::vector<WindowInstance*> windows = windowInstances();
    if (!line.testOption(option::kAllWindows) && !windows.empty()) windows.resize(1);
    return windows;
}

/// Shows again each run of fields that match, then the fields that follow the run and depend on it.
void redisplayRuns(WindowInstance& window, const std::function<bool(const FieldObject&)>& matches) {
    std::vector<FieldObject*> run;
    const auto endRun = [&] {
        if (run.empty()) return;
        for (FieldObject* field : run) field->redisplayValue();
        window.redisplayFollowingFields(*run.back());
        run.clear();
    };
    for (FieldObject* field : window.fields()) {
        if (matches(*field))
            run.push_back(field);
        else
            endRun();
    }
    endRun();
}

/// Whether two references name the same variable, whatever their item numbers.
bool sameVariable(const ItemRef& a, const ItemRef& b) {
    return !a.isEmpty() && !b.isEmpty() && a.scopeMatches(a.groupCode(), b, b.groupCode());
}

int16_t redrawRange(CommandLine& line, const ItemScope& scope) {
    ItemRef first, second;
    (void)line.getReferenceParameter(scope, first);
    if (!line.getReferenceParameter2(scope, second)) second = first;
    first = currentItems().resolveIndirectItem(first);
    second = currentItems().resolveIndirectItem(second);
    if (!sameVariable(first, second)) return kItemsDiffer;
    const int16_t low = first.itemNumber(), high = second.itemNumber();
    const bool wraps = item_group::isSystem(first.groupCode()) && low > kWrapLimit && high <= kWrapLimit;
    const auto inRange = [&](int16_t item) {
        return wraps ? (item >= low && item <= kLastItem) || (item >= 1 && item <= kWrapLimit)
                     : item >= low && item <= high;
    };
    for (WindowInstance* window : windowsOfLine(line))
        redisplayRuns(*window, [&](const FieldObject& field) {
            return sameVariable(first, field.valueItem()) && inRange(field.valueItem().itemNumber());
        });
    execution().commandFlag = true;
    return result_code::kGoOn;
}

int16_t redrawLists(CommandLine& line, const ItemScope& /*scope*/) {
    const bool allLists = line.testOption(option::kAllLists);
    const ItemRef current = getCurrentListRef();
    const auto matches = [&](const FieldObject& field) {
        return isListLikeField(field) && (allLists || (!current.isEmpty() && field.valueItem().sameItem(current)));
    };
    for (WindowInstance* window : windowsOfLine(line)) {
        if (!line.testOption(option::kKeepSelection)) {
            redisplayRuns(*window, matches);
            continue;
        }
        // Only the lines are drawn again; what depends on the lists stays.
        for (FieldObject* field : window->fields())
            if (matches(*field)) refreshListLikeField(*field);
    }
    execution().commandFlag = true;
    return result_code::kGoOn;
}

int16_t redrawCommandHandler(CommandLine& line, const ItemScope& scope) {
    return line.command() == command::kRedrawRange ? redrawRange(line, scope) : redrawLists(line, scope);
}

constexpr CommandRow kRedrawCommands[] = {
    {command::kRedrawRange, command::kRedrawLists, redrawCommandHandler},
};

}  // namespace

void registerRedrawCommands() {
    command_table::registerFamily(kRedrawCommands);
}

}  // namespace pardo
