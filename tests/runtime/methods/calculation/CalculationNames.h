#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/values/Constants.h"
#include "runtime/methods/calculation/MethodCalculationText.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "runtime/methods/scope/ExternalsRegistry.h"

namespace pardo::test {

/// Stored bytes written out.
inline std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (const int value : values) text += static_cast<char>(value);
    return text;
}
/// The tokens of the class variables a and b.
inline const std::string A = bytes({254, 1});
inline const std::string B = bytes({254, 2});

/// An error that storing a text of a kind gives, and its span.
struct ErrorCase {
    uint8_t kind;
    std::string text;
    int code;
    size_t start;
    size_t end;
};

/// A few variables and fields with fixed names, for calculations to refer to; constants by their resource texts.
class CalculationNames : public ItemNames {
public:
    struct Name {
        std::string text;
        int32_t group;
        int16_t item;
    };

    static constexpr int32_t kFileClass = 5;
    static constexpr int32_t kBigFileClass = 300;

    CountedString getItemName(const ItemRef& item) override {
        if (item.groupCode() == item_group::kConstants) return constantNameOf(item.itemNumber());
        for (const Name& name : m_names)
            if (name.group == item.groupCode() && name.item == item.itemNumber()) return std::string_view(name.text);
        return "#???";
    }
    std::optional<ItemRef> resolveItemName(const ItemScope& scope, std::string_view name) override {
        return findItemByName(scope, name, {.constants = true});
    }
    std::optional<ItemRef> findItemByName(const ItemScope& scope, std::string_view name, NameOptions options) override {
        for (const Name& known : m_names)
            if (sameText(known.text, name, true)) return ItemRef(scope, known.group, known.item);
        constexpr ConstantRange kAll{1, 682};
        if (options.constants)
            if (const std::optional<int> constant = findConstantByName(kAll, name))
                return ItemRef(scope, item_group::kConstants, static_cast<int16_t>(*constant));
        return std::nullopt;
    }

private:
    std::vector<Name> m_names = {
        {"a", item_group::kClassVariables, 1},
        {"b", item_group::kClassVariables, 2},
        {"brand", item_group::kClassVariables, 3},
        {"total", item_group::kLocalVariables, 4},
        {"CUST.NAME", kFileClass, 1},
        {"CUST.CITY", kFileClass, 2},
        {"CUST.ZIP", kFileClass, 3},
        {"ORDERS.LINE", kBigFileClass, 700},
        {"#10", item_group::kSystem, 10},
        {"names", item_group::kClassVariables, 9},
        {"CUST.FAX", kFileClass, 6},
    };
};

/// Installs the names, the converters and an externals registry with one function for the length of a test.
class CalculationTest : public ::testing::Test {
protected:
    static constexpr int32_t kDbFunction = 7;

    CalculationTest() {
        externals.addFunction({kDbFunction, "DB Lookup", std::nullopt});
        externals.addFunction({8, "OS", std::nullopt});
    }

    std::string tokenize(uint8_t kind, std::string_view text) {
        MemHandle block;
        const TextError error = tokenizeParameter(scope, kind, text, block);
        EXPECT_EQ(error.code, ErrorCode::None) << text << " at " << error.start;
        return std::string(block.text());
    }
    std::string show(uint8_t kind, std::string_view stored) {
        MemHandle block;
        detokenizeParameter(scope, kind, asBytes(stored), block);
        return std::string(block.text());
    }
    std::vector<uint8_t> kindMap(uint8_t kind, std::string_view stored) {
        MemHandle block;
        classifyParameterText(scope, kind, asBytes(stored), block);
        return {block.data(), block.data() + block.size()};
    }
    TextError errorOf(uint8_t kind, std::string_view text) {
        MemHandle block;
        const TextError error = tokenizeParameter(scope, kind, text, block);
        EXPECT_TRUE(block.empty() || error.code == ErrorCode::None);
        return error;
    }

    ItemScope scope;
    CalculationNames names;
    Service<ItemNames>::Scope namesInstalled{names};
    ExternalsRegistry externals;
    Service<ExternalsRegistry>::Scope externalsInstalled{externals};
};

}  // namespace pardo::test
