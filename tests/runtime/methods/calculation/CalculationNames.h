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
    // Taking int lets numbers above 127 and character literals stand in one list, as in {18, 39,
    // 'x', 39, 19}.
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
    // Offsets count from 0 and the end is exclusive: in "(a,b)" the comma is 2 to 3.
    size_t start;
    size_t end;
};

/// Notation objects by their first letter: "$obj" stands for no variable, "$grp" for the fields of file class 5.
class TaggedObject : public NotationObject {
public:
    explicit TaggedObject(char tag) : m_tag(tag) {}

    std::unique_ptr<NotationObject> cloneChain() const override { return std::make_unique<TaggedObject>(m_tag); }
    bool isBlank() const override { return false; }
    bool isSame(const NotationObject& other) const override {
        const auto* tagged = dynamic_cast<const TaggedObject*>(&other);
        return tagged && tagged->m_tag == m_tag;
    }
    // The tag letter is the whole stored path. readObjectPath takes the same letter back and
    // reports 1 byte read, so the two must change together.
    MemHandle objectPath() const override { return MemHandle(asBytes(std::string_view(&m_tag, 1))); }
    CountedString pathText() const override { return m_tag == 'g' ? "$grp" : "$obj"; }
    std::optional<PlainItem> fieldGroup(const ItemScope& scope) const override {
        if (m_tag != 'g') return std::nullopt;
        return PlainItem{scope, 5, 0};
    }

private:
    char m_tag;
};

class TaggedNotation : public Notation {
public:
    Path readObjectPath(const ItemScope&, Bytes bytes) override {
        // Only the first byte is looked at. Empty input or another letter gives an empty path,
        // with no error to go with it.
        if (bytes.empty() || (bytes[0] != 'o' && bytes[0] != 'g')) return {};
        return {std::make_unique<TaggedObject>(static_cast<char>(bytes[0])), 1};
    }
    Path parseNotationPath(const ItemScope&, std::string_view text, bool, int, TextError& error) override {
        // Matches a prefix and reports its 4 characters as read, so "$grp+1" leaves "+1". When
        // neither path fits, the error spans the whole text.
        for (const std::string_view path : {"$obj", "$grp"})
            if (text.starts_with(path))
                return {std::make_unique<TaggedObject>(path[1] == 'g' ? 'g' : 'o'), path.size()};
        error = {ErrorCode::UnexpectedText, 0, text.size()};
        return {};
    }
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
    // Too large for one byte, so its fields need the long stored form: in the bytes expected for
    // ORDERS.LINE, 1 44 is 256 + 44 = 300 and 2 188 is 512 + 188 = 700.
    static constexpr int32_t kBigFileClass = 300;

    CountedString getItemName(const ItemRef& item) override {
        if (item.liveObject()) return item.liveObject()->pathText();
        if (item.groupCode() == item_group::kConstants) return constantNameOf(item.itemNumber());
        for (const Name& name : m_names)
            if (name.group == item.groupCode() && name.item == item.itemNumber()) return std::string_view(name.text);
        return "#???";
    }
    std::optional<ItemRef> resolveItemName(const ItemScope& scope, std::string_view name) override {
        // The table and the constants win over notation. A path that fails to parse or comes out
        // empty counts as a name not found.
        if (auto found = findItemByName(scope, name, {.constants = true})) return found;
        ItemRef path;
        if (path.fromName(scope, name, true).code != ErrorCode::None || path.isEmpty()) return std::nullopt;
        return path;
    }
    std::optional<ItemRef> findItemByName(const ItemScope& scope, std::string_view name, NameOptions options) override {
        for (const Name& known : m_names)
            if (sameText(known.text, name, true)) return ItemRef(scope, known.group, known.item);
        // Constants are tried only after the table and only on request, so a table name hides a
        // constant of the same text. The upper bound keeps the cast to int16_t within range.
        constexpr ConstantRange kAll{1, 682};
        if (options.constants)
            if (const std::optional<int> constant = findConstantByName(kAll, name))
                return ItemRef(scope, item_group::kConstants, static_cast<int16_t>(*constant));
        return std::nullopt;
    }

private:
    // The item numbers appear in the expected bytes, such as 254 1 for a and 255 4 for total, so
    // renumbering an entry breaks those tests.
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
        // The function numbers are stored as digit characters, '7' and '8', in the expected bytes.
        // No function 5 is registered, which is why X5(a) is shown by its number.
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
        // A text that fails must leave nothing stored, and every error case checks this by coming
        // through here.
        EXPECT_TRUE(block.empty() || error.code == ErrorCode::None);
        return error;
    }

    ItemScope scope;
    CalculationNames names;
    // Each Scope follows the object it installs, so on destruction the service is withdrawn before
    // the object goes.
    Service<ItemNames>::Scope namesInstalled{names};
    ExternalsRegistry externals;
    Service<ExternalsRegistry>::Scope externalsInstalled{externals};
    TaggedNotation paths;
    Service<Notation>::Scope pathsInstalled{paths};
};

}  // namespace pardo::test
