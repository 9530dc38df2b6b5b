/*
 * Holds what export and import formats share: turning a value into text and back, and moving lines
 * and rows between a format and its destination. On the way out, textOf gives a value's text or
 * the null marker, toOem converts it, and the result leaves at once through writeLine or collects
 * through addRowLine until writeRow sends it. On the way in, readLine fetches a line and
 * handOverTextOrMarker decides between null, empty and text. The settings, destination code and
 * file that attach stores steer these steps, so attach comes before any reading or writing.
 */
#include "runtime/exchange/ExchangeFormat.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/ByteOrder.h"
#include "runtime/foundation/core/Settings.h"
#include "runtime/foundation/items/ItemAccess.h"
#include "runtime/foundation/text/CodePage850.h"
#include "runtime/foundation/text/LetterCase.h"
#include "runtime/foundation/text/Resources.h"

namespace pardo {
namespace {

/// Two characters: the decimal separator of exchange files, then the separator of delimited text.
constexpr TextId kExchangeSeparatorsText{660};
constexpr TextId kNullMarkerText{25015};

constexpr char kSpace = ' ';
constexpr char kSingleQuote = '\'';
constexpr char kTab = '\t';

constexpr ExchangeResult kFileWriteFailed = exchangeResultOf(OutputError::FileWriteFailed);

bool keepsOemSet(DestinationCode code) {
    return code == DestinationCode::File || code == DestinationCode::Port || code == DestinationCode::Clipboard ||
           code == DestinationCode::ImportFile;
}

}  // namespace

ExchangeSettings ExchangeSettings::fromRuntime(bool nullsAsEmpty, bool oem, bool quoteText) {
    ExchangeSettings result;
    const std::string_view separators = resourceText(kExchangeSeparatorsText);
    // A resource text of one character replaces only the decimal separator, and an empty one
    // neither; what is not replaced keeps the default of ExchangeSettings.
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
    // The description is copied, so the caller's may go away afterwards. A null one changes the
    // direction but keeps the columns already held.
    if (spec != nullptr) m_spec = *spec;
    m_direction = direction;
}

ExchangeResult ExchangeFormat::attach(DestinationCode code, FileObject* file, bool owning) {
    m_code = code;
    m_file = file;
    m_ownsFile = owning;
    // This only ever clears the flag: attaching again to a file does not bring the OEM set back.
    if (!keepsOemSet(code)) m_settings.oem = false;
    return ExchangeResult::Done;
}

void ExchangeFormat::finish() {
    if (m_code == DestinationCode::Dde) m_destinations.resetDdeReceive(m_code);
}

std::string_view ExchangeFormat::textOf(Value& value) const {
    // For a null, the view points into m_settings or is empty; no text is copied.
    if (value.isNull()) return m_settings.nullsAsEmpty ? std::string_view() : std::string_view(m_settings.nullMarker);
    return value.textPointer();
}

void ExchangeFormat::toOem(std::string& text, size_t from) const {
    if (m_settings.oem && from < text.size()) ansiToOemBuffer(std::span<char>(text).subspan(from));
}

void ExchangeFormat::handOverText(std::string_view text, Value& target, bool fromOem) {
    m_readText.assign(text);
    if (m_settings.oem && fromOem) oemToAnsiBuffer(std::span<char>(m_readText));
    // The target's type has to be looked at before setText, and the separator is replaced after
    // the OEM conversion, since both separators are compared with converted text. With '.' in the
    // file and ',' on display, "3.5" reaches a number target as "3,5"; a character target keeps
    // "3.5".
    if (isExchangeNumber(target.type()) && m_settings.exchangeSeparator != m_settings.displaySeparator) {
        std::replace(m_readText.begin(), m_readText.end(), m_settings.exchangeSeparator, m_settings.displaySeparator);
    }
    target.setText(m_readText);
}

void ExchangeFormat::handOverTextOrMarker(std::string_view text, bool quoted, Value& target) {
    // Case does not matter: with the marker "NULL", an unquoted null or Null reads as a null,
    // while the same word in quotes stays text. The nullsAsEmpty setting plays no part here, so
    // the marker is recognised even when nulls are written as empty text.
    if (!quoted && text.size() == m_settings.nullMarker.size() &&
        compareBytesNoCase(text, m_settings.nullMarker) == 0) {
        target.setNull(DataType::Character, 0);
    } else if (text.empty()) {
        target.setEmptyOfType(target.type(), kNoSubtype);
    } else {
        handOverText(text, target);
    }
}

std::string_view ExchangeFormat::withoutEnclosingQuotes(std::string_view text, bool& quoted) {
    // The length test keeps a lone quote character from counting as both ends. 'ab' gives ab,
    // while a text that opens with one kind of quote and closes with the other is returned whole.
    // Quotes inside the text are left as they are.
    quoted =
        text.size() >= 2 && text.front() == text.back() && (text.front() == kQuote || text.front() == kSingleQuote);
    return quoted ? text.substr(1, text.size() - 2) : text;
}

namespace {

/// Whether some byte of the text may be below a space: eight bytes are looked at at once, and a byte of 128 or more
/// never counts. The answer may be yes for a text without one, never no for a text with one.
bool mayHoldControls(std::string_view text) {
    constexpr uint64_t kSpaces = 0x2020202020202020;
    constexpr uint64_t kHighBits = 0x8080808080808080;
    size_t at = 0;
    for (; at + sizeof(uint64_t) <= text.size(); at += sizeof(uint64_t)) {
        uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        // Subtracting a space from a byte below it sets the high bit: 0x1F gives 0xFF, while 'A'
        // (0x41) gives 0x21. Masking with ~word drops bytes that had the high bit from the start,
        // so 0x80 and above are not taken for controls.
        if (((word - kSpaces) & ~word & kHighBits) != 0) return true;
    }
    // The last bytes, seven at most, do not fill a word and are compared singly, as unsigned so
    // that bytes from 128 up do not look negative.
    for (; at < text.size(); ++at)
        if (static_cast<unsigned char>(text[at]) < static_cast<unsigned char>(kSpace)) return true;
    return false;
}

}  // namespace

void ExchangeFormat::blankControls(std::string& text, size_t from, bool keepTabs) {
    // The quick scan lets a text without controls pass unchanged. A tab counts as a control there,
    // so keepTabs is honoured only in the loop below.
    if (from >= text.size() || !mayHoldControls(std::string_view(text).substr(from))) return;
    for (size_t at = from; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < static_cast<unsigned char>(kSpace) && !(keepTabs && text[at] == kTab)) text[at] = kSpace;
    }
}

bool ExchangeFormat::nameColumn(const ItemScope& scope, int column, std::string_view name, bool& first) {
    const std::optional<ItemRef> item = itemNames().resolveItemName(scope, name);
    if (!item || item->isEmpty()) return false;
    // A name that does not resolve returns before this point and leaves `first` set. If column 1
    // is unknown and column 2 resolves, column 2 does the clearing, and columns named later must
    // not clear it again.
    if (first) {
        first = false;
        for (ItemRef& each : m_spec.columns) each.clear();
        m_spec.columnCount = 0;
        if (item_group::isFileClass(item->groupCode())) {
            m_spec.fileClass = *item;
            m_spec.fileClass.setItemNumber(0);
        }
    }
    m_spec.columns[column] = *item;
    return true;
}

std::optional<int32_t> ExchangeFormat::wholeNumber(std::string_view text) {
    int32_t number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // Anything left over makes it no number: "12" and "-5" are accepted, while "12a", " 12",
    // "+12", an empty text and 2147483648, which overflows, give nothing.
    if (error != std::errc() || stop != end) return std::nullopt;
    return number;
}

ExchangeResult ExchangeFormat::writeLine(std::string& line) {
    // The caller's own string is cut and blanked, so it may differ after the call.
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
    blankControls(line, 0, false);
    return exchangeResultOf(m_destinations.writeDestination(m_code, line, true));
}

void ExchangeFormat::addRowLine(std::string& line) {
    // The limit holds for each line, not for the row, which may grow longer. Blanking has to come
    // before the line end is added, or the line end's own control characters would become spaces.
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
    blankControls(line, 0, false);
    m_rowText += line;
    m_rowText += OutputDestinations::getLineEnd(m_code);
}

ExchangeResult ExchangeFormat::writeRow() {
    if (m_rowText.empty()) return ExchangeResult::Done;
    const OutputError written = m_destinations.writeDestination(m_code, m_rowText, false);
    // The row is emptied even when the write failed, so its text does not run into the next row.
    m_rowText.clear();
    return exchangeResultOf(written);
}

OutputError ExchangeFormat::readLine(std::string& line, bool peek) {
    return m_destinations.readDestination(m_code, 0, false, peek, line);
}

bool ExchangeFormat::writesToFile() const {
    // The null test matters because m_code starts as File before anything is attached. The
    // functions below use m_file without testing it, so a format asks here first.
    return m_code == DestinationCode::File && m_file != nullptr && m_file->isOpen() && !m_file->isDevice();
}

ExchangeResult ExchangeFormat::cutFileHere() {
    int64_t position = 0;
    // Flushing comes first because the file position does not count text still buffered; cutting
    // at the earlier position would put the end in the wrong place.
    if (const ExchangeResult flushed = flushToPosition(position); flushed != ExchangeResult::Done) return flushed;
    return m_file->setSize(position) == DataFileError::None ? ExchangeResult::Done : kFileWriteFailed;
}

ExchangeResult ExchangeFormat::flushToPosition(int64_t& position) {
    if (const OutputError error = m_destinations.flushDestination(m_code); error != OutputError::None) {
        return exchangeResultOf(error);
    }
    position = m_file->position();
    return ExchangeResult::Done;
}

ExchangeResult ExchangeFormat::rewriteAt(int64_t offset, std::string_view bytes) {
    const int64_t end = m_file->position();
    const bool written = m_file->write(platform::asBytes(bytes), offset) == DataFileError::None;
    // The seek stands first in the condition so that it runs even after a failed write; otherwise
    // later output could continue from the middle of the file.
    if (m_file->seek(end) != DataFileError::None || !written) return kFileWriteFailed;
    return ExchangeResult::Done;
}

}  // namespace pardo
