// How values become the bytes of a cell and come back, and how a column changes its encoding.

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "kesbase/foundation/log/Log.h"
#include "kesbase/foundation/text/Numbers.h"
#include "kesbase/foundation/text/Utf.h"
#include "kesbase/table/CKesTableColumn.h"
#include "kesbase/table/Checks.h"

namespace {

constexpr const char* kDefaultEncoding = "iso8859-1";
constexpr const char* kNoStringWrites = "Writing string values to native columns is not (yet) supported";
constexpr const char* kNoIntegerReads = "Reading integer values from native columns is not (yet) supported";

/// Recoded cells end in at least two zero bytes, whatever their encoding.
constexpr size_t kRecodedTerminatorSize = 2;

/// An empty string that keeps its memory from one cell to the next. One use at a time for each type.
template <typename String>
String& scratch() {
    // Each thread has one string for each String type, and a second call for the same type clears
    // it under the first caller. writeProcessText can keep its units here only because
    // writeInOwnEncoding uses the std::string one.
    thread_local String text;
    text.clear();
    return text;
}

std::string_view bytesOf(std::u16string_view text) {
    return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

/// Stored UTF-16 may lie at an odd address, so it is copied as bytes.
void appendUnits(std::string_view stored, std::u16string& out) {
    if (stored.empty()) return;
    const size_t start = out.size();
    out.resize(start + stored.size() / sizeof(char16_t));
    std::memcpy(out.data() + start, stored.data(), stored.size());
}

// Removes one character, which is two units for a surrogate pair: once the trailing half is gone,
// the leading half at the end goes too. The text must not be empty.
std::u16string_view withoutLastCharacter(std::u16string_view text) {
    text.remove_suffix(1);
    if (!text.empty() && kes::isLeadSurrogate(text.back())) text.remove_suffix(1);
    return text;
}

[[noreturn]] void refuseTruncation() {
    KES_THROW_SYSTEM(kes::kAssertionCode, "Data truncation");
}

[[noreturn]] void failRecoding(const char* logText, const KesString& encoding, size_t row) {
    KES_LOG_ERROR(logText, kes::format("{}, row {}", encoding, row));
    KES_THROW_CODE(kes::kAssertionCode, "Failed to convert data to new encoding");
}

}  // namespace

void CKesTableColumn::requireText(const char* refusal) const {
    if (m_native) KES_THROW_SYSTEM(kes::kAssertionCode, refusal);
}

void CKesTableColumn::refuseTextRead() {
    KES_THROW_SYSTEM(kes::kAssertionCode, "Reading string values from native columns is not (yet) supported");
}

void CKesTableColumn::requireWithinMaxWidth(size_t size) const {
    if (exceedsMaxWidth(size)) KES_THROW_SYSTEM(kes::kAssertionCode, "Data to write is larger than the maximum width");
}

// Writing

/// Room for half as much again. Cells of two-byte units stay aligned, so that they are read where they are.
size_t CKesTableColumn::grownWidth(size_t size, size_t terminatorSize) {
    // A size of 10 becomes 15, or 16 with a two-byte terminator, because an odd width would leave
    // some cells at odd offsets.
    const size_t width = size + size / 2;
    return terminatorSize == sizeof(char16_t) ? width + width % sizeof(char16_t) : width;
}

/// The one way into a cell that may need more rows or a greater width.
void CKesTableColumn::setData(size_t row, std::string_view value, size_t terminatorSize) {
    // The terminator counts towards the width, although only value goes to m_cells.write. With
    // neither bytes nor terminator nothing changes, and no row is added.
    const size_t size = value.size() + terminatorSize;
    if (size == 0) return;
    requireWithinMaxWidth(size);

    // Widening or adding rows can move the cells, so a value that points into this column is
    // copied first. The copy is declared out here because value refers to it until the write.
    std::string ownCell;
    if (!m_cells.hasRoom(row, size)) {
        if (holds(value.data())) value = ownCell.assign(value);
        if (size > getWidth()) setWidth(grownWidth(size, terminatorSize), true);
        growTo(row + 1);
    }
    m_cells.write(row, value);
}

// A value that does not fit throws if check is set and is cut otherwise. The terminator gives way
// before the value: with a maximum of 10, a value of 10 bytes stays whole without a terminator,
// and one of 12 bytes is cut to 10.
void CKesTableColumn::writeFitted(size_t row, std::string_view value, size_t terminatorSize, bool check) {
    if (!exceedsMaxWidth(value.size() + terminatorSize)) return setData(row, value, terminatorSize);
    if (check) refuseTruncation();
    value = value.substr(0, getMaxWidth());
    setData(row, value, getMaxWidth() - value.size());
}

void CKesTableColumn::writeProcessText(size_t row, std::string_view text, bool check) {
    if (m_metadata.form == TextForm::Process) return writeFitted(row, text, 1, check);

    // Bytes that cannot be decoded are escaped, except in a Unicode column, where they end the
    // write with an exception. The same choice later covers characters that the cell encoding
    // lacks.
    const bool escape = m_metadata.physType != eColumnDataType::Unicode;
    auto& units = scratch<std::u16string>();
    if (!kes::processEncoding().decode(text, units, escape ? kes::OnBadInput::Escape : kes::OnBadInput::Stop)) {
        KES_THROW("Could not convert string to unicode");
    }
    if (isUnicode()) return setData(row, bytesOf(units), sizeof(char16_t));
    writeInOwnEncoding(row, units, escape, check);
}

void CKesTableColumn::writeUnicodeText(size_t row, std::u16string_view text, bool check) {
    // Tested before int_toUnicode, so that a text refused here leaves the column in its old
    // encoding. Four units need 10 bytes with their terminator.
    if (check && exceedsMaxWidth((text.size() + 1) * sizeof(char16_t))) refuseTruncation();
    int_toUnicode();
    if (isUnicode()) return setData(row, bytesOf(text), sizeof(char16_t));
    writeInOwnEncoding(row, text, false, check);
}

/// A text that must be cut loses whole characters, so that the rest can still be decoded.
void CKesTableColumn::writeInOwnEncoding(size_t row, std::u16string_view text, bool escape, bool check) {
    const kes::Encoding encoding = getCellEncoding();
    // The returned view points into the scratch string, so the next call invalidates it.
    const auto encode = [&](std::u16string_view units) -> std::string_view {
        auto& bytes = scratch<std::string>();
        if (!encoding.encode(units, bytes, escape ? kes::OnBadInput::Escape : kes::OnBadInput::Stop)) {
            KES_THROW("Data could not be converted to target encoding '%s'", effectiveEncodingName());
        }
        return bytes;
    };
    std::string_view bytes = encode(text);
    // Only the text is measured, as writeFitted can give up the terminator. With a maximum of 10,
    // the first round keeps 11 units and drops the last character, which leaves at most 10 units
    // and splits no surrogate pair at the cut. Later rounds drop one character each, until
    // characters of several bytes fit too.
    while (!check && exceedsMaxWidth(bytes.size())) {
        text = withoutLastCharacter(text.substr(0, getMaxWidth() + 1));
        bytes = encode(text);
    }
    writeFitted(row, bytes, m_metadata.unitSize, check);
}

void CKesTableColumn::convertCell(size_t row, const CKesTableColumn& source, size_t sourceRow, bool check) {
    if (source.m_metadata.form == TextForm::Process) return setText(row, source.getStoredText(sourceRow), check);
    auto& units = scratch<std::u16string>();
    source.decodeStoredText(sourceRow, units);
    setText(row, units, check);
}

void CKesTableColumn::setValue(size_t row, const KesString& text, bool check) {
    if (text.isUnicode()) {
        std::u16string unused;
        setText(row, text.utf16(unused), check);
    } else {
        setText(row, text.bytes(), check);
    }
    if (text.isNull()) m_cells.setNull(row, true);
}

void CKesTableColumn::setValue(size_t row, const char* text, bool check) {
    requireText(kNoStringWrites);
    setText(row, text != nullptr ? text : "", check);
    // The empty text is written first, so that the row exists when it is marked null.
    if (text == nullptr) m_cells.setNull(row, true);
}

void CKesTableColumn::setValue(size_t row, const char* data, size_t length, bool check) {
    requireText(kNoStringWrites);
    // Raw bytes get no terminator. A null pointer leaves the cell as it was instead of marking it
    // null.
    if (data != nullptr) writeFitted(row, {data, length}, 0, check);
}

void CKesTableColumn::setValue(size_t row, const CKesBuffer& data, bool check) {
    if (!data.isNull()) writeFitted(row, data.view(), 0, check);
}

void CKesTableColumn::setValue(size_t row, int64_t value, bool check) {
    requireText("Writing integer values to native columns is not (yet) supported");
    const fmt::format_int digits(value);
    setText(row, std::string_view(digits.data(), digits.size()), check);
}

void CKesTableColumn::setValue(size_t row, long double value, bool check) {
    requireText("Writing floating point values to native columns is not (yet) supported");
    // Six digits follow the point, so 2.5 is stored as 2.500000 and 0.0000001 as 0.000000.
    setText(row, fmt::format("{:f}", value), check);
}

// Reading

void CKesTableColumn::decodeStoredText(size_t row, std::u16string& out) const {
    const std::string_view stored = getStoredText(row);
    if (m_metadata.form == TextForm::Utf16) return appendUnits(stored, out);
    if (!stored.empty() && !getCellEncoding().decode(stored, out)) {
        KES_THROW("Invalid data for encoding '%s' in row %d", effectiveEncodingName(), row);
    }
}

KesString CKesTableColumn::getStringValue(size_t row) const {
    const std::string_view stored = getStoredText(row);
    if (getWidth() == 0 || (row < getRowCount() && isNull(row))) return KesString::null();
    if (m_metadata.form == TextForm::Process) return KesString(stored);

    std::u16string units;
    if (m_metadata.form == TextForm::Utf16) {
        appendUnits(stored, units);
    } else if (!getCellEncoding().decode(stored, units)) {
        // Unlike decodeStoredText, which throws, this logs a cell that cannot be decoded and
        // returns the same null as for a null cell.
        KES_LOG_ERROR("Invalid data for encoding '%s' in row %d", m_metadata.encoding, row);
        return KesString::null();
    }
    return units;
}

/// The text of a row in bytes among which digits, signs and blanks are ASCII.
std::string CKesTableColumn::getNumberText(size_t row) const {
    // UTF-16LE stores the text 42 as 34 00 32 00, and a parser of bytes would stop after the 4, so
    // such cells become UTF-8 first.
    if (!m_metadata.codec || m_metadata.codec->isAsciiCompatible()) return std::string(cellText(row));
    auto& units = scratch<std::u16string>();
    decodeStoredText(row, units);
    return kes::toUtf8(units);
}

int64_t CKesTableColumn::getIntValue(size_t row) const {
    requireText(kNoIntegerReads);
    return kes::leadingInteger(getNumberText(row));
}

uint64_t CKesTableColumn::getUintValue(size_t row) const {
    constexpr int kDecimal = 10;
    requireText(kNoIntegerReads);
    // strtoull reads the leading number: 12abc gives 12, text without digits gives 0, and a number
    // that is too large gives the highest value.
    return std::strtoull(getNumberText(row).c_str(), nullptr, kDecimal);
}

long double CKesTableColumn::getFloatValue(size_t row) const {
    requireText("Reading floating point values from native columns is not (yet) supported");
    return kes::leadingDouble(getNumberText(row));
}

CKesBuffer CKesTableColumn::getRawValue(size_t row) const {
    // A row without a cell gets a buffer made from the width, and a null cell a default one. Any
    // other cell is given in its full width, not just up to the end of its text.
    if (!hasCell(row)) return CKesBuffer(getWidth());
    CKesBuffer cell;
    if (!isNull(row)) cell.attach(m_cells.cell(row), getWidth());
    return cell;
}

// Encodings

/// Replaces every text by what convert(row, out) appends. No cell changes before all have been converted.
template <typename Convert>
void CKesTableColumn::recodeCells(size_t terminatorSize, Convert convert) {
    // The first pass lays the new texts end to end and notes a size for each row that is not null.
    // Rows ab, null and c turned into UTF-16 give 6 bytes with sizes 4 and 2; the longest then
    // needs a width of 6 with its terminator.
    std::string texts;
    std::vector<size_t> sizes;
    for (size_t row = 0; row < getRowCount(); ++row) {
        if (isNull(row)) continue;
        const size_t start = texts.size();
        convert(row, texts);
        sizes.push_back(texts.size() - start);
    }
    if (sizes.empty()) return;

    const size_t longest = std::ranges::max(sizes) + terminatorSize;
    // Checked before the first write, so that a column whose new texts are too wide keeps its
    // cells.
    requireWithinMaxWidth(longest);
    if (longest > getWidth()) setWidth(longest, true);

    std::string_view rest = texts;
    auto size = sizes.begin();
    // Null rows have no entry in sizes, so this pass must skip exactly the rows the first one
    // skipped.
    for (size_t row = 0; row < getRowCount(); ++row) {
        if (isNull(row)) continue;
        m_cells.write(row, rest.substr(0, *size));
        rest.remove_prefix(*size++);
    }
}

void CKesTableColumn::int_toUnicode() {
    if (m_metadata.physType == eColumnDataType::Unicode) return;
    if (m_metadata.form != TextForm::Utf16) {
        recodeCells(sizeof(char16_t), [this](size_t row, std::string& out) {
            if (!kes::transcode(cellText(row), getCellEncoding(), kes::Encoding::utf16le(), out)) {
                KES_THROW("Invalid data for encoding '%s' in row %d", effectiveEncodingName(), row);
            }
        });
    }
    // The type changes last, because cellText and getCellEncoding must still describe the old
    // bytes while the cells are recoded.
    setPhysDataType(eColumnDataType::Unicode);
}

bool CKesTableColumn::changeEncoding(const KesString& encoding) {
    const KesString oldName = effectiveEncodingName();
    const KesString newName = encoding.isEmpty() ? KesString(kDefaultEncoding) : encoding;
    if (oldName == newName) return true;
    KES_TRACE(3, "Doing (string) encoding conversion %s -> %s", oldName, newName);

    const auto from = m_metadata.form == TextForm::Process ? kes::processEncoding() : m_metadata.codec;
    // Whether the encodings were found is tested only when a cell is converted, so a column with
    // nothing but null rows gets as far as setPhysEncoding with a name that find does not know.
    const auto to = newName == kUtf16Name ? kes::Encoding::utf16le() : kes::Encoding::find(newName.toUtf8());
    std::u16string units;
    // Four-byte units get room for a terminator of four bytes, while single-byte encodings still
    // get two.
    recodeCells(std::max(kRecodedTerminatorSize, to ? to->unitSize() : 0), [&](size_t row, std::string& out) {
        units.clear();
        if (m_metadata.form == TextForm::Utf16) {
            appendUnits(cellText(row), units);
        } else if (!from || !from->decode(cellText(row), units)) {
            failRecoding("Failed converting from old format: %s", oldName, row);
        }
        if (!to || !to->encode(units, out)) failRecoding("Failed converting to new format: %s", newName, row);
    });
    // The name changes only after the cells are rewritten, since reading them depends on the old
    // one until then.
    setPhysEncoding(newName);
    return true;
}
