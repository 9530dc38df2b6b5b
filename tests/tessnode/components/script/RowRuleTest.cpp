#include "tessnode/components/script/RowRule.h"

#include <gtest/gtest.h>

namespace {

TEST(RowRule, TellsReadingFromChanging) {
    const std::pair<const char*, bool> cases[] = {
        {"SRC.qty * SRC.price", true},
        {"SRC.name.toUpperCase()", true},
        {"qty >= 10 && name != 'x;y' ? Math.round(SRC.price) : null", true},
        {"uMatches(name, 'a=b') === 1", true},
        {"SRC.price.toFixed(2) + \"\\\" = \"", true},
        {"1.5e3 + .5", true},
        {"total += SRC.qty", false},
        {"n = SRC.qty", false},
        {"SRC.qty++", false},
        {"x <<= 1", false},
        {"unknownGlobal + 1", false},
        {"uUpper(name)", false},  // a library's function, which might keep state
        {"(() => 1)()", false},
        {"function () {}", false},
        {"new Date()", false},
        {"this.x", false},
        {"eval('n = 1')", false},
        {"`${n = 1}`", false},
        {"'unterminated", false},
        {"SRC.qty // n = 1", false},
        {"a; b", false},
        {"SRC.name.constructor.constructor('return n++')()", false},
        {"SRC.constructor.assign(Math, {n: 1})", false},
        {"SRC.name.__proto__", false},
        {"SRC['name']['constructor']['constructor']('return n++')()", false},
        {"SRC['constr' + 'uctor']", false},
        {"SRC[\"a column\"] * 2", true},
        {"Math.random() < SRC.price", true},  // no state that another block could see
    };
    const std::set<std::string, std::less<>> rowNames = {"SRC", "DST", "qty", "name", "price"};
    for (const auto& [calculation, readsOnly] : cases)
        EXPECT_EQ(QRNClasses::readsItsRowAlone(calculation, rowNames), readsOnly) << calculation;
}

}  // namespace
