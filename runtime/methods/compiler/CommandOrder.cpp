#include <algorithm>
#include <vector>

#include "runtime/foundation/text/Resources.h"
#include "runtime/methods/code/CommandLayout.h"
#include "runtime/methods/compiler/CommandText.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo {
namespace {

/// The commands of a group, by runs of numbers; a group may have several runs, which follow one another.
struct GroupRun {
    int16_t group;
    int16_t first;
    int16_t last;
};

/// Every named command that no run names, and then the externals' commands, go to the last group.
constexpr int16_t kOtherGroup = 595;
constexpr int16_t kFirstGroup = 501;
constexpr int16_t kLastListedGroup = 542;
constexpr int16_t kLastOwnCommand = 499;
constexpr int16_t kFirstCommandOfTable = 1800;
constexpr int16_t kLastCommandOfTable = 1999;

constexpr GroupRun kRuns[] = {
    {501, 1, 1},     {502, 20, 27},   {502, 38, 38},   {502, 174, 178}, {503, 28, 37},   {503, 14, 14},
    {503, 169, 169}, {503, 171, 172}, {504, 40, 40},   {504, 76, 77},   {504, 79, 79},   {504, 145, 145},
    {504, 147, 147}, {504, 226, 226}, {504, 421, 421}, {504, 72, 73},   {504, 86, 86},   {504, 88, 88},
    {504, 92, 93},   {505, 41, 45},   {505, 47, 49},   {506, 140, 144}, {506, 146, 146}, {506, 225, 225},
    {507, 360, 368}, {507, 452, 452}, {508, 468, 469}, {508, 480, 483}, {509, 46, 46},   {509, 56, 57},
    {509, 39, 39},   {509, 51, 55},   {509, 78, 78},   {509, 425, 426}, {509, 429, 429}, {510, 380, 387},
    {510, 394, 394}, {510, 420, 420}, {510, 427, 428}, {510, 444, 444}, {510, 484, 485}, {511, 67, 67},
    {511, 69, 69},   {511, 467, 467}, {511, 180, 183}, {511, 280, 285}, {511, 292, 292}, {511, 244, 245},
    {511, 248, 248}, {511, 490, 491}, {512, 184, 186}, {512, 12, 12},   {512, 15, 15},   {512, 58, 58},
    {512, 220, 224}, {512, 296, 296}, {512, 340, 346}, {512, 348, 349}, {512, 395, 398}, {512, 249, 249},
    {513, 116, 116}, {513, 124, 124}, {513, 246, 247}, {513, 286, 287}, {513, 297, 298}, {515, 399, 408},
    {515, 347, 347}, {516, 74, 75},   {516, 165, 166}, {516, 9, 9},     {516, 16, 17},   {516, 117, 117},
    {516, 119, 119}, {516, 330, 330}, {516, 422, 424}, {516, 243, 243}, {516, 279, 279}, {517, 104, 115},
    {517, 161, 164}, {518, 60, 66},   {518, 118, 118}, {518, 68, 68},   {518, 240, 242}, {519, 80, 83},
    {519, 85, 85},   {519, 87, 87},   {519, 98, 103},  {520, 120, 123}, {520, 160, 160}, {520, 450, 451},
    {521, 13, 13},   {521, 18, 18},   {521, 194, 196}, {522, 204, 205}, {523, 167, 168}, {524, 260, 278},
    {524, 430, 443}, {524, 445, 449}, {525, 187, 188}, {525, 200, 203}, {525, 216, 216}, {525, 356, 356},
    {526, 2, 2},     {526, 5, 5},     {526, 70, 70},   {526, 137, 137}, {526, 179, 179}, {526, 189, 191},
    {527, 208, 215}, {527, 217, 218}, {528, 151, 151}, {528, 156, 156}, {528, 227, 228}, {529, 84, 84},
    {529, 89, 91},   {529, 94, 96},   {529, 197, 199}, {530, 3, 4},     {530, 7, 8},     {530, 19, 19},
    {530, 207, 207}, {531, 6, 6},     {531, 192, 193}, {531, 206, 206}, {532, 231, 239}, {532, 370, 370},
    {532, 374, 374}, {532, 411, 413}, {532, 418, 418}, {532, 493, 493}, {533, 97, 97},   {533, 371, 373},
    {533, 410, 410}, {533, 414, 416}, {533, 470, 471}, {533, 474, 479}, {533, 492, 492}, {534, 375, 379},
    {534, 417, 417}, {534, 494, 495}, {535, 473, 473}, {536, 125, 136}, {536, 300, 309}, {536, 326, 327},
    {537, 310, 318}, {538, 152, 155}, {538, 157, 159}, {538, 219, 219}, {538, 291, 291}, {538, 293, 293},
    {538, 320, 325}, {538, 251, 252}, {539, 50, 50},   {539, 59, 59},   {539, 71, 71},   {539, 170, 170},
    {539, 250, 250}, {540, 138, 139}, {540, 148, 150}, {541, 351, 355}, {542, 388, 393}, {542, 294, 295},
    {542, 253, 254},
};

bool hasName(int16_t command) {
    const CommandLayout layout = getCommandLayout(static_cast<CommandNumber>(command));
    return !resourceText(TextId{layout.nameText}).empty();
}

void addGroup(std::vector<int16_t>& order, int16_t group, const std::vector<int16_t>& members) {
    order.insert(order.end(), {group, command_order::kOpenGroup});
    order.insert(order.end(), members.begin(), members.end());
}

std::vector<int16_t> buildOrder() {
    std::vector<int16_t> order{command_order::kEnd};
    std::vector<bool> placed(kLastCommandOfTable + 1, false);
    for (int16_t group = kFirstGroup; group <= kLastListedGroup; ++group) {
        std::vector<int16_t> members;
        for (const GroupRun& run : kRuns) {
            if (run.group != group) continue;
            for (int16_t command = run.first; command <= run.last; ++command) {
                if (!placed[static_cast<size_t>(command)] && hasName(command)) members.push_back(command);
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
    static const std::vector<int16_t> order = buildOrder();
    return order;
}

bool isLanguageCommand(int32_t entry) {
    return (entry >= 1 && entry <= kLastOwnCommand) || (entry >= kFirstCommandOfTable && entry <= kLastCommandOfTable);
}

}  // namespace pardo
