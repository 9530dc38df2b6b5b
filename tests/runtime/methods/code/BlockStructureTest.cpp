#include <gtest/gtest.h>

#include <vector>

#include "runtime/methods/code/BlockStructure.h"

namespace pardo {
namespace {

struct NestingCase {
    const char* what;
    std::vector<CommandNumber> commands;
    std::vector<int16_t> messages;  // one per line
    int16_t final;
};

TEST(BlockNesting, ReportsTheFirstMisplacedCommand) {
    const NestingCase cases[] = {
        {"if, else if, else, end if", {20, 23, 26, 27}, {0, 0, 0, 0}, 0},
        {"end if without if", {27}, {2954}, 0},
        {"if left open", {20, 5}, {0, 0}, 2959},
        {"while left open", {32}, {0}, 2962},
        {"stray end while", {20, 35}, {0, 2960}, 0},
        {"second else", {20, 26, 26}, {0, 0, 2956}, 2959},
        {"else if after else", {20, 26, 23}, {0, 0, 2955}, 2959},
        {"switch without case", {174, 177}, {0, 2974}, 0},
        {"break outside a loop", {36}, {2964}, 0},
        {"break inside a loop", {28, 36, 29}, {0, 0, 0}, 0},
        {"break out of a switch outside a case", {178}, {2972}, 0},
        {"description after a command", {5, 79}, {0, 2966}, 0},
        {"description after comments", {145, 145, 79}, {0, 0, 0}, 0},
        {"for and switch", {169, 174, 175, 178, 176, 177, 172}, {0, 0, 0, 0, 0, 0, 0}, 0},
        {"reversible block left open", {10}, {0}, 2963},
    };
    for (const auto& [what, commands, messages, final] : cases) {
        NestingCheck check;
        std::vector<int16_t> reported;
        for (const CommandNumber command : commands) reported.push_back(check.checkBlockNesting(command));
        EXPECT_EQ(reported, messages) << what;
        EXPECT_EQ(check.finish(), final) << what;
    }
}

std::vector<int> levelsOf(std::initializer_list<CommandNumber> commands) {
    IndentationState state;
    std::vector<int> levels;
    for (const CommandNumber command : commands) levels.push_back(lineIndentation(command, state));
    return levels;
}

TEST(BlockIndentation, IndentsBodiesAndCases) {
    EXPECT_EQ(levelsOf({20, 5, 26, 5, 27}), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(levelsOf({174, 175, 5, 175, 5, 177}), (std::vector<int>{0, 1, 2, 1, 2, 0}));
    EXPECT_EQ(levelsOf({27, 5}), (std::vector<int>{0, 0}));  // never below 0

    std::vector<CommandNumber> deep(12, 32);
    deep.push_back(5);
    IndentationState state;
    int last = 0;
    for (const CommandNumber command : deep) last = lineIndentation(command, state);
    EXPECT_EQ(last, indentation::kMaxLevel);
}

}  // namespace
}  // namespace pardo
