/*
 * Checks how texts fetched from a server become values of the type their target wants. The first
 * test reads date and time texts directly through serverDateTime; the second goes through
 * convertFetchedValue, which changes the value in place.
 */
#include "runtime/sql/FetchedValues.h"

#include <gtest/gtest.h>

namespace pardo::sql {
namespace {

TEST(FetchedValuesTest, TheDateFormsOfServersAreReadAndOtherTextsAreNot) {
    const DateTime day = DateTime::ofDate(2026, 12, 29);
    const DateTime moment = day.withTime(13, 45).withSecond(9);
    struct Case {
        const char* text;
        std::optional<DateTime> date;
    };
    // The whole text has to fit a form: a trailing blank, a month of one digit or a zone such as
    // +01 gives no date at all. A fraction is cut and not rounded, so .257 becomes 25 hundredths.
    const Case cases[] = {
        {"2026-12-29", day},
        {"2026-12-29 13:45:09", moment},
        {"2026-12-29T13:45:09", moment},
        {"2026-12-29 13:45:09.257", moment.withHundredths(25)},
        {"2026-12-29 13:45", day.withTime(13, 45)},
        {"13:45:09", DateTime::ofTime(13, 45).withSecond(9)},
        {"", std::nullopt},
        {"29 Dec 2026", std::nullopt},
        {"2026-12-29 ", std::nullopt},
        {"2026-1-29", std::nullopt},
        {"2026-12-29 13:45:09+01", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(serverDateTime(c.text), c.date) << c.text;
}

TEST(FetchedValuesTest, AServersDateTextBecomesTheDateOfTheTargetAndNullsStayNull) {
    constexpr uint8_t kDateAlone = 0;
    Value value = Value::ofText("2026-12-29");
    convertFetchedValue(value, {DataType::Date, kDateAlone});
    ASSERT_EQ(value.type(), DataType::Date);
    EXPECT_EQ(value.getDate(), DateTime::ofDate(2026, 12, 29));

    Value number = Value::ofText("12.5");
    convertFetchedValue(number, {DataType::Number, 2});
    EXPECT_DOUBLE_EQ(number.getNumber(), 12.5);

    // A null must come out as a null even though its own type differs from the target's.
    Value null;
    null.setNull(DataType::Character, 0);
    convertFetchedValue(null, {DataType::Date, kDateAlone});
    EXPECT_TRUE(null.isNull());
}

}  // namespace
}  // namespace pardo::sql
