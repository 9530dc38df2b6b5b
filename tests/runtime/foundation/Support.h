#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/foundation/core/Host.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/definitions/DefinitionList.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/lists/ListValue.h"
#include "runtime/foundation/lists/RowOrder.h"

namespace pardo {

void PrintTo(const CountedString& text, std::ostream* out);
void PrintTo(const DateTime& date, std::ostream* out);

constexpr TypeDesc kIntegerColumn{DataType::Integer};
constexpr TypeDesc kTextColumn{DataType::Character, 0, 10'000'000};
constexpr TypeDesc kListColumn{DataType::List};

/// Bytes from hexadecimal digits, and back. Blanks are for the reader.
std::vector<uint8_t> bytesOf(std::string_view digits);
std::string hexOf(Bytes bytes);
inline std::string hex(std::string_view digits) {
    return hexOf(bytesOf(digits));
}

std::unique_ptr<DefinitionList> definitionsOf(std::initializer_list<TypeDesc> types);
void addRow(ListValue& list, std::initializer_list<Value> cells);
/// The texts of a column, joined by commas.
std::string columnText(ListValue& list, int column = 1);

/// The code of the fatal error that the action raises, or None.
ErrorCode fatalErrorOf(const std::function<void()>& action);

/// Calls `check` with every proper prefix of the bytes and with seeded mutations of them, each in a block of exactly
/// its size, so that a sanitizer sees any read beyond it.
void forEachDamagedCopy(const std::vector<uint8_t>& intact, int mutations, const std::function<void(Bytes)>& check);

/// A host whose clock stands still at 15 June 2001, 14:30:45, in a country that writes the day first.
class FakeHost : public Host {
public:
    DateTime now() const override { return DateTime::ofDate(2001, 6, 15).withTime(14, 30).withSecond(45); }
    uint64_t milliseconds() const override { return clock += millisecondsPerReading; }
    std::string shortDatePattern() const override { return datePattern; }
    std::filesystem::path programFolder() const override { return folder; }
    bool checkUserBreak(bool breakable) override { return ++breakTests >= breakAtTest && breakable; }
    bool isWorkingMessageOpen() const override { return messageOpen; }
    void openWorkingMessage(TextId) override { messageOpen = true; }
    void closeWorkingMessage() override { messageOpen = false; }
    void setWorkingMessageCount(int32_t count, bool add) override { progress = count + (add ? progress : 0); }
    std::string dateFormatEntry(int entry) const override { return entry == 2 ? "Y-M" : ""; }

    mutable uint64_t clock = 0;
    uint64_t millisecondsPerReading = 0;
    std::string datePattern = "dd.MM.yyyy";
    std::filesystem::path folder;
    int breakTests = 0;
    int breakAtTest = INT32_MAX;
    bool messageOpen = false;
    int32_t progress = 0;
};

/// Library variables called "V1", "V2" and so on, of any type.
class FakeVariables : public ItemAccess, public ItemNames {
public:
    static ItemRef item(int16_t number) { return {{}, item_group::kLibraryVariables, number}; }

    TypeDesc getItemType(const ItemRef& item) override { return {values[item.itemNumber()].type()}; }
    void getItemValue(const ItemRef& item, DataType type, uint8_t subtype, Value& value) override;
    void setItemValue(const ItemRef& item, const Value& value) override { values[item.itemNumber()] = value; }
    Value* itemValuePointer(const ItemRef& item, bool) override { return &values[item.itemNumber()]; }
    CountedString getItemName(const ItemRef& item) override;
    std::optional<ItemRef> resolveItemName(const ItemScope&, std::string_view name) override;
    std::optional<ItemScope> currentNamingScope() override { return ItemScope(); }

    std::map<int, Value> values;
};

/// Sorts by integer columns.
class IntegerOrder : public RowOrder {
public:
    explicit IntegerOrder(std::vector<int> columns) : m_columns(std::move(columns)) {}
    size_t keyLength() const override { return m_columns.size() * sizeof(uint32_t); }
    void writeSortKey(ListValue& list, int32_t row, MutableBytes key) override;

private:
    std::vector<int> m_columns;
};

/// Gives each test the fake host, fresh settings and the fake variables.
class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest();

    FakeHost m_host;
    FakeVariables m_variables;

private:
    Service<Host>::Scope m_hostScope{m_host};
    Service<ItemAccess>::Scope m_itemsScope{m_variables};
    Service<ItemNames>::Scope m_namesScope{m_variables};
};

}  // namespace pardo
