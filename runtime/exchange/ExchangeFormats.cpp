#include "runtime/exchange/ExchangeFormats.h"

#include "runtime/exchange/formats/DbaseFormat.h"
#include "runtime/exchange/formats/DifFormat.h"
#include "runtime/exchange/formats/SylkFormat.h"
#include "runtime/exchange/formats/TextFormats.h"
#include "runtime/exchange/formats/TransferFormat.h"
#include "runtime/exchange/formats/WorksheetFormat.h"

namespace pardo {
namespace {

using Maker = std::unique_ptr<ExchangeFormat> (*)(OutputDestinations&, const ExchangeSettings&);

template <class Format>
std::unique_ptr<ExchangeFormat> make(OutputDestinations& destinations, const ExchangeSettings& settings) {
    return std::make_unique<Format>(destinations, settings);
}

std::unique_ptr<ExchangeFormat> makeDelimited(OutputDestinations& destinations, const ExchangeSettings& settings) {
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
    if (number < 1 || number > static_cast<int32_t>(std::size(kMakers))) return ExchangeResult::UnknownFormat;
    format = kMakers[number - 1](destinations, settings);
    format->spec().format = number;
    return ExchangeResult::Done;
}

}  // namespace pardo
