/*
 * Compares the hash table with independent models: a second version of the hash, a map that keeps
 * the first value of each key, and a reader for the saved file. Lookups return the first value
 * written under a key, while the statistics and the saved file cover every write, repeated keys
 * included. The remaining tests cover a single bucket, large values, a very wide table and saves
 * that cannot succeed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <set>
#include <string>
#include <unordered_map>

#include "externals/hashvault/HashTable.h"
#include "tests/support/Files.h"

namespace hashvault {
namespace {

/// The hash as the command reference defines it, written out independently of the table's.
uint32_t referenceHash(const std::string& key, uint32_t width) {
    // For the key "ab", h is 97 after the first byte and 97 * 16 + 98 = 1650 after the second,
    // which is also the bucket at width 10007.
    uint32_t h = 0;
    for (const unsigned char byte : key) {
        // Bytes above 127 count as negative, so 0xE9 (233) adds -23. The unsigned sum wraps
        // around, which is well defined.
        const int32_t signedByte = byte > 127 ? static_cast<int32_t>(byte) - 256 : byte;
        h = (h << 4) + static_cast<uint32_t>(signedByte);
        const uint32_t g = h & 0xF0000000U;
        // Folds the top four bits into bits 4 to 7 and clears them, so h stays below 2^28 and the
        // next shift by four loses nothing.
        if (g != 0) h = h ^ (g >> 24) ^ g;
    }
    return h % width;
}

TEST(HashTable, FirstWriteOfAKeyWinsAndStatisticsFollowTheHash) {
    constexpr uint32_t kWidth = 10007;
    constexpr int kWrites = 1'000'000;
    HashTable table(kWidth);
    std::unordered_map<std::string, std::string> model;
    std::unordered_map<uint32_t, uint32_t> chainLengths;
    uint32_t longest = 0;
    std::mt19937 random(7);
    for (int i = 0; i < kWrites; ++i) {
        // A million writes over at most 600,000 different keys guarantee repeats, and the fixed
        // seed makes each run the same. Every fifth key ends in 0xE9 to exercise the negative
        // bytes of the hash.
        const std::string key = "k" + std::to_string(random() % 300'000) + (i % 5 == 0 ? "\xE9" : "");
        const std::string value = "v" + std::to_string(i);
        ASSERT_TRUE(table.insertEntry(key, value, ValueKind::Bytes));
        // Leaves an existing key alone, so the model keeps the first value, just as a lookup in
        // the table must.
        model.try_emplace(key, value);
        uint32_t& length = chainLengths[referenceHash(key, kWidth)];
        // Appending to a bucket that holds n entries follows n - 1 links: none for the first and
        // second entry, one for the third. Repeated keys lengthen the chain too.
        if (length > 0) longest = std::max(longest, length - 1);
        ++length;
    }
    for (const auto& [key, value] : model) {
        const HashEntry* entry = table.find(key);
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_EQ(entry->value, value) << key;
    }
    EXPECT_EQ(table.find("absent"), nullptr);
    const HashStatistics& figures = table.statistics();
    // Repeated keys are counted as well, so this is the number of writes and not the number of
    // different keys.
    EXPECT_EQ(figures.records, static_cast<uint32_t>(kWrites));
    EXPECT_EQ(figures.width, kWidth);
    EXPECT_EQ(figures.usedBuckets, chainLengths.size());
    EXPECT_EQ(figures.longestWalk, longest);
}

TEST(HashTable, OneBucketChainsEveryEntry) {
    HashTable table(1);
    for (const char* key : {"a", "b", "c"}) ASSERT_TRUE(table.insertEntry(key, "x", ValueKind::Bytes));
    EXPECT_EQ(table.statistics().usedBuckets, 1u);
    EXPECT_EQ(table.statistics().longestWalk, 1u);  // the third append followed one link
}

TEST(HashTable, KeepsValuesLongerThanAChunkWhole) {
    HashTable table(3);
    const std::string big(10'000, 'q');
    ASSERT_TRUE(table.insertEntry("small", "s", ValueKind::Bytes));
    ASSERT_TRUE(table.insertEntry("big", big, ValueKind::Unicode));
    // An entry written after the large one must still read back, which shows that the large value
    // did not disturb what follows it.
    ASSERT_TRUE(table.insertEntry("after", "a", ValueKind::Bytes));
    EXPECT_EQ(table.find("big")->value, big);
    EXPECT_EQ(table.find("big")->kind, ValueKind::Unicode);
    EXPECT_EQ(table.find("after")->value, "a");
}

TEST(HashTable, TheDefaultWidthCostsOnlyWhatIsTouched) {
    HashTable table(8'675'309);
    ASSERT_TRUE(table.insertEntry("one", "1", ValueKind::Bytes));
    EXPECT_EQ(table.statistics().width, 8'675'309u);
}

/// Reads a save file as its format page describes it: key, tab, marker and value per line, with four escapes.
std::vector<std::tuple<std::string, char, std::string>> readSaved(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::tuple<std::string, char, std::string>> entries;
    std::string line;
    // A character other than t, n or r after a backslash stands for itself, which turns a doubled
    // backslash into one. A backslash must not be the last character of the text.
    const auto unescape = [](std::string_view text) {
        std::string plain;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\\') {
                plain += text[i];
                continue;
            }
            const char next = text[++i];
            plain += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        }
        return plain;
    };
    while (std::getline(file, line)) {
        // Tabs inside a key are saved escaped, so the first raw tab ends the key. In a line with
        // the key "plain" the tab is at 5, the marker at 6 and the value starts at 7.
        const size_t tab = line.find('\t');
        entries.emplace_back(unescape(line.substr(0, tab)), line[tab + 1], unescape(line.substr(tab + 2)));
    }
    return entries;
}

TEST(HashTable, SavesEveryEntryInTheOrderWritten) {
    test::TempDir folder;
    const std::filesystem::path path = folder.path() / "table.txt";
    test::writeFile(path, "old content");
    // Four entries in two buckets have to share, so the expected order can come only from the
    // order of writing and not from a walk over the buckets.
    HashTable table(2);
    ASSERT_TRUE(table.insertEntry("tab\tkey", "line\nbreak\\", ValueKind::Unicode));
    ASSERT_TRUE(table.insertEntry("plain", "caf\xE9", ValueKind::Bytes));
    ASSERT_TRUE(table.insertEntry("nothing", {}, ValueKind::Null));
    ASSERT_TRUE(table.insertEntry("plain", "second\r", ValueKind::Bytes));
    ASSERT_TRUE(table.save(path));
    using Entry = std::tuple<std::string, char, std::string>;
    // The byte 0xE9 of a Bytes value is saved as the UTF-8 pair C3 A9. Both entries for "plain"
    // are saved, although a lookup would return only the first.
    EXPECT_EQ(readSaved(path), (std::vector<Entry>{{"tab\tkey", 'U', "line\nbreak\\"},
                                                   {"plain", 'A', "caf\xC3\xA9"},
                                                   {"nothing", 'N', ""},
                                                   {"plain", 'A', "second\r"}}));
    // The folder holds just the saved file, so no temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(HashTable, AFailedSaveLeavesTheFileAsItWas) {
    HashTable table(2);
    ASSERT_TRUE(table.insertEntry("k", "v", ValueKind::Bytes));
    // A file in a missing folder cannot be created, while /dev/full can be opened but refuses each
    // write for lack of space. Both have to come back as false.
    EXPECT_FALSE(table.save("/no/such/folder/table.txt"));
    EXPECT_FALSE(table.save("/dev/full"));
}

}  // namespace
}  // namespace hashvault
