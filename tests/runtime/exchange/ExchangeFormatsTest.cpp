/*
 * Makes each exchange format by its number and recognises it by the first bytes of a one-row
 * export. Numbers 0 and 9, on either side of the range, must be refused.
 */
#include "runtime/exchange/ExchangeFormats.h"

#include <gtest/gtest.h>

#include "formats/FormatTest.h"

namespace pardo {
namespace {

using namespace test;

class Factory : public FormatTest {
protected:
    std::unique_ptr<ExchangeFormat> make(int number) override {
        std::unique_ptr<ExchangeFormat> format;
        EXPECT_EQ(makeExchangeFormat(format, number, destinations, settings), ExchangeResult::Done);
        return format;
    }
};

TEST_F(Factory, EveryNumberMakesItsFormatAndOthersNone) {
    const struct {
        int number;
        // The view for number 4 is given its length because its bytes begin with zero. Built from
        // a plain literal it would be empty, and an empty prefix matches any output.
        std::string_view startsWith;
    } formats[] = {{1, "TABLE\r\n"}, {2, "ID;P05\r\n"}, {3, "\x03"},       {4, std::string_view("\0\0\x02\0", 4)},
                   {5, "7,x\r\n"},   {6, "7\tx\r\n"},   {7, "7\r\nx\r\n"}, {8, "ZDT "}};
    for (const auto& [number, startsWith] : formats) {
        spec.columnCount = 2;
        EXPECT_TRUE(exportRows(number, {{Value::ofInt(7), Value::ofText("x")}}).starts_with(startsWith)) << number;
        std::unique_ptr<ExchangeFormat> format;
        makeExchangeFormat(format, number, destinations, settings);
        EXPECT_EQ(format->spec().format, number);
    }
    std::unique_ptr<ExchangeFormat> none;
    EXPECT_EQ(makeExchangeFormat(none, 9, destinations, settings), ExchangeResult::UnknownFormat);
    EXPECT_EQ(makeExchangeFormat(none, 0, destinations, settings), ExchangeResult::UnknownFormat);
    // A refused number leaves the caller's pointer null.
    EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace pardo
