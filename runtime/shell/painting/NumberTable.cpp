/*
 * Finds a number's position by halving, then by a scan that unsorted tables need.
 */
#include "runtime/shell/painting/NumberTable.h"

#include <algorithm>

namespace pardo {

int32_t findNumberInTable(int32_t count, std::span<const int32_t> table, int32_t number) {
    // Never read past the table, whatever count says.
    count = std::min<int32_t>(count, static_cast<int32_t>(table.size()) - 1);
    // An empty table has made count -1 here.
    if (count < 1) return 0;
    int32_t low = 1, high = count;
    while (high >= low) {
        const int32_t middle = low + (high - low) / 2;
        // Among equal entries this may not be the first.
        if (table[middle] == number) return middle;
        if (table[middle] < number)
            low = middle + 1;
        else
            high = middle - 1;
    }
    for (int32_t position = 1; position <= count; ++position)
        if (table[position] == number) return position;
    // For an absent number both searches have run.
    return 0;
}

}  // namespace pardo
