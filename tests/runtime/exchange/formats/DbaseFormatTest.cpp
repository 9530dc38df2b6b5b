/*
 * Checks the dBASE format at the level of its bytes: exported tables and memo files are compared
 * at fixed offsets, hand-built tables are imported, and a table is sent to a pseudo-terminal
 * standing in for a port. The fixture installs `OrderFields` as the service for item types and
 * names, which is how columns get their descriptors on export and find their fields again on
 * import. Most tests go through `exportRows` and `importRows`; those that expect a refused header
 * or need a port drive the format directly, in the order specification, attach, header, values,
 * end of row, end.
 */
#include "runtime/exchange/formats/DbaseFormat.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <map>

#include "FormatTest.h"
#include "platform/ByteOrder.h"
#include "runtime/foundation/core/Service.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/CharMap.h"

namespace pardo {
namespace {

using namespace test;
using testing::ElementsAre;

// `make` ignores the number and builds the same format for any, so this only fills the helpers'
// parameter.
constexpr int kDbase = 3;

/// The fields of file class 5: their names and types.
class OrderFields : public ItemAccess, public ItemNames {
public:
    struct Field {
        std::string name;
        TypeDesc type;
    };
    // The last number of a character type is its length: 30 becomes the column width in the table,
    // while 300 is too wide for a column and sends NOTES to the memo file. The 2 of PRICE turns up
    // as the decimals in its descriptor.
    std::map<int16_t, Field> fields = {
        {1, {"NAME", {DataType::Character, 0, 30}}},
        {2, {"PRICE", {DataType::Number, 2, 0}}},
        {3, {"COUNT", {DataType::Integer, 0, 0}}},
        {4, {"PAID", {DataType::Boolean, 0, 0}}},
        {5, {"DUE", {DataType::Date, 0, 0}}},
        {6, {"NOTES", {DataType::Character, 0, 300}}},
        {7, {"A_LONG_FIELD_NAME", {DataType::Character, 0, 0}}},
        {8, {"WIDE", {DataType::Character, 0, 254}}},
    };

    // An unknown field number makes `at` throw, so columns may only refer to numbers in the map.
    TypeDesc getItemType(const ItemRef& item) override { return fields.at(item.itemNumber()).type; }
    CountedString getItemName(const ItemRef& item) override { return CountedString(fields.at(item.itemNumber()).name); }
    // The name must match exactly, in case and in length. The result carries the file class
    // `kOrders`, which the import then reports as its own.
    std::optional<ItemRef> resolveItemName(const ItemScope& scope, std::string_view name) override {
        for (const auto& [number, field] : fields) {
            if (field.name == name) return ItemRef(scope, kOrders, number);
        }
        return std::nullopt;
    }
};

class Dbase : public FormatTest {
protected:
    std::unique_ptr<ExchangeFormat> make(int) override { return std::make_unique<DbaseFormat>(destinations, settings); }
    // Columns count from 1. A 0 leaves its column without a field but still counts it: {1, 0, 2}
    // sets columns 1 and 3 and a count of 3. Entries set earlier are not cleared.
    void useFields(std::initializer_list<int16_t> numbers) {
        int column = 0;
        for (const int16_t number : numbers) {
            ++column;
            if (number != 0) spec.columns[column] = ItemRef(ItemScope(), kOrders, number);
        }
        spec.columnCount = static_cast<int16_t>(column);
    }
    std::string memoText() const {
        // The memo file's name is derived from `file`, so a test must set that before it exports
        // and leave it alone until it has read the memo.
        std::ifstream in(DbaseFormat::memoFileName(file.string()), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Declared before the two scopes that refer to it, so it is destroyed after them and the
    // services never outlast their object.
    OrderFields order;
    Service<ItemAccess>::Scope accessInstalled{order};
    Service<ItemNames>::Scope namesInstalled{order};
};

Value dateOf(int year, int month, int day) {
    DateTime date;
    date.year = static_cast<int16_t>(year);
    date.month = static_cast<int8_t>(month);
    date.day = static_cast<int8_t>(day);
    date.hasDate = true;
    return Value::ofDate(date);
}

// Column 2 has no field, so its values are dropped: each row hands over three values, but the
// table has two descriptors.
TEST_F(Dbase, TheTableHasItsHeaderDescriptorsAndFixedRecords) {
    file = folder / "orders.dbf";
    useFields({1, 0, 2});
    const std::string table =
        exportRows(kDbase, {{Value::ofText("abc"), Value::ofText("skipped"), Value::ofNumber(12.5, 1)},
                            {Value::ofText("d"), null(), null()}});
    const Bytes bytes = platform::asBytes(table);
    // 32 bytes of header, two descriptors of 32, a terminator block of 32, two records of 50 and
    // the end mark. A record is the deletion flag, 30 bytes of NAME and 19 of PRICE.
    ASSERT_EQ(table.size(), 32U * 4 + 50 * 2 + 1);
    EXPECT_EQ(bytes[0], 3);
    // The record count sits at offset 4, the length of everything before the records at 8 and the
    // record length at 10, all little-endian.
    EXPECT_EQ(loadLittle<uint32_t>(bytes, 4), 2U);
    EXPECT_EQ(loadLittle<uint16_t>(bytes, 8), 128);
    EXPECT_EQ(loadLittle<uint16_t>(bytes, 10), 50);
    // A name takes 11 bytes padded with zeros, then comes the type letter. The explicit 12 is
    // needed because the literal contains zeros and would otherwise end at the first one.
    EXPECT_EQ(table.substr(32, 12), std::string("NAME\0\0\0\0\0\0\0C", 12));
    EXPECT_EQ(bytes[32 + 16], 30);
    EXPECT_EQ(table.substr(64, 12), std::string("PRICE\0\0\0\0\0\0N", 12));
    EXPECT_EQ(bytes[64 + 16], 19);
    EXPECT_EQ(bytes[64 + 17], 2);
    EXPECT_EQ(bytes[96], 13);
    // Values are left-aligned and padded with blanks: flag, "abc" and 27 blanks make 31 bytes,
    // "12.5" and 15 blanks make 19.
    EXPECT_EQ(table.substr(128, 50), " abc" + std::string(27, ' ') + "12.5" + std::string(15, ' '));
    // Nulls leave their columns blank.
    EXPECT_EQ(table.substr(178, 50), " d" + std::string(48, ' '));
    EXPECT_EQ(table.back(), '\x1a');
}

TEST_F(Dbase, FieldNamesPassThroughTheRuntimesOutboundMap) {
    CharTable outbound = identityTable();
    outbound['A'] = 'a';
    outboundMap().setTable(1, outbound);
    useFields({1});
    const std::string table = exportRows(kDbase, {{Value::ofText("x")}});
    // The map is shared by the whole process, so it is reset before later tests can export through
    // it.
    outboundMap().reset();
    EXPECT_EQ(table.substr(32, 12), std::string("NaME\0\0\0\0\0\0\0C", 12));
}

// Each record holds the flag, a ten-byte block number in place of the NOTES text, and the 30 bytes
// of NAME, 41 bytes in all; hence the steps of 41 and 82 below.
TEST_F(Dbase, LongTextGoesToTheMemoFileBesideTheTable) {
    file = folder / "ORDERS.DBF";
    useFields({6, 1});
    const std::string longText(600, 'x');
    const std::string table = exportRows(kDbase, {{Value::ofText("abc"), Value::ofText("one")},
                                                  {Value::ofText(longText), Value::ofText("two")},
                                                  {Value::ofText("last"), Value::ofText("three")}});
    EXPECT_EQ(DbaseFormat::memoFileName(file.string()), (folder / "ORDERS.DBT").string());
    // 131 marks a table with a memo file, where the plain table above has 3.
    EXPECT_EQ(static_cast<uint8_t>(table[0]), 131);
    EXPECT_EQ(table.substr(128 + 1, 10), "         1");
    EXPECT_EQ(table.substr(128 + 41 + 1, 10), "         2");
    EXPECT_EQ(table.substr(128 + 82 + 1, 10), "         4");  // 600 bytes and the end mark fill two blocks
    const std::string memo = memoText();
    // Memo blocks are 512 bytes and texts start at block 1, so block 1 is at 512, block 2 at 1024
    // and block 4 at 2048. Each text ends with two 0x1a bytes.
    EXPECT_EQ(memo.substr(512, 5), "abc\x1a\x1a");
    EXPECT_EQ(memo.substr(1024, 602), longText + "\x1a\x1a");
    EXPECT_EQ(memo.substr(2048, 6), "last\x1a\x1a");
    // Clearing the specification makes the import take its columns from the table alone. `file`
    // stays the same, so the memo file written by the export is still found beside the table.
    spec = ExchangeSpec();
    EXPECT_THAT(importRows(kDbase, table, {DataType::Character, DataType::Character}),
                ElementsAre("abc|one", longText + "|two", "last|three"));
}

TEST_F(Dbase, EveryTypeReadsBackAsTheTextOfItsValue) {
    file = folder / "orders.dbf";
    useFields({1, 2, 3, 4, 5});
    const std::string table = exportRows(kDbase, {{Value::ofText("Zoë"), Value::ofNumber(2.25, 2), Value::ofInt(-7),
                                                   Value::ofBoolean(true), dateOf(2001, 3, 5)},
                                                  {null(), null(), null(), Value::ofBoolean(false), null()}});
    // Seven blocks of 32 (header, five descriptors, terminator) come before the record; then flag,
    // NAME, PRICE and COUNT are skipped to reach PAID and DUE. The date is stored as year, month,
    // day, yet reads back below as day, month, year.
    EXPECT_EQ(table.substr(32 * 7 + 1 + 30 + 19 + 19, 9), "T20010305");
    spec = ExchangeSpec();
    const std::vector<DataType> types = {DataType::Character, DataType::Number, DataType::Integer, DataType::Character,
                                         DataType::Character};
    EXPECT_THAT(importRows(kDbase, table, types),
                ElementsAre("Zoë|2.25|-7|1|05032001", "<empty>|<empty>|<empty>|0|<empty>"));
    // The import filled these in itself, by resolving the names in the descriptors.
    EXPECT_EQ(spec.columnCount, 5);
    EXPECT_EQ(spec.columns[4].itemNumber(), 4);
    EXPECT_EQ(spec.fileClass.groupCode(), kOrders);
}

/// A table as other writers make it: a one-byte terminator, names cut at ten, a deleted record.
TEST_F(Dbase, OtherWritersTablesRead) {
    std::string header(32, '\0');
    header[0] = 3;
    auto descriptor = [](std::string_view name, char letter, uint8_t length) {
        std::string block(32, '\0');
        block.replace(0, name.size(), name);
        block[11] = letter;
        block[16] = static_cast<char>(length);
        return block;
    };
    // The text so far is 32 + 2 * 32 + 1 = 97 bytes, and that is the header length stored next;
    // the records may only be appended after it has been taken.
    std::string table = header + descriptor("A_LONG_FIE", 'C', 3) + descriptor("PRICE", 'N', 5) + "\r";
    storeLittle<uint16_t>(MutableBytes(reinterpret_cast<uint8_t*>(table.data()), table.size()), 8,
                          static_cast<uint16_t>(table.size()));
    storeLittle<uint16_t>(MutableBytes(reinterpret_cast<uint8_t*>(table.data()), table.size()), 10, 9);
    // Three records of 9 bytes: flag, 3 of text, 5 of number. The second starts with '*' and is
    // passed over, the third loses its quotes, and no end mark follows the last.
    table += " ab  12.5*zz   9.9 \"c\"  1.0";
    EXPECT_THAT(importRows(kDbase, table, {DataType::Character, DataType::Number}), ElementsAre("ab|12.5", "c|1.0"));
    EXPECT_TRUE(spec.columns[1].isEmpty());  // the name cut at ten characters resolves to nothing
    // A first byte other than the known table kinds makes the header fail.
    table[0] = 4;
    EXPECT_THAT(importRows(kDbase, table, {DataType::Character}), ElementsAre("header gave 10302"));
}

/// The header holds the record length in 16 bits: fields that sum to more make no table, in either direction.
TEST_F(Dbase, ARecordWiderThanItsHeaderCanTellIsRefused) {
    constexpr int kWideColumns = 300;  // of 254 or 255 bytes: more than 65535 in all
    for (int column = 1; column <= kWideColumns; ++column) spec.columns[column] = ItemRef(ItemScope(), kOrders, 8);
    spec.columnCount = kWideColumns;
    // `exportRows` expects the header to succeed, so this test opens the destination and drives
    // the format itself.
    ASSERT_EQ(destinations.openReportDestination(DestinationCode::File, file.string()), OutputError::None);
    {
        DbaseFormat format(destinations, settings);
        format.setSpec(ExchangeFormat::Direction::Write, &spec);
        ASSERT_EQ(format.attach(DestinationCode::File, &destinations.destinationFile(DestinationCode::File), false),
                  ExchangeResult::Done);
        EXPECT_EQ(format.writeHeader(), ExchangeResult::BadTable);
    }
    destinations.closeReportDestination(DestinationCode::File);

    std::string table(32, '\0');
    table[0] = 3;
    for (int column = 1; column <= kWideColumns; ++column) {
        std::string block(32, '\0');
        block.replace(0, 4, "WIDE");
        block[11] = 'C';
        block[16] = static_cast<char>(255);
        table += block;
    }
    table += "\r";
    // The header is 32 + 300 * 32 + 1 = 9633 bytes and fits its 16 bits; only the record, 1 + 300
    // * 255 = 76501 bytes, does not.
    storeLittle<uint16_t>(MutableBytes(reinterpret_cast<uint8_t*>(table.data()), table.size()), 8,
                          static_cast<uint16_t>(table.size()));
    table += " " + std::string(kWideColumns * 255, 'x');
    EXPECT_THAT(importRows(kDbase, table, {DataType::Character}), ElementsAre("header gave 10302"));
}

/// A pseudo-terminal whose other end the test reads: what the port sends arrives there unchanged.
class PseudoTerminal {
public:
    // On failure the constructor just returns; the test notices an empty name. Nonblocking mode
    // keeps `read` from hanging, and raw mode stops the terminal from rewriting bytes such as line
    // ends.
    PseudoTerminal() : m_master(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) return;
        m_name = ::ptsname(m_master);
        termios raw{};
        // This end stays open for the object's lifetime, so the line is not hung up when the port
        // is closed and the bytes sent can still be read.
        m_terminal = ::open(m_name.c_str(), O_RDWR | O_NOCTTY);
        if (m_terminal < 0 || ::tcgetattr(m_terminal, &raw) != 0) return;
        ::cfmakeraw(&raw);
        (void)::tcsetattr(m_terminal, TCSANOW, &raw);
    }
    ~PseudoTerminal() {
        if (m_terminal >= 0) ::close(m_terminal);
        if (m_master >= 0) ::close(m_master);
    }
    // A copy would close the same descriptors a second time.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& name() const { return m_name; }
    /// What was sent, once `count` bytes have come or a generous time has passed.
    std::string received(size_t count) const {
        std::string bytes;
        char piece[4096];
        pollfd ready{m_master, POLLIN, 0};
        // The patience applies to each wait, not to the whole. On a timeout the result is shorter
        // than `count`; a last piece may also make it longer, which the test's size check would
        // show.
        while (bytes.size() < count && ::poll(&ready, 1, kPatience) > 0) {
            const ssize_t got = ::read(m_master, piece, sizeof piece);
            if (got <= 0) break;
            bytes.append(piece, static_cast<size_t>(got));
        }
        return bytes;
    }

private:
    static constexpr int kPatience = 10'000;  ///< milliseconds
    int m_master;
    int m_terminal = -1;
    std::string m_name;
};

TEST_F(Dbase, OnThePortTheTableGoesOutOnceAndAMemoFieldIsRefused) {
    const PseudoTerminal port;
    ASSERT_FALSE(port.name().empty());
    // The assertions inside leave only this lambda, not the test that calls it.
    const auto openFormat = [&](DbaseFormat& format) {
        ASSERT_EQ(destinations.openReportDestination(DestinationCode::Port, port.name()), OutputError::None);
        format.setSpec(ExchangeFormat::Direction::Write, &spec);
        ASSERT_EQ(format.attach(DestinationCode::Port, &destinations.destinationFile(DestinationCode::Port), false),
                  ExchangeResult::Done);
    };
    useFields({1, 3});
    {
        DbaseFormat format(destinations, settings);
        openFormat(format);
        Value name = Value::ofText("abc");
        Value count = Value::ofInt(7);
        ASSERT_EQ(format.writeHeader(), ExchangeResult::Done);
        ASSERT_EQ(format.writeValue(1, name), ExchangeResult::Done);
        ASSERT_EQ(format.writeValue(2, count), ExchangeResult::Done);
        ASSERT_EQ(format.endRow(), ExchangeResult::Done);
        ASSERT_EQ(format.writeEnd(), ExchangeResult::Done);
    }
    destinations.closeReportDestination(DestinationCode::Port);
    // Header, two descriptors and terminator block, then one record of flag, 30 and 19 bytes, then
    // the end mark: 179 bytes.
    constexpr size_t kTableSize = 32 * 4 + 1 + 30 + 19 + 1;
    const std::string table = port.received(kTableSize);
    ASSERT_EQ(table.size(), kTableSize);
    // A file gets its count filled in at offset 4 at the end; what has gone out on a port cannot
    // be revisited, so the count stays 0.
    EXPECT_EQ(loadLittle<uint32_t>(Bytes(reinterpret_cast<const uint8_t*>(table.data()), table.size()), 4), 0u)
        << "the header is not written again with the count";
    EXPECT_EQ(table.substr(32 * 4, 5), " abc ");

    // A memo field needs a file beside the table, which a port does not have.
    useFields({1, 6});
    DbaseFormat format(destinations, settings);
    openFormat(format);
    // `attach` accepts the port, and the refusal comes only once the header meets the memo field.
    EXPECT_EQ(format.writeHeader(), ExchangeResult::LineUnreadable);
    destinations.closeReportDestination(DestinationCode::Port);
    EXPECT_FALSE(std::filesystem::exists(DbaseFormat::memoFileName(port.name())));
}

TEST_F(Dbase, OnlyFilesPortsAndTheImportFileTakeIt) {
    DbaseFormat format(destinations, settings);
    EXPECT_EQ(format.attach(DestinationCode::Clipboard, nullptr, false), ExchangeResult::WrongDestination);
    EXPECT_EQ(format.attach(DestinationCode::Dde, nullptr, false), ExchangeResult::WrongDestination);
    // A null file is accepted here, so `attach` judges by the destination code and leaves the file
    // for later steps.
    EXPECT_EQ(format.attach(DestinationCode::File, nullptr, false), ExchangeResult::Done);
    // A dot in a directory name is not taken for an extension, so the new one is appended. Mixed
    // case gives a lower-case extension, while ".DBF" above gives ".DBT".
    EXPECT_EQ(DbaseFormat::memoFileName("/a.b/table"), "/a.b/table.dbt");
    EXPECT_EQ(DbaseFormat::memoFileName("t.Dbf"), "t.dbt");
}

}  // namespace
}  // namespace pardo
