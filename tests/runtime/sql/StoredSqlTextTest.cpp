/*
 * Checks that SQL text in a method line is stored as typed while its variable references,
 * calculations, function calls and quoted strings are verified. The fixture installs the variables
 * and the text check as services; store then tokenizes a text and, if it was accepted, turns it
 * back into text for comparison. Faults are compared by code and by the stretch of text they mark.
 */
#include "runtime/sql/StoredSqlText.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/foundation/memory/MemHandle.h"
#include "runtime/methods/calculation/ParameterKind.h"
#include "runtime/methods/calculation/ParameterText.h"
#include "tests/support/NamedVariables.h"

namespace pardo::sql {
namespace {

class Variables : public test::Variables {
public:
    std::optional<ItemRef> findItemByName(const ItemScope& scope, std::string_view name, NameOptions) override {
        return resolveItemName(scope, name);
    }
};

/// SQL text stored as a method line stores it, with the variable NAME known.
class StoredSqlTextTest : public ::testing::Test {
protected:
    StoredSqlTextTest() { variables.set("NAME", Value::ofText("x")); }

    Notation::TextError store(std::string_view text) {
        MemHandle stored;
        const Notation::TextError fault = tokenizeParameter({}, kindByte(ParameterKind::SqlText), text, stored);
        if (fault.code == ErrorCode::None) {
            EXPECT_EQ(asText(stored.bytes()), text);
        }
        return fault;
    }

    // The variables and the check are declared before the scopes that install them, so each
    // outlives its scope when the members are destroyed in reverse.
    Variables variables;
    Service<ItemNames>::Scope namesScope{variables};
    Service<ItemAccess>::Scope itemsScope{variables};
    StoredSqlText check;
    Service<SqlTextCheck>::Scope checkScope{check};
};

TEST_F(StoredSqlTextTest, TextIsStoredAsTypedAndItsConstructsAreChecked) {
    struct Case {
        std::string_view text;
        int16_t error;
        size_t start = 0;  // of the stretch, for an error
        size_t end = 0;
    };
    // Positions count from 0, and the end is one past the stretch. An unclosed "@[NAME" is marked
    // from its @ at 10 to the end of the text at 16, but an unknown name is marked alone, NOSUCH
    // from 12 to 18.
    const Case cases[] = {
        {"SELECT * FROM t WHERE a = @[NAME] AND b < 5", 0},
        {"WHERE a < 5 AND b > 3 AND <NOSUCH x>", 0},
        {"WHERE a = 'it''s [NAME]' AND b = \"q\"", 0},
        {"WHERE a = [[x]] AND b = count(c) AND d = e@f", 0},
        {"SELECT SQLCOLUMNS(NAME) FROM t", 0},
        {"WHERE a = @[NAME", 831, 10, 16},
        {"WHERE a = @[NOSUCH]", 835, 12, 18},
        {"WHERE a = [NAME", 831, 10, 15},
        {"WHERE a = 'it''s", 810, 10, 16},
        {"SELECT SQLCOLUMNS('a' FROM t", 809, 7, 28},
        {"SELECT SQLCOLUMNS('a) FROM t", 810, 7, 28},
    };
    for (const Case& c : cases) {
        const Notation::TextError fault = store(c.text);
        EXPECT_EQ(static_cast<int16_t>(fault.code), c.error) << c.text;
        if (c.error == 0) continue;
        EXPECT_EQ(fault.start, c.start) << c.text;
        EXPECT_EQ(fault.end, c.end) << c.text;
    }
}

TEST_F(StoredSqlTextTest, ACalculationThatDoesNotTranslateOrAnOverlongRunOfTextIsRefused) {
    EXPECT_NE(store("WHERE a = [(1]").code, ErrorCode::None);
    EXPECT_EQ(static_cast<int16_t>(store(std::string(40'000, 'x')).code), 8730);
    // The limit applies to one run of plain text. The quoted string splits this text into two runs
    // of 30,000 characters, which pass although together they exceed the 40,000 refused above.
    EXPECT_EQ(store(std::string(30'000, 'x') + "'q'" + std::string(30'000, 'x')).code, ErrorCode::None);
}

}  // namespace
}  // namespace pardo::sql
