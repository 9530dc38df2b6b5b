/*
 * Checks the texts that describe data types and indexes, and the list of types that a chooser
 * offers. Both ask the installed library host for date formats, so the tests install one with two
 * formats of known text.
 */
#include "runtime/library/types/DataTypeTexts.h"

#include <gtest/gtest.h>

#include "runtime/library/LibraryHost.h"

namespace pardo {
namespace {

struct TwoDateFormats : LibraryHost {
    int dateFormatCount(const Library* /*library*/) const override { return 2; }
    std::string dateFormatText(const Library* /*library*/, int number) const override {
        return number == 1 ? "D m" : "H:N";
    }
    // The host is installed for as long as the object lives, so each test keeps one in a local
    // variable.
    Service<LibraryHost>::Scope installed{*this};
};

TEST(DataTypeTexts, NameTypesAndTheirDetails) {
    using enum DataType;
    const TwoDateFormats library;
    // The parts choose what appears. Turning off the main part without asking for the detail gives
    // both in one text, joined by a backslash. Date 12 finds the format "D m", while 28 finds none
    // and shows the bare name.
    const std::tuple<TypeDesc, TypeTextParts, std::string_view> cases[] = {
        {{Number, 2}, {}, "Number"},
        {{Number, 10}, {.detail = true}, "Number   10 dp"},
        {{Number, 7}, {.main = false}, "Number\\floating dp"},
        {{Number, 34}, {.main = false, .detail = true}, "2 dp"},
        {{Date, 12}, {.detail = true}, "Date and time   D m"},
        {{Date, 28}, {.detail = true}, "Date and time"},
        {{Character, 0, 40}, {.main = false, .length = true}, "40"},
        {{Boolean}, {.main = false, .detail = true}, ""},
        {{Row}, {}, "Binary"},
        {{Untyped}, {}, ""},
    };
    for (const auto& [type, parts, text] : cases) EXPECT_EQ(describeDataType(type, nullptr, parts).view(), text);
    // A list has no index text even when indexed is set, and a key length appears only with that
    // flag.
    EXPECT_EQ(describeIndex({List}, true, 0).view(), "");
    EXPECT_EQ(describeIndex({Sequence}, false, 4).view(), "Indexed:");
    EXPECT_EQ(describeIndex({Character}, true, 12).view(), "Indexed:12");
}

TEST(DataTypeTexts, AChooserOffersEveryTypeAndTheLibrarysDateFormats) {
    using enum DataType;
    const TwoDateFormats library;
    int entries = 0;
    int subEntries = 0;
    OfferedType cursor;
    for (; nextOfferedType(cursor, nullptr); ++entries) subEntries += cursor.isSubEntry ? 1 : 0;
    // The 34 entries are 15 main types and 19 sub-entries. The call that ends the loop leaves the
    // cursor untyped.
    EXPECT_EQ(std::pair(entries, subEntries), std::pair(34, 19));
    EXPECT_EQ(cursor.type.type, Untyped);
}

}  // namespace
}  // namespace pardo
