#include "kesbase/foundation/util/CKesHashTable.h"

#include <gtest/gtest.h>

#include <array>

#include "kesbase/foundation/core/KesException.h"
#include "kesbase/table/CKesMemTable.h"
#include "tests/support/Files.h"
#include "tests/support/Thrown.h"

using namespace std::string_view_literals;

namespace {

class HashTable : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_table.open("", 1)); }

    KesString valueOf(const KesString& key) const {
        KesString value = u"stale";
        m_table.read(key, value, "missing");
        return value;
    }

    std::array<size_t, 4> statistics() const {
        std::array<size_t, 4> numbers{};
        m_table.getStstistics(numbers[0], numbers[1], numbers[2], numbers[3]);
        return numbers;
    }

    CKesHashTable m_table;
};

TEST_F(HashTable, TheFirstValueOfAKeyWins) {
    m_table.write("K", "1");
    m_table.write("K", "2");
    m_table.write("k", "3");
    EXPECT_EQ(valueOf("K"), "1");
    EXPECT_EQ(valueOf("k"), "3");
    EXPECT_EQ(valueOf("x"), "missing");
    EXPECT_EQ(statistics(), (std::array<size_t, 4>{3, 1, 1, 1}));
}

TEST_F(HashTable, ValuesKeepTheirKind) {
    m_table.write("null", KesString::null());
    m_table.write("", "");
    m_table.write("\xE4", u"€");
    m_table.write("long", KesString(std::string(5000, '\xFC')));
    EXPECT_TRUE(valueOf("null").isNull());
    EXPECT_TRUE(valueOf("").isEmpty() && !valueOf("").isNull());
    EXPECT_EQ(valueOf(u"ä"), u"€");
    EXPECT_FALSE(valueOf("long").isUnicode());
    const char* text = nullptr;
    EXPECT_TRUE(m_table.read("long", &text));
    EXPECT_EQ(text, std::string(5000, '\xFC'));
}

TEST_F(HashTable, HoldsManyKeysInOneBucket) {
    constexpr int kKeys = 20'000;
    for (int i = 0; i < kKeys; ++i) ASSERT_TRUE(m_table.write(kes::format("key{}", i), kes::format("{}", i)));
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(valueOf(kes::format("key{}", i)), kes::format("{}", i));
}

TEST_F(HashTable, LoadsTables) {
    CKesMemTable rows;
    rows.setValue(0, 0, "a");
    EXPECT_FALSE(m_table.write(&rows));
    EXPECT_STREQ(m_table.getLastError(), "Hash Table: Data to be written has no columns.");
    rows.setValue(1, 0, "1");
    rows.setValue(0, 1, "b");
    EXPECT_TRUE(m_table.write(&rows));
    EXPECT_EQ(valueOf("a"), "1");
    EXPECT_TRUE(valueOf("b").isNull());
}

TEST_F(HashTable, ClosesOnlyWhenSaved) {
    const test::TempDir folder;
    m_table.open(KesString::fromUtf8((folder / "sub/saved").string()), 0);
    m_table.write("k", "v");
    EXPECT_FALSE(m_table.close(true));
    EXPECT_STREQ(m_table.getLastError(), "Cannot save data to file.");
    EXPECT_TRUE(m_table.hasKey("k"));

    std::filesystem::create_directory(folder / "sub");
    EXPECT_TRUE(m_table.close(true));
    EXPECT_EQ(test::readFile(folder / "sub/saved"), "k\0Av\0"sv);
    EXPECT_FALSE(m_table.hasKey("k") || m_table.write("k", "v"));
    EXPECT_EQ(valueOf("k"), "stale");
    EXPECT_EQ(test::thrown<KesException>([&] { m_table.open(nullptr, 1); }), "10001: Assertion failed: pcName!=NULL");
}

}  // namespace
