/*
 * Runs random edits on a packed class block and on plain vectors and strings side by side, and
 * compares the two after a step. Items count from 1, table entries from 0, and a datum carries its
 * own length in its first byte. A second test spoils single length and offset bytes and expects
 * reads to come back empty and an edit to be refused.
 */
#include "runtime/library/classes/ClassBlock.h"

#include <gtest/gtest.h>

#include <random>

namespace pardo {
namespace {

using enum DataFileError;

// The first byte holds the count and the letters follow, so counted(7, 'a') is 8 bytes long, while
// a length of 0 gives an empty string without a count byte.
std::string counted(size_t length, char letter) {
    return length == 0 ? "" : static_cast<char>(length) + std::string(length, letter);
}

TEST(ClassBlock, ItemsTableAndRecordMatchAModel) {
    MemHandle memory;
    ClassBlock block(memory, 6);
    EXPECT_EQ(block.usedSize(), 26);
    std::vector<std::pair<std::string, std::string>> items;
    std::vector<std::string> table;
    std::string record;
    std::mt19937 random(3);
    // The generator has a fixed seed, so a failing step comes back in the next run.
    for (int step = 0; step < 1500; ++step) {
        const std::string datum = counted(random() % 5 * 7, static_cast<char>('a' + step % 26));
        // One place past the last item is drawn too: inserting there appends, deleting there must
        // succeed and change nothing.
        const size_t item = random() % (items.size() + 1);
        const size_t entry = random() % (table.size() + 2);
        const std::string head(2, static_cast<char>(step));
        DataFileError result = None;
        switch (random() % 8) {
            case 0:
                result = block.insertItem(item + 1, asBytes(head + "junk"));
                // The model gives a new item empty data, whatever the four bytes behind its
                // two-byte head say.
                items.insert(items.begin() + std::ptrdiff_t(item), {head, ""});
                break;
            case 1:
                result = block.deleteItem(item + 1);
                if (item < items.size()) items.erase(items.begin() + std::ptrdiff_t(item));
                break;
            case 2:
                // There is no item to set, so the step ends here and skips the checks below.
                if (item == items.size()) continue;
                result = block.setItemData(item + 1, asBytes(items[item].second = datum));
                break;
            case 3:
                result = block.setTableEntry(entry, asBytes(datum));
                table.resize(std::max(table.size(), entry + 1));
                table[entry] = datum;
                break;
            case 4:
                result = block.deleteTableEntry(entry);
                if (entry < table.size()) table.erase(table.begin() + std::ptrdiff_t(entry));
                break;
            case 5:
                // With the second argument the entries behind the deleted one move down and an
                // empty one follows them, so the table keeps its size.
                result = block.deleteTableEntry(entry, 10000);
                if (entry >= table.size()) break;
                table.erase(table.begin() + std::ptrdiff_t(entry));
                table.emplace_back();
                break;
            case 6:
                result = block.swapTableEntries(0, entry);
                // A swap grows the table as far as the entry; on an empty table, swapping 0 with 0
                // leaves one empty entry.
                table.resize(std::max(table.size(), entry + 1));
                std::swap(table[0], table[entry]);
                break;
            default: result = block.setBlockRecord(asBytes(record = datum));
        }
        ASSERT_EQ(result, None);
        ASSERT_EQ(std::pair(block.itemCount(), block.tableSize()), std::pair(items.size(), table.size()));
        for (size_t n = 0; n < items.size(); ++n) {
            ASSERT_EQ(asText(block.itemAt(n + 1).first(2)), items[n].first);
            ASSERT_EQ(asText(block.itemData(n + 1)), items[n].second);
        }
        for (size_t n = 0; n < table.size(); ++n) ASSERT_EQ(asText(block.tableEntry(n)), table[n]);
        ASSERT_EQ(asText(block.blockRecord()), record);
    }
    EXPECT_EQ(block.clearTable(), None);
    while (block.itemCount() > 0) ASSERT_EQ(block.deleteItem(1), None);
    EXPECT_EQ(block.usedSize(), 26);
}

// Byte 30, for instance, goes from 3 to 200, far more than the three letters that follow it. The
// damage has to be noticed before the deletion moves a byte, hence the comparison with the text
// taken before the call.
TEST(ClassBlock, StoredLengthsAndOffsetsAreNotTrusted) {
    MemHandle sound;
    ClassBlock built(sound, 4);
    ASSERT_EQ(built.setItem(1, {}), None);
    ASSERT_EQ(built.setItemData(1, asBytes(counted(3, 'x'))), None);
    // The header's length, that of the items, the item's offset and the length of its datum.
    for (const size_t place : {6, 11, 24, 30}) {
        MemHandle memory = sound;
        memory.data()[place] = 200;
        const std::string before(memory.text());
        ClassBlock block(memory, 4);
        EXPECT_TRUE(block.itemData(1).empty()) << place;
        EXPECT_EQ(block.deleteItem(1), LibraryDamaged) << place;
        EXPECT_EQ(memory.text(), before) << place;
    }
}

}  // namespace
}  // namespace pardo
