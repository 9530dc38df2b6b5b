/*
 * Turns short literals in tests into bytes, column definitions and list rows, and turns results
 * back into text that an expectation can compare. It also holds the bodies of the fakes and of the
 * fixture. The settings and the two character maps outlive a single test, so the fixture's
 * constructor puts them back before each test body runs.
 */
#include "Support.h"

#include <fmt/format.h>

#include <random>

#include "runtime/foundation/text/CharMap.h"

namespace pardo {

void PrintTo(const CountedString& text, std::ostream* out) {
    *out << ::testing::PrintToString(std::string(text));
}

void PrintTo(const DateTime& date, std::ostream* out) {
    *out << fmt::format("{}-{}-{} {}:{}:{}.{} (present: {:d}{:d}{:d}{:d})", date.year, date.month, date.day, date.hour,
                        date.minute, date.second, date.hundredths, date.hasDate, date.hasTime, date.hasSeconds,
                        date.hasHundredths);
}

std::vector<uint8_t> bytesOf(std::string_view digits) {
    std::string packed(digits);
    std::erase(packed, ' ');
    std::vector<uint8_t> bytes;
    // An odd last digit makes a byte of its own, so "ABC" gives AB 0C. A pair such as "zz" makes
    // std::stoi throw.
    for (size_t at = 0; at < packed.size(); at += 2) bytes.push_back(std::stoi(packed.substr(at, 2), nullptr, 16));
    return bytes;
}

std::string hexOf(Bytes bytes) {
    return fmt::format("{:02X}", fmt::join(bytes, " "));
}

std::unique_ptr<DefinitionList> definitionsOf(std::initializer_list<TypeDesc> types) {
    auto definitions = std::make_unique<DefinitionList>();
    for (const TypeDesc& type : types) definitions->setType(definitions->count() + 1, type);
    return definitions;
}

void addRow(ListValue& list, std::initializer_list<Value> cells) {
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_EQ(list.appendRow(), ErrorCode::None);
    int column = 0;
    for (const Value& cell : cells) list.setCellAt(list.rowCount(), ++column, cell);
}

std::string columnText(ListValue& list, int column) {
    std::vector<std::string> texts;
    for (int32_t row = 1; row <= list.rowCount(); ++row) texts.emplace_back(list.copyOfCell(row, column).toText());
    return fmt::format("{}", fmt::join(texts, ","));
}

ErrorCode fatalErrorOf(const std::function<void()>& action) {
    try {
        action();
        return ErrorCode::None;
    } catch (const FatalError& error) {
        return error.code();
    }
}

void forEachDamagedCopy(const std::vector<uint8_t>& intact, int mutations, const std::function<void(Bytes)>& check) {
    for (auto end = intact.begin(); end != intact.end(); ++end) check(std::vector(intact.begin(), end));

    constexpr uint8_t kEdgeBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xE0, 0xFE, 0xFF};
    // Seeding with the length gives the same mutations on every run, so a failure can be repeated.
    std::mt19937 random(static_cast<uint32_t>(intact.size()));
    for (int i = 0; i < mutations && !::testing::Test::HasFailure(); ++i) {
        std::vector<uint8_t> damaged = intact;
        for (int changes = 1 + i % 3; changes > 0; --changes) {
            uint8_t& byte = damaged[random() % damaged.size()];
            // The second branch groups as byte ^ (1 << (random() % 8)) and flips exactly one bit.
            byte = random() % 2 ? kEdgeBytes[random() % std::size(kEdgeBytes)] : byte ^ 1 << random() % 8;
        }
        check(damaged);
        if (::testing::Test::HasFailure()) ADD_FAILURE() << "with " << hexOf(damaged);
    }
}

void FakeVariables::getItemValue(const ItemRef& item, DataType type, uint8_t subtype, Value& value) {
    value.assignShared(values[item.itemNumber()]);
    value.convertTo(type, subtype);
}

CountedString FakeVariables::getItemName(const ItemRef& item) {
    // The temporary string lives until the returned CountedString has been built from the view.
    return std::string_view("V" + std::to_string(item.itemNumber()));
}

std::optional<ItemRef> FakeVariables::resolveItemName(const ItemScope&, std::string_view name) {
    // A bare "V" resolves to item 0, because textToInt reads empty text as 0.
    const std::optional<int32_t> number = name.starts_with('V') ? textToInt(name.substr(1)) : std::nullopt;
    return number ? std::optional(item(static_cast<int16_t>(*number))) : std::nullopt;
}

void IntegerOrder::writeSortKey(ListValue& list, int32_t row, MutableBytes key) {
    // Flipping the sign bit and storing the high byte first makes byte order agree with integer
    // order: -1 becomes 7FFFFFFF, 0 becomes 80000000 and 1 becomes 80000001.
    for (size_t i = 0; i < m_columns.size(); ++i)
        storeBig<uint32_t>(key, i * sizeof(uint32_t), list.copyOfCell(row, m_columns[i]).getInt() ^ INT32_MIN);
}

RuntimeTest::RuntimeTest() {
    settings() = Settings();
    inboundMap().reset();
    outboundMap().reset();
}

}  // namespace pardo
