#include <algorithm>
#include <vector>

#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo {
namespace {

/// The groups of the chooser, each a run of command numbers. The last one is for the externals' commands.
struct CommandGroup {
    int16_t number;
    int16_t first;
    int16_t last;
};

constexpr int16_t kExternalsGroup = 595;
constexpr CommandGroup kGroups[] = {
    {501, 1, 24},    {502, 25, 49},   {503, 50, 74},     {504, 75, 99},   {505, 100, 124}, {506, 125, 149},
    {507, 150, 174}, {508, 175, 199}, {509, 200, 224},   {510, 225, 249}, {511, 250, 274}, {512, 275, 299},
    {513, 300, 324}, {514, 325, 349}, {515, 350, 374},   {516, 375, 399}, {517, 400, 424}, {518, 425, 449},
    {519, 450, 474}, {520, 475, 499}, {521, 1800, 1999},
};
constexpr int16_t kLastOwnCommand = 499;
constexpr int16_t kFirstCommandOfTable = 1800;

bool hasName(int16_t command) {
    const CommandLayout layout = getCommandLayout(static_cast<CommandNumber>(command));
    return !resourceText(TextId{layout.nameText}).empty();
}

std::vector<int16_t> buildOrder() {
    std::vector<int16_t> order{command_order::kEnd};
    for (const CommandGroup& group : kGroups) {
        order.insert(order.end(), {group.number, command_order::kOpenGroup});
        for (int16_t command = group.first; command <= group.last; ++command) {
            if (hasName(command)) order.push_back(command);
        }
        order.push_back(command_order::kCloseGroup);
    }
    order.insert(order.end(), {kExternalsGroup, command_order::kOpenGroup});
    for (size_t k = 0; k < externalsRegistry().commands().size(); ++k) {
        order.push_back(static_cast<int16_t>(command_order::kFirstExternal + k));
    }
    order.insert(order.end(), {command_order::kCloseGroup, command_order::kEnd});
    return order;
}

}  // namespace

std::span<const int16_t> commandOrderList() {
    static const std::vector<int16_t> order = buildOrder();
    return order;
}

bool isLanguageCommand(int32_t entry) {
    return (entry >= 1 && entry <= kLastOwnCommand) || (entry >= kFirstCommandOfTable && entry <= 1999);
}

}  // namespace pardo
