/*
 * Turns a format number from 1 to 8 into a format object through a table of maker functions, and
 * translates between numbers and the names kept in the resource texts. Table and texts are tied
 * only by the number, so a format's place in the table has to match its text. A number found by
 * name still goes through the range check when the object is made.
 */
#include "runtime/exchange/ExchangeFormats.h"

#include "runtime/exchange/formats/DbaseFormat.h"
#include "runtime/exchange/formats/DifFormat.h"
#include "runtime/exchange/formats/SylkFormat.h"
#include "runtime/exchange/formats/TextFormats.h"
#include "runtime/exchange/formats/TransferFormat.h"
#include "runtime/exchange/formats/WorksheetFormat.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

using Maker = std::unique_ptr<ExchangeFormat> (*)(OutputDestinations&, const ExchangeSettings&);

template <class Format>
std::unique_ptr<ExchangeFormat> make(OutputDestinations& destinations, const ExchangeSettings& settings) {
    return std::make_unique<Format>(destinations, settings);
}

std::unique_ptr<ExchangeFormat> makeDelimited(OutputDestinations& destinations, const ExchangeSettings& settings) {
    // The last argument is what sets this format apart from the one with tabs; both numbers share
    // one class.
    return std::make_unique<DelimitedFormat>(destinations, settings, false);
}

std::unique_ptr<ExchangeFormat> makeTabs(OutputDestinations& destinations, const ExchangeSettings& settings) {
    return std::make_unique<DelimitedFormat>(destinations, settings, true);
}

/// By format number, from 1.
constexpr Maker kMakers[] = {
    make<DifFormat>, make<SylkFormat>, make<DbaseFormat>, make<WorksheetFormat>,
    makeDelimited,   makeTabs,         make<LineFormat>,  make<TransferFormat>,
};

}  // namespace

ExchangeResult makeExchangeFormat(std::unique_ptr<ExchangeFormat>& format, int32_t number,
                                  OutputDestinations& destinations, const ExchangeSettings& settings) {
    // Tested before the table is indexed with number - 1: 8 takes the last entry, 9 is refused. On
    // refusal `format` keeps what it held.
    if (number < 1 || number > static_cast<int32_t>(std::size(kMakers))) return ExchangeResult::UnknownFormat;
    format = kMakers[number - 1](destinations, settings);
    // One class can serve two numbers, as with 5 and 6, so the number is noted in the format's own
    // spec.
    format->spec().format = number;
    return ExchangeResult::Done;
}

std::string_view exchangeFormatName(int32_t number) {
    constexpr TextId kFormatNames{10000};
    return number > 0 ? resourceText(kFormatNames + number) : std::string_view();
}

int32_t exchangeFormatNamed(std::string_view name) {
    // The first empty text ends the search, so a gap among the names would hide the formats behind
    // it.
    for (int32_t number = 1;; ++number) {
        const std::string_view formatName = exchangeFormatName(number);
        if (formatName.empty()) return 0;
        if (compareBytesNoCase(formatName, name) == 0) return number;
    }
}

}  // namespace pardo
