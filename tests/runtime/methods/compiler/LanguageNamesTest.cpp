/*
 * Checks the tables of names that the language looks up: properties, which begin with a dollar
 * sign, and constants, which are found by name and by value. Numbers that have no text are gaps
 * and are skipped, so each loop ends with a floor on how many names it saw.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"
#include "runtime/foundation/values/Constants.h"

namespace pardo {
namespace {

// The text of property n is resource 26000 + n, so property 680 is read from 26680.
constexpr TextId kFirstProperty{26000};
constexpr int kLastProperty = 999;
constexpr ConstantRange kConstants{1, 682};

std::string upper(std::string_view name) {
    std::string folded(name);
    // Names are folded before they go into a set, so two that differ only in case count as the
    // same.
    for (char& c : folded) c = upperChar(c);
    return folded;
}

TEST(LanguageNames, EveryPropertyHasAOneNameThatBeginsWithADollar) {
    std::set<std::string> names;
    for (int property = 1; property <= kLastProperty; ++property) {
        const std::string_view text = resourceText(kFirstProperty + property);
        if (text.empty()) continue;
        // The property's name is the part before the first colon, and constantCategoryText must
        // return just that part.
        const size_t colon = text.find(':');
        ASSERT_NE(colon, std::string_view::npos) << property;
        const std::string_view name = text.substr(0, colon);
        EXPECT_TRUE(name.size() > 1 && name.front() == '$') << property;
        EXPECT_TRUE(names.insert(upper(name)).second) << "twice: " << name;
        EXPECT_EQ(constantCategoryText(property), name) << property;
    }
    EXPECT_GT(names.size(), 250u);
}

TEST(LanguageNames, TheLibrarySettingPropertiesNameThePreferencesBehindThem) {
    const struct {
        int property;
        std::string_view name;
    } cases[] = {
        {680, "$pref7"},  {681, "$pref3"},  {682, "$pref2"},  {683, "$nopref4"}, {696, "$pref12"},
        {697, "$pref13"}, {703, "$pref18"}, {704, "$pref17"}, {706, "$pref20"},  {869, "$pref40"},
    };
    for (const auto& [property, name] : cases) EXPECT_EQ(constantCategoryText(property), name) << property;
}

TEST(LanguageNames, EveryConstantIsFoundByItsNameAndItsValue) {
    std::set<std::string> names;
    for (int constant = kConstants.first; constant <= kConstants.last; ++constant) {
        const std::string_view name = constantNameOf(constant);
        if (name.empty()) continue;
        EXPECT_TRUE(names.insert(upper(name)).second) << "twice: " << name;
        // The search by name covers the whole range, so a name used twice could not lead back to
        // both of its constants.
        EXPECT_EQ(findConstantByName(kConstants, name), constant) << name;
        const int32_t value = constantValueOf(constant);
        EXPECT_NE(value, kMissingConstant) << name;
        // Within its group of ten, the first constant of a value is this one.
        const ConstantRange group{constant / 10 * 10, constant / 10 * 10 + 9};
        // Constant 47 is looked for from 40 to 49, and constant 5 from 0 to 9. A value may come
        // again in another group of ten but not within one.
        EXPECT_EQ(findConstantByValue(group, value), constant) << name;
    }
    EXPECT_GT(names.size(), 90u);
}

}  // namespace
}  // namespace pardo
