// Lists as XML and as hexadecimal text and back, repeated lines removed, texts replaced, notation values read.
#include <set>
#include <string>
#include <vector>

#include "Corecmd.h"
#include "externals/framework/CharacterTokens.h"
#include "kesbase/foundation/util/crypto/CKesCrypto.h"
#include "kesbase/table/CKesMemTable.h"

namespace corecmd::lists {
namespace {

// Ends each cell in a key of deleteDoubles, so that the cells "ab", "c" and the cells "a", "bc"
// give different keys.
constexpr char kKeySeparator = '\xFF';

// Pads with zeros on the left and never shortens: with width 4, 65 becomes "0065" while 128512
// keeps its six digits.
std::string decimal(uint32_t number, int width) {
    std::string digits = std::to_string(number);
    if (digits.size() < static_cast<size_t>(width)) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

/// A value as XML character data: a unicode one as a character reference per character, a byte one with the five
/// special characters as entities and every control and upper byte as a reference or a hexadecimal mark.
std::string escapeXmlText(const KesString& value) {
    std::string escaped;
    constexpr int kCodeWidth = 4;
    if (value.isUnicode()) {
        std::u16string scratch;
        const std::u16string_view units = value.utf16(scratch);
        for (size_t i = 0; i < units.size(); ++i) {
            const char32_t code = value.char32(static_cast<int>(i));
            if (code > 0xFFFF) ++i;  // the second half of a pair
            const bool plain = code > 31 || code == '\t' || code == '\n' || code == '\r';
            // The mark for a control character also carries the decimal number: code 31 is written
            // as u+0031 between escaped angle brackets.
            escaped += plain ? "&#" + decimal(code, kCodeWidth) + ";" : "&lt;u+" + decimal(code, kCodeWidth) + "&gt;";
        }
        return escaped;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    for (const char character : value.bytes()) {
        // A plain char may be signed; without the cast an upper byte could be negative, fail the
        // test for 128 and above, and index kDigits out of range.
        const auto byte = static_cast<unsigned char>(character);
        switch (byte) {
            // Inside the switch, continue moves on to the next character of the value, so an
            // entity is not followed by the character itself.
            case '"': escaped += "&quot;"; continue;
            case '&': escaped += "&amp;"; continue;
            case '\'': escaped += "&apos;"; continue;
            case '<': escaped += "&lt;"; continue;
            case '>': escaped += "&gt;"; continue;
            default: break;
        }
        if (byte >= 32 && byte <= 127) {
            escaped += character;
        } else if (byte == '\t' || byte == '\n' || byte == '\r' || byte >= 128) {
            // A byte of ISO-8859-1 is its own code point.
            escaped += "&#" + decimal(byte, kCodeWidth) + ";";
        } else {
            // The two halves of the byte become two digits: 27 is 0x1B and gives 1b between
            // escaped angle brackets.
            escaped += std::string("&lt;") + kDigits[byte >> 4] + kDigits[byte & 0xF] + "&gt;";
        }
    }
    return escaped;
}

// The length comes from the view, which need not end in a zero byte, as the shortened view in
// stringToList does not.
KesString bytesText(std::string_view bytes) {
    KesString text;
    text.assignBytes(bytes);
    return text;
}

}  // namespace

// Parameter 3 receives the text; parameters 4 and 5 are optional and stand in for null and empty
// cells. The result is a sequence of row elements without a declaration or an enclosing root.
void listXmlify(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(3);
    KesCBList source = parameters.list(1);
    KesCBList nameList = parameters.list(2);
    std::vector<std::string> names;
    for (unsigned line = 0, lines = nameList.getNoOfRows(); line < lines; ++line)
        names.push_back(std::string(nameList.getStringValue(line, 0).bytes()));
    const KesString nullText = parameters.count() >= 4 ? parameters.text(4).getValue() : KesString("");
    const KesString emptyText = parameters.count() >= 5 ? parameters.text(5).getValue() : KesString("");

    std::string xml;
    for (unsigned row = 0, rows = source.getNoOfRows(); row < rows; ++row) {
        xml += "<row>";
        // The names decide how many columns are written: with two names, a third column of the
        // source is left out.
        for (unsigned column = 0; column < names.size(); ++column) {
            KesString value = source.getStringValue(row, column);
            // Null is tested before empty, so a null cell takes nullText even if its text reads as
            // empty. Both substitutes are escaped below like any other value.
            if (source.isNull(row, column)) {
                value = nullText;
            } else if (value.isEmpty()) {
                value = emptyText;
            }
            xml += "<" + names[column] + ">" + escapeXmlText(value) + "</" + names[column] + ">";
        }
        xml += "</row>";
    }
    parameters.text(3).setValue(bytesText(xml));
}

// Each cell ends with ":" and each row with ";", which hexadecimal digits cannot contain, so
// stringToList can split the text again. A row with "AB" and "C" gives 4142:43:; and an empty cell
// still leaves its colon.
void listToString(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    KesCBList source = parameters.list(1);
    const bool unicode = parameters.shortNumber(3).getValue() > 0;
    KesString text("");
    for (unsigned row = 0, rows = source.getNoOfRows(); row < rows; ++row) {
        for (unsigned column = 0, columns = source.getNoOfColumns(); column < columns; ++column) {
            const KesString& cell = source.getStringValue(row, column);
            CKesBuffer bytes;
            if (unicode) {
                cell.uniExport(bytes, "UTF-8");
            } else {
                const std::string_view cellBytes = cell.bytes();
                // Keeps the bytes before the first zero byte. The copy into a std::string supplies
                // the terminator that strlen needs and a view does not promise.
                bytes.assign(cellBytes.data(), std::strlen(std::string(cellBytes).c_str()));
            }
            KesString hex;
            CKesCrypto::hex_encode(bytes, hex, true);
            text << hex << ":";
        }
        text << ";";
    }
    parameters.text(2).setValue(text);
}

void stringToList(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    const std::string text(parameters.text(1).getValue().bytes());
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        // Without a further ";" the piece runs to the end of the text; start then passes the size
        // and the loop ends.
        const size_t end = std::min(text.find(';', start), text.size());
        // Empty pieces are dropped and take no row number: 41:;;42:; fills rows 0 and 1.
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // With nothing to read, the target list and both counts keep what they held.
    if (lines.empty()) return;
    const bool unicode = parameters.shortNumber(5).getValue() >= 1;
    KesCBList target = parameters.list(2);
    unsigned widest = 0;
    for (unsigned row = 0; row < lines.size(); ++row) {
        unsigned column = 0;
        // A cell counts only when a colon ends it, so 41:42 gives one cell. Two colons in a row
        // give an empty cell that still takes its column.
        for (size_t start = 0, end; (end = lines[row].find(':', start)) != std::string::npos; start = end + 1) {
            CKesBuffer bytes;
            CKesCrypto::hex_decode(KesString(lines[row].substr(start, end - start).c_str()), bytes);
            const std::string_view decoded(reinterpret_cast<const char*>(bytes.getPtr()), bytes.length());
            if (unicode) {
                target.setValue(row, column, KesString::fromUtf8(decoded));
            } else {
                // Without a zero byte find returns npos, and substr then keeps the whole value.
                target.setValue(row, column, bytesText(decoded.substr(0, decoded.find('\0'))));
            }
            ++column;
        }
        widest = std::max(widest, column);
    }
    parameters.shortNumber(3).setValue(static_cast<int16_t>(widest));
    parameters.shortNumber(4).setValue(static_cast<int16_t>(lines.size()));
}

void deleteDoubles(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(1);
    KesCBList list = parameters.list(1);
    int16_t keyColumns = parameters.count() >= 2 ? parameters.shortNumber(2).getValue() : int16_t{0};
    // A key count of 0, given or by omission, means that whole rows are compared.
    if (keyColumns == 0) keyColumns = static_cast<int16_t>(list.getNoOfColumns());
    std::set<std::string> seen;
    std::vector<unsigned> doubles;
    for (unsigned row = 0, rows = list.getNoOfRows(); row < rows; ++row) {
        std::string key;
        // The first column is part of the key whatever the count says, so a negative count
        // compares by that column alone.
        for (int16_t column = 0; column == 0 || column < keyColumns; ++column) {
            std::string cell(list.getStringValue(row, static_cast<unsigned>(column)).bytes());
            // Trailing blanks do not distinguish rows. For a cell of blanks only, find_last_not_of
            // returns npos, npos + 1 wraps to 0, and the whole cell is erased.
            cell.erase(cell.find_last_not_of(' ') + 1);
            key += cell + kKeySeparator;
        }
        // The first row with a key stays; insert reports false for each later one.
        if (!seen.insert(key).second) doubles.push_back(row);
    }
    // Removal runs from the bottom so that the remaining indexes stay valid: with doubles 2 and 5,
    // removing 2 first would move row 5 to 4.
    for (auto row = doubles.rbegin(); row != doubles.rend(); ++row) list.removeLine(*row);
}

void replaceSubstring(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    parameters.require(4);
    KesCBString first = parameters.text(1);
    KesCBString result = parameters.text(4);
    if (first.isNull()) return result.setNull();
    KesCBList subjects = parameters.list(1);
    // Parameter 1 is read both as a text and as a list; having rows makes it a list, whose cells
    // are then replaced in place.
    const bool isList = subjects.getNoOfRows() > 0;

    std::vector<std::pair<KesString, KesString>> pairs;
    KesCBList pairList = parameters.list(2);
    // A list of two or more columns in parameter 2 supplies the pairs, and parameter 3 is then not
    // used.
    if (pairList.getNoOfColumns() > 1) {
        for (unsigned row = 0, rows = pairList.getNoOfRows(); row < rows; ++row) {
            KesString what = pairList.getStringValue(row, 0);  // a copy: the view reuses its buffer
            pairs.emplace_back(std::move(what), pairList.getStringValue(row, 1));
        }
    } else {
        pairs.emplace_back(parameters.text(2).getValue(), parameters.text(3).getValue());
    }
    for (auto& [what, with] : pairs) {
        kes::ext::decodeCharacterTokens(what);
        kes::ext::decodeCharacterTokens(with);
    }
    const auto replaced = [&pairs](KesString text) {
        // Pairs apply in order, each to the result of the one before: with a to b and then b to c,
        // the text "a" ends as "c".
        for (const auto& [what, with] : pairs) text.replace(what, with);
        return text;
    };
    if (!isList) return result.setValue(replaced(first.getValue()));

    KesString work;
    for (unsigned column = 0, columns = subjects.getNoOfColumns(); column < columns; ++column) {
        for (unsigned row = 0, rows = subjects.getNoOfRows(); row < rows; ++row) {
            if (subjects.isNull(row, column)) {
                subjects.setNull(row, column);
                work.setNull();
                continue;
            }
            work = replaced(subjects.getStringValue(row, column));
            subjects.setValue(row, column, work);
        }
    }
    // For a list, parameter 4 receives the last cell visited, the last row of the last column, or
    // null if that cell is null.
    result.setValue(work);
}

void notation(RuntimeCallback cb) {
    const CommandParameters parameters{cb};
    const KesString path = parameters.text(1).getValue();
    // The count is tested first, so parameter 4 is read only when it was passed. A text in it
    // leaves parameter 3 unset.
    if (parameters.count() < 4 || parameters.text(4).getValue().isEmpty())
        parameters.text(3).setValue(KesCBNotation(cb).getNotationValue(path, parameters.text(2).getValue()));
    CKesMemTable table;
    KesCBList source(path, cb);
    source.getTable(&table);
    // The table is read in either case but handed out only to a caller that passes a fifth
    // parameter.
    if (parameters.count() >= 5) parameters.list(5).setTable(&table);
}

}  // namespace corecmd::lists
