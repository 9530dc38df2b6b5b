#include "runtime/exchange/ExchangeFormat.h"

#include <algorithm>

#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/text/CodePage850.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

/// Two characters: the decimal separator of exchange files, then the separator of delimited text.
constexpr TextId kExchangeSeparatorsText{660};
constexpr TextId kNullMarkerText{25015};

constexpr char kSpace = ' ';
constexpr char kTab = '\t';

bool keepsOemSet(DestinationCode code) {
    return code == DestinationCode::File || code == DestinationCode::Port || code == DestinationCode::Clipboard ||
           code == DestinationCode::ImportFile;
}

}  // namespace

ExchangeSettings ExchangeSettings::fromRuntime(bool nullsAsEmpty, bool oem, bool quoteText) {
    ExchangeSettings result;
    const std::string_view separators = resourceText(kExchangeSeparatorsText);
    if (!separators.empty()) result.exchangeSeparator = separators[0];
    if (separators.size() > 1) result.delimiter = separators[1];
    result.displaySeparator = settings().decimalSeparator;
    result.nullMarker = resourceText(kNullMarkerText);
    result.nullsAsEmpty = nullsAsEmpty;
    result.oem = oem;
    result.quoteText = quoteText;
    return result;
}

ExchangeFormat::~ExchangeFormat() {
    if (m_ownsFile && m_file != nullptr) m_file->close();
}

void ExchangeFormat::setSpec(Direction direction, const ExchangeSpec* spec) {
    if (spec != nullptr) m_spec = *spec;
    m_direction = direction;
}

ExchangeResult ExchangeFormat::attach(DestinationCode code, FileObject* file, bool owning) {
    m_code = code;
    m_file = file;
    m_ownsFile = owning;
    if (!keepsOemSet(code)) m_settings.oem = false;
    return ExchangeResult::Done;
}

void ExchangeFormat::finish() {
    if (m_code == DestinationCode::Dde) m_destinations.resetDdeReceive(m_code);
}

std::string_view ExchangeFormat::textOf(Value& value) const {
    if (value.isNull()) return m_settings.nullsAsEmpty ? std::string_view() : std::string_view(m_settings.nullMarker);
    return value.textPointer();
}

void ExchangeFormat::toOem(std::string& text, size_t from) const {
    if (m_settings.oem && from < text.size()) ansiToOem(std::span<char>(text).subspan(from));
}

void ExchangeFormat::handOver(std::string_view text, bool quoted, Value& target) {
    const DataType type = target.type();
    if (!quoted && text.size() == m_settings.nullMarker.size() &&
        compareBytesNoCase(text, m_settings.nullMarker) == 0) {
        target.setNull(DataType::Character, 0);
        return;
    }
    if (text.empty()) {
        target.setEmptyOfType(type, kNoSubtype);
        return;
    }
    m_readText.assign(text);
    if (m_settings.oem) oemToAnsi(std::span<char>(m_readText));
    if (isExchangeNumber(type) && m_settings.exchangeSeparator != m_settings.displaySeparator) {
        std::replace(m_readText.begin(), m_readText.end(), m_settings.exchangeSeparator, m_settings.displaySeparator);
    }
    target.setText(m_readText);
}

void ExchangeFormat::blankControls(std::string& text, size_t from, bool keepTabs) {
    for (size_t at = from; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < static_cast<unsigned char>(kSpace) && !(keepTabs && text[at] == kTab)) text[at] = kSpace;
    }
}

OutputError ExchangeFormat::readLine(std::string& line, bool peek) {
    return m_destinations.readDestination(m_code, 0, false, peek, line);
}

}  // namespace pardo
