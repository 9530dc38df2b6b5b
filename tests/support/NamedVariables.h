#pragma once

#include <map>
#include <optional>
#include <string>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/values/Value.h"

namespace test {

using pardo::CountedString;
using pardo::DataType;
using pardo::ItemRef;
using pardo::ItemScope;
using pardo::TypeDesc;
using pardo::Value;

/// Variables by name, numbered in the order they were made.
class Variables : public pardo::ItemNames, public pardo::ItemAccess {
public:
    static constexpr int32_t kGroup = pardo::item_group::kLibraryVariables;

    void set(const std::string& name, Value value) {
        auto found = m_numbers.find(name);
        const int16_t number = found == m_numbers.end() ? static_cast<int16_t>(m_numbers.size() + 1) : found->second;
        m_numbers[name] = number;
        m_names[number] = name;
        m_values[number] = std::move(value);
    }
    const Value& get(const std::string& name) { return m_values[m_numbers.at(name)]; }

    std::optional<ItemRef> resolveItemName(const ItemScope& scope, std::string_view name) override {
        const auto found = m_numbers.find(std::string(name));
        if (found == m_numbers.end()) return std::nullopt;
        return ItemRef(scope, kGroup, found->second);
    }
    CountedString getItemName(const ItemRef& item) override { return CountedString(m_names[item.itemNumber()]); }
    TypeDesc getItemType(const ItemRef& item) override {
        const Value& value = m_values[item.itemNumber()];
        return {value.type(), value.subtype(), 0};
    }
    void getItemValue(const ItemRef& item, DataType, uint8_t, Value& value) override {
        value = m_values[item.itemNumber()];
    }
    void setItemValue(const ItemRef& item, const Value& value) override { m_values[item.itemNumber()] = value; }

private:
    std::map<std::string, int16_t> m_numbers;
    std::map<int16_t, std::string> m_names;
    std::map<int16_t, Value> m_values;
};

/// Variables that method text and calculations can name too, as statements' markers and field lists do.
class NamedVariables : public Variables {
public:
    std::optional<ItemRef> findItemByName(const ItemScope& scope, std::string_view name,
                                          pardo::NameOptions /*options*/) override {
        return resolveItemName(scope, name);
    }
};

}  // namespace test
